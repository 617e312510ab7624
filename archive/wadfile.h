// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a WAD file (IWAD or PWAD): its lumps in directory order, their
// bytes one at a time, and the sprite ranges between the markers.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

// The format: "IWAD" or "PWAD", the number of lumps and the position of
// the directory (32-bit little-endian, signed); the directory holds one
// 16-byte entry per lump: position, size, and a name of up to 8 bytes.
//
// The game reads the lumps between S_START (or SS_START) and the next
// S_END (or SS_END) as sprites, and those between F_START and F_END (or
// FF_START, FF_END) as flats; every other lump, markers included, is in its
// global namespace, where it looks for patches, sounds and the status-bar
// face's pictures alike.
class WadFile {
public:
    enum class Space { Global, Sprites, Flats };
    struct Lump {
        int index = 0;
        QString name;  // upper case, at most 8 characters
        qint64 pos = 0;
        qint64 size = 0;
        Space space = Space::Global;
    };
    // What a lump of a name is looked up for.
    enum class Use { Patch, Sound, Face, Sprite };

    // No larger file is taken for a WAD, as for a skin archive.
    static constexpr qint64 sizeLimit = qint64(2) << 30;

    WadFile() = default;
    WadFile(const WadFile&) = delete;
    WadFile& operator=(const WadFile&) = delete;

    // False with errorString() "Cannot open '<path>': <reason>": a path
    // that is no regular file (a FIFO, a device) is refused before it is
    // opened, and so is a file larger than sizeLimit, one without the
    // header, and one whose directory lies outside it.
    bool open(const QString& path);
    QString errorString() const { return error_; }
    bool isIwad() const { return iwad_; }
    const QVector<Lump>& lumps() const { return lumps_; }

    // The data of one lump. A lump larger than `limit` bytes, or one whose
    // data lies outside the file, is refused with *error "Cannot read
    // '<lump>' in '<file>': <reason>" and *bytes empty.
    bool read(int index, QByteArray* bytes, QString* error, qint64 limit = qint64(256) << 20) const;

    // The index of the last lump of that name in that space, as the game's
    // lookup finds it, or -1.
    int find(const QString& name, Space space) const;
    // Whether the game finds a lump of that name for that use in this
    // file: a sprite between the sprite markers, anything else in the
    // global namespace.
    bool holds(const QString& name, Use use) const;

private:
    QString lumpError(int index, const QString& reason) const;
    void markSpace(const QString& start, const QString& end, Space space);

    mutable QFile file_;
    QString path_;
    QString error_;
    qint64 fileSize_ = 0;
    bool iwad_ = false;
    QVector<Lump> lumps_;
};
