// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a PNG file's header and every row with libpng, the decoder under
// Qt's image reader, and dropping the pixels: whether Qt will read the file,
// and when not, libpng's own words for why. Qt leaves libpng's errors to its
// default handler, which prints them straight to the terminal; a file read
// here first reaches Qt only when libpng takes it, so every failure is told
// once, in the caller's own message.
#pragma once

#include <QSize>
#include <QString>

class QIODevice;

class PngCheck {
public:
    // Reads from the device's current position, which is left where libpng
    // stopped.
    explicit PngCheck(QIODevice* device);
    ~PngCheck();
    PngCheck(const PngCheck&) = delete;
    PngCheck& operator=(const PngCheck&) = delete;

    // The signature and the chunks up to the image data. Empty when all is
    // well, otherwise libpng's words ("IHDR: CRC error").
    QString readHeader();
    // Width and height as the header declares them; valid once readHeader()
    // succeeded. libpng refuses more than a million pixels either way.
    QSize size() const { return size_; }
    // Every row of every pass and the chunks after the image data, after
    // readHeader(). Empty when all is well, otherwise libpng's words.
    QString readRows();

    // "the image data is damaged or cut off (<libpng's words>)"
    static QString damaged(const QString& words);

private:
    struct State;
    State* state_;
    QSize size_;
};
