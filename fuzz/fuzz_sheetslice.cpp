// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a spritesheet made of any bytes: slice() gives either an error that
// names the file, or boxes and the three scratch images; it never crashes,
// leaks or reads out of bounds. When the sheet decodes and is small, the
// boxes and the images on disk must also be what the rules followed
// literally give, and the last box must crop out of the transparent image
// exactly.
//
// The input is the file. Nearly every mutation breaks a chunk's CRC, which
// the decoder refuses at once, so an input whose CRCs are wrong is read a
// second time with them mended: mutations then reach the decoder and the
// segmentation as well. A header declaring more pixels than kept here is
// passed over, unless the program refuses it before decoding anyway (past
// 2 GiB): decoding it would only cost memory and time, not reach other code.

#include "fuzz/fuzzsupport.h"
#include "slicer/pngreader.h"
#include "slicer/sheetslicer.h"
#include "slicer/transparentsheet.h"
#include "tests/slicer/literalslicer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

constexpr quint64 maxCheckedPixels = 32 * 32;

QImage rgba(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGBA8888);
}

void compareWithRules(const QString& sheetPath, const QString& scratch,
                      const sheetslicer::SliceResult& result)
{
    // The same decoder as the slicer: what is under test here is what the
    // slicer makes of the pixels (decoding is held against Qt elsewhere), and
    // Qt's reader would take a huge text chunk after the image data at its
    // word and allocate it.
    QString reason;
    const LiteralSlice literal = literalSlice(pngreader::readRgba(sheetPath, &reason));
    FUZZ_REQUIRE(result.boxes == literal.boxes, QStringLiteral("boxes differ from the rules"));
    FUZZ_REQUIRE(rgba(QImage(sheetslicer::transparentPath(scratch))) == literal.transparent,
                 QStringLiteral("transparent image differs from the rules"));
    FUZZ_REQUIRE(rgba(QImage(sheetslicer::drawnPath(scratch))) == literal.drawn,
                 QStringLiteral("drawn image differs from the rules"));
    FUZZ_REQUIRE(rgba(QImage(sheetslicer::borderedPath(scratch))) == literal.bordered,
                 QStringLiteral("bordered image differs from the rules"));
    FUZZ_REQUIRE(rgba(result.bordered) == literal.bordered,
                 QStringLiteral("bordered image shown differs from the rules"));
    FUZZ_REQUIRE(result.transparent() == literal.transparent,
                 QStringLiteral("the outlined sheet and what its outlines cover are not the "
                                "transparent image"));

    if (result.boxes.isEmpty())
        return;
    const Box& box = result.boxes.last();
    // A pick: the kept sheet cropped, saved as the next piece.
    TransparentSheet kept;
    kept.keep(sheetslicer::transparentPath(scratch), result.bordered, result.under);
    QString error;
    const QImage piece = kept.crop(box, &error);
    FUZZ_REQUIRE(!piece.isNull(), "cropping a found box failed: " + error);
    const QString piecePath = sheetslicer::nextPiecePath(scratch);
    FUZZ_REQUIRE(piecePath == sheetslicer::piecePath(scratch, 0), "first piece is " + piecePath);
    FUZZ_REQUIRE(sheetslicer::writePiece(piece, piecePath, &error),
                 "writing a piece failed: " + error);
    const QRect rect(QPoint(box.minX, box.minY), QPoint(box.maxX, box.maxY));
    FUZZ_REQUIRE(rgba(QImage(piecePath)) == literal.transparent.copy(rect),
                 QStringLiteral("the piece is not the box's part of the transparent image"));
}

// Empties the scratch folder of what a slice and a crop write, and removes
// it, so that the next run finds it missing: anything else in it is a file
// the slicer should not have left.
void removeScratch(const QString& scratch)
{
    static const QByteArray folder = QFile::encodeName(scratch);
    static const QByteArray files[] = {QFile::encodeName(sheetslicer::transparentPath(scratch)),
                                       QFile::encodeName(sheetslicer::drawnPath(scratch)),
                                       QFile::encodeName(sheetslicer::borderedPath(scratch)),
                                       QFile::encodeName(sheetslicer::piecePath(scratch, 0))};
    for (const QByteArray& file : files)
        unlink(file.constData());
    FUZZ_REQUIRE(rmdir(folder.constData()) == 0 || errno == ENOENT,
                 QStringLiteral("files left in the scratch folder: ")
                     + QDir(scratch).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(' '));
}

void checkSlice(const QByteArray& bytes)
{
    static const QString folder = fuzzsupport::scratchFolder();
    static const QString sheetPath = folder + QStringLiteral("/sheet.png");
    static const QString scratch = folder + QStringLiteral("/scratch");
    fuzzsupport::writeFile(sheetPath, bytes);

    const sheetslicer::SliceResult result = sheetslicer::slice(sheetPath, scratch);
    if (!result.ok) {
        FUZZ_REQUIRE(result.error.contains(folder), "the error names no file: " + result.error);
        FUZZ_REQUIRE(result.boxes.isEmpty(), QStringLiteral("a failed slice gives boxes"));
        removeScratch(scratch);
        return;
    }
    FUZZ_REQUIRE(result.error.isEmpty(), "a slice that worked gives an error: " + result.error);
    const QImage& sheet = result.bordered;
    FUZZ_REQUIRE(!sheet.isNull(), QStringLiteral("a slice that worked shows no sheet"));
    for (const Box& b : result.boxes)
        FUZZ_REQUIRE(b.minX <= b.maxX && b.minY <= b.maxY && sheet.rect().contains(b.minX, b.minY)
                         && sheet.rect().contains(b.maxX, b.maxY),
                     QStringLiteral("a box outside the sheet"));
    for (const QString& path :
         {sheetslicer::transparentPath(scratch), sheetslicer::drawnPath(scratch),
          sheetslicer::borderedPath(scratch)})
        FUZZ_REQUIRE(QFileInfo(path).isFile(), path + " was not written");
    if (quint64(sheet.width()) * quint64(sheet.height()) <= maxCheckedPixels)
        compareWithRules(sheetPath, scratch, result);
    removeScratch(scratch);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::silenceQtWarnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzsupport::checkPngInput(data, size, checkSlice);
}
