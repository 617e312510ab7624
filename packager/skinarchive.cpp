// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/skinarchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>

SkinArchive::SkinArchive(const QString& archivePath)
{
    // Truncate: whatever is at the path now is replaced, not added to.
    int code = 0;
    zip_ = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // When the open fails, zip_ stays null and addTree() and finish() return false at once. error_
    // then holds the reason built from libzip's code, since no archive handle exists to ask.
    if (!zip_) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        error_ = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
    }
}

SkinArchive::~SkinArchive()
{
    // zip_ is null after a successful finish(), so only an archive left unclosed or failed reaches
    // zip_discard.
    if (zip_)
        zip_discard(zip_);
}

bool SkinArchive::fail(const QString& what)
{
    error_ = what;
    // When there is an archive, libzip's own reason follows the caller's text after a colon, as in
    // "Cannot read 'x': " and then libzip's message.
    if (zip_)
        error_ += QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(zip_));
    return false;
}

bool SkinArchive::addTree(const QString& rootPath)
{
    if (!zip_)
        return false;
    // Absolute, so that the entry names come out relative to the root.
    const QDir root(QFileInfo(rootPath).absoluteFilePath());
    QStringList paths;
    // Hidden entries are taken too. The root itself and the dot entries are not.
    QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // A fixed order makes the same skin give the same archive.
    std::sort(paths.begin(), paths.end());

    for (const QString& path : paths) {
        const QFileInfo info(path);
        // Taken relative to the absolute root: root /a/skin and path /a/skin/sprites/x.png give
        // "sprites/x.png", stored as UTF-8.
        const QByteArray name = root.relativeFilePath(path).toUtf8();
        zip_int64_t index;
        if (info.isDir()) {
            index = zip_dir_add(zip_, name.constData(), ZIP_FL_ENC_UTF_8);
            if (index < 0)
                return fail(QStringLiteral("Cannot add the folder '%1'").arg(path));
        } else {
            // Start 0 and length 0 take the whole file, which is read only at zip_close. A file
            // changed or removed in between shows up in finish().
            zip_source_t* source = zip_source_file(zip_, QFile::encodeName(path).constData(), 0, 0);
            if (!source)
                return fail(QStringLiteral("Cannot read '%1'").arg(path));
            index = zip_file_add(zip_, name.constData(), source, ZIP_FL_ENC_UTF_8);
            // A source that zip_file_add refused still belongs to the caller and is freed here.
            // Once added, libzip owns it.
            if (index < 0) {
                zip_source_free(source);
                return fail(QStringLiteral("Cannot add '%1'").arg(path));
            }
            if (zip_set_file_compression(zip_, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) < 0)
                return fail(QStringLiteral("Cannot compress '%1'").arg(path));
        }
        quint16 dosTime, dosDate;
        toDosTime(info.lastModified(), &dosTime, &dosDate);
        if (zip_file_set_dostime(zip_, zip_uint64_t(index), dosTime, dosDate, 0) < 0)
            return fail(QStringLiteral("Cannot date '%1'").arg(path));
    }
    return true;
}

bool SkinArchive::finish()
{
    if (!zip_)
        return false;
    // zip_close reads every file now; its result is the only word on whether
    // the archive is complete. On failure the archive stays open and the
    // destructor discards it.
    if (zip_close(zip_) < 0) {
        error_ = QString::fromLocal8Bit(zip_strerror(zip_));
        return false;
    }
    // zip_close has freed the handle, and nulling it keeps the destructor away from it.
    zip_ = nullptr;
    return true;
}

void SkinArchive::toDosTime(const QDateTime& moment, quint16* dosTime, quint16* dosDate)
{
    QDateTime local = moment.toLocalTime();
    const QDateTime first(QDate(1980, 1, 1), QTime(0, 0));
    const QDateTime last(QDate(2107, 12, 31), QTime(23, 59, 58));
    // Clamping keeps year - 1980 within the 7 bits left above the month: 1980 to 2107 gives 0 to
    // 127.
    if (local < first)
        local = first;
    else if (local > last)
        local = last;
    // A year 44 past 1980 puts 44 in bits 9 and up. 13:45:31 gives (13<<11)|(45<<5)|15 = 28079,
    // because an odd second is rounded down.
    const QDate date = local.date();
    const QTime time = local.time();
    *dosDate = quint16(((date.year() - 1980) << 9) | (date.month() << 5) | date.day());
    *dosTime = quint16((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
}

bool SkinArchive::write(const QString& rootPath, const QString& destinationPath, QString* error)
{
    const auto fail = [&](const QString& reason) {
        *error =
            QStringLiteral("Cannot write the skin archive '%1': %2").arg(destinationPath, reason);
        return false;
    };
    // libzip would only say that the operation is not supported.
    if (QFileInfo(destinationPath).isDir())
        return fail(QStringLiteral("a folder of that name is in the way"));
    SkinArchive archive(destinationPath);
    // A failed addTree() skips finish(), so the archive is never closed and the destructor
    // discards it. The reason for either failure comes from errorString().
    if (!archive.addTree(rootPath) || !archive.finish())
        return fail(archive.errorString());
    return true;
}
