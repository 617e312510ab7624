// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/workprogress.h"
#include "slicer/box.h"
#include "slicer/underoutlines.h"

#include <QImage>
#include <QList>
#include <QString>

// The file side of the slicer: turning a spritesheet file into boxes and the
// three scratch images, and cropping a picked box into a piece. Paths are
// used as given; the window passes ".tempassets" as the scratch folder so
// that piece paths come out in the form the grid stores.
namespace sheetslicer {

QString transparentPath(const QString& scratchDir);
QString drawnPath(const QString& scratchDir);
QString borderedPath(const QString& scratchDir);
QString piecePath(const QString& scratchDir, int n);
// The piece path with the smallest number not yet on disk.
QString nextPiecePath(const QString& scratchDir);

struct SliceResult {
    bool ok = false;
    bool cancelled = false;  // not ok because the progress was cancelled
    QString error;           // names the file and the problem
    QList<Box> boxes;        // in the order found
    QImage bordered;         // the outlined sheet, for the selector, Format_RGBA8888
    UnderOutlines under;     // with `bordered`, the sheet after background removal

    // The sheet after background removal, put together in a new image.
    QImage transparent() const;
};

// Makes every thread of the process allocate from one heap. Open runs on a
// thread of its own, and the C library gives such a thread a heap of its
// own, whose free top the trim at the end of slice() leaves in memory: tens
// of megabytes on a large sheet, kept while the selector is painted. Call
// it first thing in main(), before any thread starts.
void shareOneHeap();

// Decodes the sheet, converts it to 8-bit RGBA, removes its background and
// finds its sprites. With a `scratchDir`, also writes the transparent, drawn
// and bordered scratch images there, creating the folder when it is
// missing; with an empty one, writes nothing at all. The steps "Decoding
// the spritesheet", "Finding the sprites" and "Writing the scratch images"
// (in images written) are told to `progress`; a cancel ends the slicing as
// a failure at the end of the step under way.
SliceResult slice(const QString& sheetPath, const QString& scratchDir,
                  WorkProgress* progress = nullptr);

// Exactly the pixels a pick puts into a piece: the box, bounds included, cut
// out of the transparent sheet, in 8-bit RGBA. The box must lie inside it.
QImage crop(const QImage& transparent, const Box& box);
// The same from the outlined sheet and what its outlines cover.
QImage crop(const QImage& bordered, const UnderOutlines& under, const Box& box);

// Saves a piece as a pick saves it: an 8-bit RGBA PNG. On failure returns
// false and puts a message naming the path and the cause into `error`.
bool writePiece(const QImage& piece, const QString& path, QString* error);

// "Cannot read '<path>': <reason>." and its counterpart for writing.
QString cannotRead(const QString& path, const QString& reason);
QString cannotWrite(const QString& path, const QString& reason);

}  // namespace sheetslicer
