#pragma once

#include "slicer/box.h"

#include <QImage>
#include <QList>
#include <QString>

// The file side of the slicer: turning a spritesheet file into boxes and the
// three scratch images, and cropping a picked box into a new piece file.
// Paths are used as given; the window passes ".tempassets" as the scratch
// folder so that piece paths come out in the form the grid stores.
namespace sheetslicer {

QString transparentPath(const QString& scratchDir);
QString drawnPath(const QString& scratchDir);
QString borderedPath(const QString& scratchDir);
QString piecePath(const QString& scratchDir, int n);

struct SliceResult {
    bool ok = false;
    QString error;       // names the file and the problem
    QList<Box> boxes;    // in the order found
    QImage transparent;  // the sheet without its background, for cropping
    QImage bordered;     // the outlined sheet, for the selector
};

// Decodes the sheet, converts it to 8-bit RGBA, removes its background,
// finds its sprites and writes the transparent, drawn and bordered scratch
// images into `scratchDir`, creating that folder when it is missing. With
// an empty `scratchDir` no scratch image is written.
SliceResult slice(const QString& sheetPath, const QString& scratchDir);

// The pixels of `box` (bounds included) cut out of the transparent sheet,
// exactly as a pick crops them.
QImage crop(const QImage& transparent, const Box& box);

// Saves a cropped piece as a pick saves it. On failure returns false and
// puts the message into `error`.
bool writePiece(const QImage& piece, const QString& path, QString* error);

struct PieceResult {
    bool ok = false;
    QString error;
    QString path;  // piecePath(scratchDir, n) of the piece written
};

// Crops `box` out of the transparent scratch image and saves it as the piece
// with the smallest number not yet on disk.
PieceResult cropPiece(const QString& scratchDir, const Box& box);

}  // namespace sheetslicer
