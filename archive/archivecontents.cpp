// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a skin archive's entries for the checks.
#include "archive/archivecontents.h"

#include "archive/skinarchivefile.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>

namespace {

constexpr qint64 wholeFileLimit = qint64(64) << 20;

struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

bool ArchiveContents::load(const QString& path, ArchiveContents* contents, QString* error,
                           qint64 limit)
{
    *contents = ArchiveContents();
    contents->archiveName = QFileInfo(path).fileName();
    // A skin archive is small: read whole, libzip finds every entry in
    // memory rather than seeking and reading the file once per entry. A
    // large one is read from the file as it goes.
    QByteArray whole;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            if (file.size() <= wholeFileLimit)
                whole = file.readAll();
            contents->head = whole.isEmpty() ? file.read(4) : whole.left(4);
        }
    }
    // The entries are read straight with libzip, which spares the shared
    // reader's per-entry times that the checks never use; that reader has
    // the words for an archive that does not open.
    std::unique_ptr<zip_t, ZipCloser> zip;
    if (!whole.isEmpty()) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source =
            zip_source_buffer_create(whole.constData(), zip_uint64_t(whole.size()), 0, &error);
        if (source) {
            zip.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
            if (!zip)
                zip_source_free(source);
        }
        zip_error_fini(&error);
    } else {
        int code = 0;
        zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    }
    if (!zip) {
        SkinArchiveFile reader;
        *error =
            reader.open(path) ? QStringLiteral("Cannot open '%1'").arg(path) : reader.errorString();
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    contents->entries.reserve(int(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS, &stat) < 0)
            continue;
        Entry entry;
        entry.name = QString::fromUtf8(stat.name);
        entry.directory = entry.name.endsWith(QLatin1Char('/'));
        entry.encrypted =
            (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        entry.method = stat.comp_method;
        entry.size = stat.size;
        if (!entry.directory && !entry.encrypted) {
            if (stat.size > quint64(limit)) {
                entry.readError = QStringLiteral("it is larger than %1 bytes").arg(limit);
            } else {
                std::unique_ptr<zip_file_t, FileCloser> file(
                    zip_fopen_index(zip.get(), zip_uint64_t(i), 0));
                if (!file) {
                    entry.readError = QString::fromLocal8Bit(zip_strerror(zip.get()));
                } else {
                    entry.data.resize(int(stat.size));
                    const zip_int64_t got = zip_fread(file.get(), entry.data.data(), stat.size);
                    entry.dataRead = got == zip_int64_t(stat.size);
                    if (!entry.dataRead) {
                        entry.readError =
                            got < 0 ? QString::fromLocal8Bit(zip_file_strerror(file.get()))
                                    : QStringLiteral("the data is cut off");
                        entry.data.clear();
                    }
                }
            }
        }
        contents->entries.append(entry);
    }
    return true;
}
