// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a PNG file that the game reads before it decodes a pixel: the
// header and the chunks up to the image data, walked the way the engine
// walks them, so that a sprite can be judged without decoding it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

struct PngChunks {
    struct Chunk {
        QByteArray type;  // four bytes, as stored
        qint64 pos = 0;   // of the length field
        quint32 length = 0;
    };
    struct Grab {
        qint64 pos = 0;
        quint32 length = 0;
        qint64 x = 0, y = 0;  // as stored, signed 32-bit
    };

    bool signature = false;  // the eight bytes of the PNG signature
    bool header = false;     // an IHDR chunk of length 13 right after it
    quint32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, compression = 0, filter = 0, interlace = 0;

    // The chunks from byte 33 up to the first IDAT or IEND, which end the
    // game's walk; the walk also ends early at a grAb whose length is not 8,
    // after which the game reads garbage, and at a chunk that runs past the
    // end of the file.
    QVector<Chunk> beforeImage;
    QVector<Grab> grabs;  // the grAb chunks among them, in file order
    bool badGrabLength = false;
    bool reachedImage = false;  // the walk came to an IDAT
    bool cutShort = false;      // a chunk ran past the end of the file
    // grAb chunks after the first IDAT, which the game never sees.
    int grabsAfterImage = 0;
    qint64 transparencyLength = -1;  // of the tRNS chunk before IDAT, -1: none

    static PngChunks read(const QByteArray& png);

    // Whether the game accepts the file at all (signature, IHDR, depth,
    // colour type, methods); empty when it does, otherwise why not.
    QString unreadableReason() const;
    // The offsets the game takes: the last grAb before the image data.
    std::optional<Grab> lastGrab() const;
    // A tRNS chunk on a grey or RGB image: the game draws those pixels
    // opaque, while every other reader shows them transparent.
    bool transparencyIgnored() const;
    bool isGameReady() const { return unreadableReason().isEmpty() && !transparencyIgnored(); }

    // Whether the image data is whole: present, not cut off before IEND, and
    // matching its checksums; empty when it is, else what is wrong with it.
    // The game decodes it only when it draws the picture, and says nothing.
    static QString imageDataProblem(const QByteArray& png, const PngChunks& chunks);
};
