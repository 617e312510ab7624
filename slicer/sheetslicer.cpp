#include "slicer/sheetslicer.h"

#include "app/messagetext.h"
#include "slicer/scratchpng.h"
#include "slicer/segmentation.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace sheetslicer {

namespace {

using messagetext::quoted;

QString cannotRead(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot read %1: %2.").arg(quoted(path), reason);
}

QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write %1: %2.").arg(quoted(path), reason);
}

QString noMemory(const QSize& size)
{
    return QStringLiteral("not enough memory for a %1 x %2 image")
        .arg(size.width())
        .arg(size.height());
}

// Only PNG is a spritesheet: a file of another format is refused even when
// the image library could read it.
QImage readPng(const QString& path, QString* error, const QRect& clip = QRect())
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    if (!clip.isNull())
        reader.setClipRect(clip);
    // A header may declare any size. Past 2 GiB of pixels the raster code
    // cannot address the image, and the allocation alone may succeed on
    // credit and bring the program down once it is touched: refuse first.
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() * 4 > qint64(INT_MAX)) {
        *error = cannotRead(path, QStringLiteral("a %1 x %2 image is too large to open")
                                      .arg(declared.width())
                                      .arg(declared.height()));
        return QImage();
    }
    QImage image = reader.read();
    if (image.isNull()) {
        *error = cannotRead(path, reader.errorString());
        return image;
    }
    const QSize size = image.size();
    image = std::move(image).convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        *error = cannotRead(path, noMemory(size));
    return image;
}

bool writeScratch(const QImage& image, const QString& path, QString* error,
                  const scratchpng::RowFilter& filter = scratchpng::RowFilter())
{
    QString reason;
    if (scratchpng::write(image, path, &reason, filter))
        return true;
    *error = cannotWrite(path, reason);
    return false;
}

}  // namespace

QString transparentPath(const QString& scratchDir)
{
    return scratchDir + QStringLiteral("/spritesheet_transparent.png");
}

QString drawnPath(const QString& scratchDir)
{
    return scratchDir + QStringLiteral("/spritesheet_drawn.png");
}

QString borderedPath(const QString& scratchDir)
{
    return scratchDir + QStringLiteral("/spritesheet_bordered.png");
}

QString piecePath(const QString& scratchDir, int n)
{
    return scratchDir + QStringLiteral("/spritesheet_piece_%1.png").arg(n);
}

SliceResult slice(const QString& sheetPath, const QString& scratchDir)
{
    SliceResult result;
    const bool scratch = !scratchDir.isEmpty();
    if (scratch && !QDir().mkpath(scratchDir)) {
        result.error = messagetext::cannotCreateFolder(scratchDir);
        return result;
    }
    QImage sheet = readPng(sheetPath, &result.error);
    if (sheet.isNull())
        return result;

    const quint32 marker = segmentation::removeBackground(sheet);
    if (scratch && !writeScratch(sheet, transparentPath(scratchDir), &result.error))
        return result;

    // The drawn image is painted row by row as it is written, and the
    // outlines go onto the sheet itself: one sheet-sized image is all the
    // memory the three scratch images take.
    ClaimedSpans claimed;
    result.boxes = segmentation::findBoxes(sheet, marker, &claimed);
    const auto paintClaimed = [&claimed, marker](int y, quint32* row) {
        claimed.paintRow(y, row, marker);
    };
    if (scratch && !writeScratch(sheet, drawnPath(scratchDir), &result.error, paintClaimed)) {
        result.boxes.clear();
        return result;
    }

    result.transparent = sheet.copy();
    segmentation::outlineBoxes(sheet, result.boxes);
    if (scratch && !writeScratch(sheet, borderedPath(scratchDir), &result.error)) {
        result.boxes.clear();
        result.transparent = QImage();
        return result;
    }
    result.bordered = std::move(sheet);
    result.ok = true;
    return result;
}

QImage crop(const QImage& transparent, const Box& box)
{
    return transparent.copy(QRect(QPoint(box.minX, box.minY), QPoint(box.maxX, box.maxY)));
}

bool writePiece(const QImage& piece, const QString& path, QString* error)
{
    QImageWriter writer(path, "png");
    if (writer.write(piece))
        return true;
    *error = cannotWrite(path, writer.errorString());
    return false;
}

PieceResult cropPiece(const QString& scratchDir, const Box& box)
{
    PieceResult result;
    const QRect rect(QPoint(box.minX, box.minY), QPoint(box.maxX, box.maxY));
    const QImage piece = readPng(transparentPath(scratchDir), &result.error, rect);
    if (piece.isNull())
        return result;
    int n = 0;
    while (QFileInfo::exists(piecePath(scratchDir, n)))
        ++n;
    const QString path = piecePath(scratchDir, n);
    if (!writePiece(piece, path, &result.error))
        return result;
    result.path = path;
    result.ok = true;
    return result;
}

}  // namespace sheetslicer
