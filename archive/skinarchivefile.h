// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a skin archive (a ZIP file such as a .pk3) entry by entry.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

typedef struct zip zip_t;

// A ZIP archive opened read-only with libzip. The entries are listed as the
// archive stores them, folders and all; their data is read or extracted one
// at a time, so a large sound never has to fit in memory.
class SkinArchiveFile {
public:
    struct Entry {
        int index = 0;
        QString name;  // as stored, '/' separated (libzip's UTF-8 reading)
        bool directory = false;
        bool encrypted = false;
        quint16 method = 0;  // ZIP compression method number (0 stored, 8 deflate)
        quint64 size = 0;
        quint64 compressedSize = 0;
        // Seconds since the epoch; a QDateTime for every entry costs as much
        // as reading a small archive.
        qint64 modifiedSecs = 0;
        quint32 crc = 0;  // CRC-32 of the data, as the archive lists it
    };

    // Why an entry's data could not be had.
    enum class Failure {
        None,
        TooLarge,     // beyond the limit asked for
        Unsupported,  // a compression method or an encryption not read here
        Corrupt,      // the packed data does not unpack, or not to what the archive lists
        Other,
    };

    // No file larger than this is taken for a skin archive: a file of
    // unbounded size is never read on.
    static constexpr qint64 sizeLimit = qint64(2) << 30;

    SkinArchiveFile() = default;
    ~SkinArchiveFile();
    SkinArchiveFile(const SkinArchiveFile&) = delete;
    SkinArchiveFile& operator=(const SkinArchiveFile&) = delete;

    // False with errorString() "Cannot open '<path>': <reason>". A path that
    // is no regular file (a FIFO, a device) is refused before it is opened.
    bool open(const QString& path);
    // The first bytes of the file, when it could be read at all; they tell
    // what else a file that is no ZIP archive may be.
    QByteArray head() const { return head_; }
    const QList<Entry>& entries() const { return entries_; }
    QString errorString() const { return error_; }

    // The whole data of one entry. An entry larger than `limit` bytes, or
    // one whose data does not decompress, is refused with *error
    // "Cannot read '<entry>' in '<archive>': <reason>" and *bytes empty.
    // Stored and deflated entries are read here, LZMA ones through liblzma,
    // the other methods libzip knows through libzip.
    bool read(int index, QByteArray* bytes, QString* error, qint64 limit = qint64(256) << 20,
              Failure* failure = nullptr) const;
    // Where readAsGame() puts what it unpacks, a piece at a time; false ends
    // the reading there, as when the first bytes are all that is wanted.
    using Sink = std::function<bool(const char* bytes, qint64 count)>;
    // Reads an entry as the game reads its lump: as many bytes as the
    // archive lists for it, unpacked from the start of its data, and no
    // CRC-32 checked (the game checks none). What the data holds past the
    // listed size is never unpacked. The bytes come to `sink` in pieces of
    // at most pieceSize, so that no entry is ever held whole here. False
    // with *error as read() words it when the data does not unpack to the
    // listed size (Corrupt) or is stored in a way not read here.
    bool readAsGame(int index, const Sink& sink, QString* error, Failure* failure = nullptr) const;
    static constexpr int pieceSize = 1 << 20;

    // Writes one entry's data to `targetPath`, whole or not at all.
    bool extract(int index, const QString& targetPath, QString* error) const;

private:
    QString entryError(int index, const QString& reason) const;
    // A stored or deflated entry is read as the archive stores it, then
    // inflated and summed by ISA-L: for hundreds of small entries that
    // takes a fraction of libzip's own reading through zlib.
    bool readStoredBytes(const Entry& entry, QByteArray* bytes, QString* error,
                         Failure* failure) const;
    // libzip reads no LZMA entry (method 14) before version 1.8.
    bool readLzma(const Entry& entry, QByteArray* bytes, QString* error, Failure* failure) const;
    bool readThroughLibzip(const Entry& entry, QByteArray* bytes, QString* error,
                           Failure* failure) const;
    // The packed bytes of an entry as the archive holds them.
    bool readPacked(const Entry& entry, QByteArray* raw, QString* error) const;
    // readAsGame() by method, each fed the packed bytes a piece at a time.
    bool inflateAsGame(const Entry& entry, const Sink& sink, QString* error,
                       Failure* failure) const;
    bool unpackLzmaAsGame(const Entry& entry, const Sink& sink, QString* error,
                          Failure* failure) const;
    bool copyAsGame(const Entry& entry, const Sink& sink, QString* error, Failure* failure,
                    bool stored) const;

    // Archives up to this size are read into memory whole.
    static constexpr qint64 wholeReadLimit = qint64(64) << 20;

    QByteArray data_;  // the whole archive when read so; libzip reads from it
    zip_t* zip_ = nullptr;
    QString path_;
    QByteArray head_;
    QList<Entry> entries_;
    QString error_;
};
