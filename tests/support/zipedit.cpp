// SPDX-License-Identifier: GPL-3.0-or-later
// In-place edits of a ZIP archive with libzip.
#include "tests/support/zipedit.h"

#include <QFile>

#include <zip.h>

#include <cstring>

namespace zipedit {

namespace {

zip_t* openArchive(const QString& archive)
{
    int code = 0;
    // Without ZIP_CREATE the archive must already exist, so a missing file fails here; the error
    // code is not passed on.
    return zip_open(QFile::encodeName(archive).constData(), 0, &code);
}

}  // namespace

bool remove(const QString& archive, const QString& entry)
{
    zip_t* zip = openArchive(archive);
    if (!zip)
        return false;
    const zip_int64_t index = zip_name_locate(zip, entry.toUtf8().constData(), 0);
    // An absent entry (index -1) or a failed delete discards the handle, which leaves the file on
    // disk untouched.
    if (index < 0 || zip_delete(zip, zip_uint64_t(index)) < 0) {
        zip_discard(zip);
        return false;
    }
    // The deletion reaches disk only when zip_close rewrites the archive, and its result is what
    // the caller gets.
    return zip_close(zip) == 0;
}

bool put(const QString& archive, const QString& entry, const QByteArray& data, int level)
{
    zip_t* zip = openArchive(archive);
    if (!zip)
        return false;
    // libzip reads the buffer when it closes the archive and frees it then.
    void* copy = malloc(size_t(data.size()) + 1);
    // The malloc above asks for one byte more than is copied, so the request is never zero bytes
    // when data is empty.
    memcpy(copy, data.constData(), size_t(data.size()));
    zip_source_t* source = zip_source_buffer(zip, copy, zip_uint64_t(data.size()), 1);
    // ZIP_FL_OVERWRITE replaces an entry already under that name instead of failing.
    const zip_int64_t index =
        source ? zip_file_add(zip, entry.toUtf8().constData(), source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0
        || zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level))
               < 0) {
        // Only a source that zip_file_add refused is still the caller's to free; once it is added,
        // it belongs to the archive and zip_discard releases it.
        if (source && index < 0)
            zip_source_free(source);
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

bool copy(const QString& archive, const QString& entry, const QString& fromArchive,
          const QString& fromEntry)
{
    zip_t* from = zip_open(QFile::encodeName(fromArchive).constData(), ZIP_RDONLY, nullptr);
    zip_t* zip = from ? openArchive(archive) : nullptr;
    // The entry is looked up in the source archive, and only once both archives have opened.
    const zip_int64_t index = zip ? zip_name_locate(from, fromEntry.toUtf8().constData(), 0) : -1;
    zip_source_t* source =
        index >= 0 ? zip_source_zip(zip, from, zip_uint64_t(index), 0, 0, -1) : nullptr;
    bool copied =
        source && zip_file_add(zip, entry.toUtf8().constData(), source, ZIP_FL_OVERWRITE) >= 0;
    if (source && !copied)
        zip_source_free(source);
    // from must stay open until zip_close has read the entry out of it, so it is discarded only
    // after the close.
    copied = copied && zip_close(zip) == 0;
    // A failed zip_close leaves the handle open, so it is discarded here just as after a failed
    // add.
    if (zip && !copied)
        zip_discard(zip);
    if (from)
        zip_discard(from);
    return copied;
}

}  // namespace zipedit
