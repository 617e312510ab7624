#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

typedef struct zip zip_t;
typedef struct zip_source zip_source_t;

// A ZIP archive of a folder tree, built in memory with libzip: an entry for
// every folder below the root ("sprites/"), every file deflated at the
// default level, names relative to the root, each entry with the
// modification time of its file or folder.
class SkinArchive {
public:
    SkinArchive();
    ~SkinArchive();
    SkinArchive(const SkinArchive&) = delete;
    SkinArchive& operator=(const SkinArchive&) = delete;

    // Adds the folders and files below `rootPath`; the root has no entry.
    // Files are read only by finish().
    bool addTree(const QString& rootPath);
    // Reads and compresses everything added. False when any entry could not
    // be written whole: then there is no archive to use.
    bool finish(QByteArray* archive);
    QString errorString() const { return error_; }

    // ZIP stores local time from 1980 to 2107 in steps of two seconds;
    // earlier moments are stored as 1980-01-01 00:00, later ones as the last.
    static void toDosTime(const QDateTime& moment, quint16* dosTime, quint16* dosDate);

    // Archives the tree and puts the archive at `destinationPath` through a
    // temporary file of a unique name beside it, renamed into place only when
    // complete: a file already there stays as it was unless all went well,
    // and the temporary file is gone either way. False with *error set.
    static bool write(const QString& rootPath, const QString& destinationPath, QString* error);

private:
    bool fail(const QString& what);

    zip_source_t* buffer_ = nullptr;
    zip_t* zip_ = nullptr;
    QString error_;
};
