// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/sheetslicer.h"

#include "skin/messagetext.h"
#include "slicer/pngreader.h"
#include "slicer/scratchpng.h"
#include "slicer/segmentation.h"
#include "slicer/sheetbuffer.h"

#include <QDir>
#include <QFileInfo>

#include <future>

namespace sheetslicer {

namespace {

// On a thread of its own, or, where no thread can be had, when its result is
// asked for.
constexpr auto concurrently = std::launch::async | std::launch::deferred;

// Writes one scratch image; an empty text when it went well.
QString writeScratch(const QImage& image, const QString& path,
                     const scratchpng::RowFilter& filter = scratchpng::RowFilter())
{
    QString reason;
    if (scratchpng::write(image, path, &reason, filter))
        return QString();
    return cannotWrite(path, reason);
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

QString nextPiecePath(const QString& scratchDir)
{
    int n = 0;
    while (QFileInfo::exists(piecePath(scratchDir, n)))
        ++n;
    return piecePath(scratchDir, n);
}

QString cannotRead(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot read %1: %2.").arg(messagetext::quoted(path), reason);
}

QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write %1: %2.").arg(messagetext::quoted(path), reason);
}

SliceResult slice(const QString& sheetPath, const QString& scratchDir)
{
    SliceResult result;
    const bool writes = !scratchDir.isEmpty();
    if (writes && !QDir().mkpath(scratchDir)) {
        result.error = messagetext::cannotCreateFolder(scratchDir);
        return result;
    }
    QString reason;
    QImage sheet = pngreader::readRgba(sheetPath, &reason);
    if (sheet.isNull()) {
        result.error = cannotRead(sheetPath, reason);
        return result;
    }
    const quint32 marker = segmentation::removeBackground(sheet);
    const QImage transparent = std::move(sheet);

    // The three images are written on two threads: the transparent one
    // beside the segmentation, then the drawn one on the same thread while
    // the bordered one is written here. Each reads the transparent sheet,
    // which no longer changes. The drawn image is painted row by row as it
    // is written and the outlines go onto one copy of the sheet, so two
    // sheet-sized images are all the memory this takes. The drawn and the
    // bordered image are written only once the transparent one is: the
    // scratch images all belong to the last sheet that got that far.
    std::shared_future<QString> transparentWritten;
    if (writes)
        transparentWritten = std::async(concurrently, [&transparent, &scratchDir] {
                                 return writeScratch(transparent, transparentPath(scratchDir));
                             }).share();

    ClaimedSpans claimed;
    QList<Box> boxes = segmentation::findBoxes(transparent, marker, writes ? &claimed : nullptr);
    std::future<QString> drawnWritten;
    if (writes)
        // A copy of the shared future of its own: one object must not be
        // waited on from two threads.
        drawnWritten = std::async(concurrently, [&, transparentDone = transparentWritten] {
            if (!transparentDone.get().isEmpty())
                return QString();
            return writeScratch(
                transparent, drawnPath(scratchDir),
                [&claimed, marker](int y, quint32* row) { claimed.paintRow(y, row, marker); });
        });

    QImage bordered = sheetbuffer::copy(transparent);
    if (!bordered.isNull())
        segmentation::outlineBoxes(bordered, boxes);
    if (writes) {
        QString error = transparentWritten.get();
        QString borderedError;
        if (error.isEmpty() && !bordered.isNull())
            borderedError = writeScratch(bordered, borderedPath(scratchDir));
        const QString drawnError = drawnWritten.get();
        if (error.isEmpty())
            error = drawnError;
        if (error.isEmpty())
            error = borderedError;
        if (!error.isEmpty()) {
            result.error = error;
            return result;
        }
    }
    if (bordered.isNull()) {
        result.error = cannotRead(sheetPath, QStringLiteral("not enough memory for a %1 x %2 image")
                                                 .arg(transparent.width())
                                                 .arg(transparent.height()));
        return result;
    }
    result.boxes = std::move(boxes);
    result.transparent = transparent;
    result.bordered = std::move(bordered);
    result.ok = true;
    return result;
}

QImage crop(const QImage& transparent, const Box& box)
{
    const QRect rect(QPoint(box.minX, box.minY), QPoint(box.maxX, box.maxY));
    Q_ASSERT(transparent.rect().contains(rect));
    return transparent.copy(rect).convertToFormat(QImage::Format_RGBA8888);
}

bool writePiece(const QImage& piece, const QString& path, QString* error)
{
    QString reason;
    if (scratchpng::write(piece.convertToFormat(QImage::Format_RGBA8888), path, &reason))
        return true;
    *error = cannotWrite(path, reason);
    return false;
}

}  // namespace sheetslicer
