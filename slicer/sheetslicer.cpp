// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/sheetslicer.h"

#include "skin/messagetext.h"
#include "skin/regularfile.h"
#include "slicer/pngreader.h"
#include "slicer/scratchfolder.h"
#include "slicer/scratchpng.h"
#include "slicer/segmentation.h"

#include <QDir>
#include <QFileInfo>

#include <future>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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
    scratchfolder::noteWritten(path);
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

void shareOneHeap()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

SliceResult slice(const QString& sheetPath, const QString& scratchDir, WorkProgress* progress)
{
    SliceResult result;
    const auto stopped = [&] {
        result.cancelled = true;
        result.error =
            QStringLiteral("Opening %1 was cancelled.").arg(messagetext::quoted(sheetPath));
        return result;
    };
    QString reason;
    // A FIFO would hold the open below for good, waiting for a writer.
    if (!regularfile::check(sheetPath, &reason)) {
        result.error = messagetext::cannotOpen(sheetPath, reason);
        return result;
    }
    const bool writes = !scratchDir.isEmpty();
    if (writes && !QDir().mkpath(scratchDir)) {
        result.error = messagetext::cannotCreateFolder(scratchDir);
        return result;
    }
    WorkProgress::begin(progress, QStringLiteral("Decoding the spritesheet"), 0);
    QImage sheet = pngreader::readRgba(sheetPath, &reason);
    if (sheet.isNull()) {
        result.error = cannotRead(sheetPath, reason);
        return result;
    }
    if (WorkProgress::cancelled(progress))
        return stopped();
    const quint32 marker = segmentation::removeBackground(sheet);
    // From here on the sheet is the transparent sheet, read by the writing
    // threads, until they are done and the outlines go onto it in place.
    const QImage& transparent = sheet;
    WorkProgress::begin(progress, QStringLiteral("Finding the sprites"), 0);

    // The three images are written on two threads: the transparent one
    // beside the segmentation, then the drawn one on the same thread while
    // the bordered one is written here. The drawn image is painted row by
    // row as it is written, and so is the bordered one: the sheet itself is
    // all the memory that sheet-sized images take. The drawn and the
    // bordered image are written only once the transparent one is: the
    // scratch images all belong to the last sheet that got that far.
    std::shared_future<QString> transparentWritten;
    if (writes)
        transparentWritten = std::async(concurrently, [&transparent, &scratchDir] {
                                 return writeScratch(transparent, transparentPath(scratchDir));
                             }).share();

    ClaimedSpans claimed;
    QList<Box> boxes = segmentation::findBoxes(transparent, marker, writes ? &claimed : nullptr);
    if (WorkProgress::cancelled(progress)) {
        if (writes)
            transparentWritten.wait();  // it reads the sheet about to go
        return stopped();
    }
    if (writes)
        WorkProgress::begin(progress, QStringLiteral("Writing the scratch images"), 3);
    UnderOutlines under(transparent, boxes);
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

    if (writes) {
        QString error = transparentWritten.get();
        WorkProgress::advance(progress, 1);
        QString borderedError;
        if (error.isEmpty())
            borderedError = writeScratch(transparent, borderedPath(scratchDir),
                                         [&under](int y, quint32* row) { under.paintRow(y, row); });
        WorkProgress::advance(progress, 2);
        const QString drawnError = drawnWritten.get();
        WorkProgress::advance(progress, 3);
        if (error.isEmpty())
            error = drawnError;
        if (error.isEmpty())
            error = borderedError;
        if (!error.isEmpty()) {
            result.error = error;
            return result;
        }
    }
    if (WorkProgress::cancelled(progress))
        return stopped();
    // Nothing reads the sheet any more.
    under.paint(sheet);
    // The claimed pixels served the drawn image alone; on a large sheet they
    // take tens of megabytes, which must go before the trim below.
    claimed = ClaimedSpans();
#ifdef __GLIBC__
    // The segmentation's lists and the writers' buffers, tens of megabytes
    // on a large sheet, went back to the allocator, which keeps what lies
    // in its heaps: give it back before the selector's window, as large as
    // the sheet, is painted.
    malloc_trim(0);
#endif
    result.boxes = std::move(boxes);
    result.bordered = std::move(sheet);
    result.under = std::move(under);
    result.ok = true;
    return result;
}

QImage SliceResult::transparent() const
{
    if (bordered.isNull())
        return QImage();
    return crop(bordered, under, Box{0, bordered.width() - 1, 0, bordered.height() - 1});
}

QImage crop(const QImage& transparent, const Box& box)
{
    const QRect rect(QPoint(box.minX, box.minY), QPoint(box.maxX, box.maxY));
    Q_ASSERT(transparent.rect().contains(rect));
    return transparent.copy(rect).convertToFormat(QImage::Format_RGBA8888);
}

QImage crop(const QImage& bordered, const UnderOutlines& under, const Box& box)
{
    const QRect rect(QPoint(box.minX, box.minY), QPoint(box.maxX, box.maxY));
    QImage piece = crop(bordered, box);
    under.restore(piece, rect);
    return piece;
}

bool writePiece(const QImage& piece, const QString& path, QString* error)
{
    QString reason;
    scratchfolder::noteWritten(path);
    if (scratchpng::write(piece.convertToFormat(QImage::Format_RGBA8888), path, &reason, {},
                          scratchpng::Deflate::Reproducible))
        return true;
    *error = cannotWrite(path, reason);
    return false;
}

}  // namespace sheetslicer
