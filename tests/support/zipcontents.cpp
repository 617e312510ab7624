// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/zipcontents.h"

#include <QFile>

#include <zip.h>

#include <algorithm>

namespace {

// Opens the archive read-only after libzip's consistency checks.
zip_t* openChecked(const QString& path, QString* error)
{
    int code = 0;
    // The libzip error code lands here and goes into *error only when the open fails.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip)
        *error = QStringLiteral("cannot open '%1' (libzip error %2)").arg(path).arg(code);
    return zip;
}

}  // namespace

bool ZipContents::read(const QString& path, QList<Entry>* entries, QString* error)
{
    zip_t* zip = openChecked(path, error);
    if (!zip)
        return false;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // A failing stat ends the read with false, even though the entries appended before it stay
        // in *entries.
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) < 0) {
            *error = QString::fromLocal8Bit(zip_strerror(zip));
            zip_discard(zip);
            return false;
        }
        Entry entry;
        entry.name = QString::fromUtf8(stat.name);
        entry.method = stat.comp_method;
        entry.modified = QDateTime::fromSecsSinceEpoch(stat.mtime);
        // The buffer is sized from the directory's uncompressed size, and the read below must fill
        // it exactly; a short read counts as a failure.
        entry.data.resize(int(stat.size));
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        const bool read =
            file && zip_fread(file, entry.data.data(), stat.size) == zip_int64_t(stat.size);
        // The file handle is closed whether or not the read succeeded, and before the archive is
        // discarded.
        if (file)
            zip_fclose(file);
        if (!read) {
            *error = QStringLiteral("cannot read entry '%1'").arg(entry.name);
            zip_discard(zip);
            return false;
        }
        entries->append(entry);
    }
    // zip_discard frees the handle without writing anything; nothing was changed.
    zip_discard(zip);
    return true;
}

bool ZipContents::stat(const QString& path, QList<Stat>* stats, QString* error)
{
    zip_t* zip = openChecked(path, error);
    if (!zip)
        return false;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t entry;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &entry) < 0) {
            *error = QString::fromLocal8Bit(zip_strerror(zip));
            zip_discard(zip);
            return false;
        }
        // Only the directory's fields are copied and no data is read, so an entry's size does not
        // matter here.
        stats->append({QString::fromUtf8(entry.name), entry.comp_method, entry.size, entry.crc});
    }
    zip_discard(zip);
    return true;
}

QStringList ZipContents::names(const QList<Entry>& entries)
{
    QStringList list;
    for (const Entry& entry : entries)
        list << entry.name;
    // Sorting makes the list independent of the order the entries have in the archive.
    std::sort(list.begin(), list.end());
    return list;
}

QMap<QString, QByteArray> ZipContents::dataByName(const QString& path)
{
    QMap<QString, QByteArray> result;
    QList<Entry> entries;
    QString error;
    // An open or read failure leaves the map empty and drops the error text; with two entries of
    // one name, insert keeps the later one's data.
    if (read(path, &entries, &error))
        for (const Entry& entry : entries)
            result.insert(entry.name, entry.data);
    return result;
}
