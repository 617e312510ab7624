#include "packager/skinarchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <algorithm>

SkinArchive::SkinArchive()
{
    zip_error_t error;
    zip_error_init(&error);
    buffer_ = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer_) {
        // The buffer outlives the archive: the finished bytes are read from it.
        zip_source_keep(buffer_);
        zip_ = zip_open_from_source(buffer_, ZIP_TRUNCATE, &error);
    }
    if (!zip_)
        error_ = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
}

SkinArchive::~SkinArchive()
{
    if (zip_)
        zip_discard(zip_);
    if (buffer_)
        zip_source_free(buffer_);
}

bool SkinArchive::fail(const QString& what)
{
    error_ = what;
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
    QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // A fixed order makes the same skin give the same archive.
    std::sort(paths.begin(), paths.end());

    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QByteArray name = root.relativeFilePath(path).toUtf8();
        zip_int64_t index;
        if (info.isDir()) {
            index = zip_dir_add(zip_, name.constData(), ZIP_FL_ENC_UTF_8);
            if (index < 0)
                return fail(QStringLiteral("Cannot add the folder '%1'").arg(path));
        } else {
            zip_source_t* source = zip_source_file(zip_, QFile::encodeName(path).constData(), 0, 0);
            if (!source)
                return fail(QStringLiteral("Cannot read '%1'").arg(path));
            index = zip_file_add(zip_, name.constData(), source, ZIP_FL_ENC_UTF_8);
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

bool SkinArchive::finish(QByteArray* archive)
{
    if (!zip_)
        return false;
    // zip_close reads every file now; its result is the only word on whether
    // the archive is complete.
    if (zip_close(zip_) < 0)
        return fail(QStringLiteral("Cannot write the archive"));
    zip_ = nullptr;

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_open(buffer_) < 0) {
        error_ = QStringLiteral("Cannot read the archive back");
        return false;
    }
    const bool sized = zip_source_stat(buffer_, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE);
    archive->resize(sized ? int(stat.size) : 0);
    const bool read = sized && zip_source_read(buffer_, archive->data(), stat.size)
                                   == zip_int64_t(stat.size);
    zip_source_close(buffer_);
    if (!read) {
        error_ = QStringLiteral("Cannot read the archive back");
        return false;
    }
    return true;
}

void SkinArchive::toDosTime(const QDateTime& moment, quint16* dosTime, quint16* dosDate)
{
    QDateTime local = moment.toLocalTime();
    const QDateTime first(QDate(1980, 1, 1), QTime(0, 0));
    const QDateTime last(QDate(2107, 12, 31), QTime(23, 59, 58));
    if (local < first)
        local = first;
    else if (local > last)
        local = last;
    const QDate date = local.date();
    const QTime time = local.time();
    *dosDate = quint16(((date.year() - 1980) << 9) | (date.month() << 5) | date.day());
    *dosTime = quint16((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
}

bool SkinArchive::write(const QString& rootPath, const QString& destinationPath, QString* error)
{
    SkinArchive archive;
    QByteArray bytes;
    if (!archive.addTree(rootPath) || !archive.finish(&bytes)) {
        *error = QStringLiteral("Cannot write the skin archive '%1': %2")
                     .arg(destinationPath, archive.errorString());
        return false;
    }
    // QSaveFile writes to "<destination>.XXXXXX" and renames it over the
    // destination on commit; without a commit it removes it again.
    QSaveFile file(destinationPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("Cannot write the skin archive '%1': %2")
                     .arg(destinationPath, file.errorString());
        return false;
    }
    return true;
}
