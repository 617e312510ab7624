// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding a spritesheet made of any bytes and finding its sprites, with no
// file written or read: the reader gives either a one-line reason or an RGBA
// image, and the segmentation of that image never crashes, leaks or reads
// out of bounds; its boxes lie on the sheet. When the sheet is small, the
// boxes and the transparent, drawn and bordered images, composed as the
// slicer composes them, must be what the rules followed literally give.
// Opening a sheet from a file with its scratch images is fuzz_sheetslice's
// job; without the files, this one runs many times as fast.
//
// The input is the file's bytes; as in fuzz_sheetslice, an input with broken
// CRCs is read a second time with them mended, and a header declaring many
// pixels is passed over.

#include "fuzz/fuzzsupport.h"
#include "slicer/claimedspans.h"
#include "slicer/pngreader.h"
#include "slicer/segmentation.h"
#include "tests/slicer/literalslicer.h"

#include <QBuffer>

#include <cstdint>

namespace {

constexpr quint64 maxCheckedPixels = 32 * 32;

void checkDecode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    FUZZ_REQUIRE(buffer.open(QIODevice::ReadOnly), QStringLiteral("cannot open the bytes"));
    QString reason;
    QImage sheet = pngreader::readRgba(buffer, &reason);
    if (sheet.isNull()) {
        FUZZ_REQUIRE(!reason.isEmpty(), QStringLiteral("a refused sheet gives no reason"));
        FUZZ_REQUIRE(!reason.contains(QLatin1Char('\n')), "a reason of many lines: " + reason);
        return;
    }
    FUZZ_REQUIRE(sheet.format() == QImage::Format_RGBA8888,
                 QStringLiteral("the sheet is not read as RGBA8888"));
    const bool checked = quint64(sheet.width()) * quint64(sheet.height()) <= maxCheckedPixels;
    const QImage decoded = checked ? sheet.copy() : QImage();

    const quint32 marker = segmentation::removeBackground(sheet);
    ClaimedSpans claimed;
    const QList<Box> boxes = segmentation::findBoxes(sheet, marker, &claimed);
    for (const Box& b : boxes)
        FUZZ_REQUIRE(b.minX <= b.maxX && b.minY <= b.maxY && sheet.rect().contains(b.minX, b.minY)
                         && sheet.rect().contains(b.maxX, b.maxY),
                     QStringLiteral("a box outside the sheet"));
    QImage drawn = sheet.copy();
    claimed.paint(drawn, marker);
    QImage bordered = sheet.copy();
    segmentation::outlineBoxes(bordered, boxes);
    if (!checked)
        return;

    const LiteralSlice literal = literalSlice(decoded);
    FUZZ_REQUIRE(boxes == literal.boxes, QStringLiteral("boxes differ from the rules"));
    FUZZ_REQUIRE(sheet == literal.transparent,
                 QStringLiteral("transparent image differs from the rules"));
    FUZZ_REQUIRE(drawn == literal.drawn, QStringLiteral("drawn image differs from the rules"));
    FUZZ_REQUIRE(bordered == literal.bordered,
                 QStringLiteral("bordered image differs from the rules"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::silenceQtWarnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzsupport::checkPngInput(data, size, checkDecode);
}
