// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a skin archive's entries for the checks, a bounded amount at a time.
#include "archive/archivecontents.h"

#include "archive/gamelumps.h"
#include "archive/imageformat.h"
#include "archive/skinarchivefile.h"
#include "skin/messagetext.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <new>

namespace {

// The one form every read error of an entry takes here, used both for the refusal under the cap in
// load and for the out-of-memory case in readEntry.
QString entryError(const QString& path, const QString& entry, const QString& reason)
{
    return QStringLiteral("Cannot read %1 in %2: %3")
        .arg(messagetext::quoted(entry), messagetext::quoted(path), reason);
}

// Unpacks one entry to the end, so that data that does not unpack is known,
// and keeps what the rules read: a picture or a small entry whole, of the
// rest its first bytes.
void readEntry(const SkinArchiveFile& archive, int index, const QString& path,
               ArchiveContents::Entry* entry)
{
    constexpr int headSize = ArchiveContents::headSize;
    QByteArray& data = entry->data;
    // An entry listed at headSize or less is kept whole from the start, since there is nothing to
    // tell by its first bytes: a 10 KiB entry is decided and whole before the first piece arrives,
    // and its 10240 bytes are reserved below.
    bool decided = entry->size <= quint64(headSize);
    bool whole = decided;
    // Called once per unpacked piece; while undecided it fills data up to headSize, then keeps the
    // rest only for a picture. A first piece of 100 KiB gives 64 KiB to the head, and for a
    // picture the remaining 36 KiB are appended below.
    const auto keep = [&](const char* bytes, qint64 count) {
        if (!decided) {
            const int taken = int(std::min<qint64>(count, headSize - data.size()));
            data.append(bytes, taken);
            // Still under headSize means the whole piece was taken, so nothing of it is left to
            // append.
            if (data.size() < headSize)
                return true;
            decided = true;
            whole = ImageFormat::of(data) != ImageFormat::Kind::None;
            if (whole)
                data.reserve(int(entry->size));
            // Skips what went into the head, so that the rest of this piece is not appended twice.
            bytes += taken;
            count -= taken;
        }
        // Once the entry is known not to be whole, later pieces are dropped but still unpacked.
        if (whole && count > 0)
            data.append(bytes, int(count));
        // Always true, so the read goes on to the end and a break in the packed data shows in
        // `failure`.
        return true;
    };
    SkinArchiveFile::Failure failure = SkinArchiveFile::Failure::None;
    // The reserve above and each append in `keep` can throw std::bad_alloc.
    try {
        if (whole)
            data.reserve(int(entry->size));
        entry->dataRead = archive.readAsGame(index, keep, &entry->readError, &failure);
    } catch (const std::bad_alloc&) {
        entry->dataRead = false;
        entry->readError =
            entryError(path, entry->name,
                       QStringLiteral("there is not enough memory to unpack its %1")
                           .arg(QLocale::c().formattedDataSize(qint64(entry->size))));
    }
    // Only a Corrupt failure marks the entry corrupt; other failures leave it merely unread.
    entry->corrupt = failure == SkinArchiveFile::Failure::Corrupt;
    entry->partial = entry->dataRead && !whole;
    // Drops a head gathered before a failure, so that no one takes it for the entry's content.
    if (!entry->dataRead)
        data = QByteArray();
}

}  // namespace

bool ArchiveContents::load(const QString& path, ArchiveContents* contents, QString* error,
                           qint64 cap)
{
    *contents = ArchiveContents();
    contents->archiveName = QFileInfo(path).fileName();
    auto archive = std::make_shared<SkinArchiveFile>();
    // The head is taken whether or not the open succeeds, so that callers can judge the first
    // bytes of a file that is no ZIP archive.
    const bool opened = archive->open(path);
    contents->head = archive->head();
    if (!opened) {
        *error = archive->errorString();
        return false;
    }
    // Kept so that data() and firstBytes() can unpack a partial entry again later.
    contents->file_ = archive;
    // Whole entries are held in a QByteArray.
    cap = std::min<qint64>(cap, std::numeric_limits<int>::max());
    const QLocale c = QLocale::c();
    qint64 unpacked = 0;
    contents->entries.reserve(archive->entries().size());
    for (const SkinArchiveFile::Entry& stored : archive->entries()) {
        Entry entry;
        entry.name = stored.name;
        entry.directory = stored.directory;
        entry.encrypted = stored.encrypted;
        entry.method = stored.method;
        entry.size = stored.size;
        // What the game skips is not read: it is a finding of its own.
        const bool used =
            !entry.directory && !entry.encrypted && GameLumps::methodSupported(entry.method);
        // Listed sizes count before anything is unpacked; a later, smaller
        // entry may still fit.
        const qint64 listed =
            qint64(std::min<quint64>(entry.size, quint64(std::numeric_limits<qint64>::max() / 2)));
        // Compared as listed > cap - unpacked, with listed clamped to half of qint64's range, so
        // the sum in the message cannot overflow. With the 1 GiB cap and entries listing 700, 500
        // and 100 MiB, the first is read, the second is refused because 500 > 324, and the third
        // still fits.
        if (used && listed > cap - unpacked) {
            // A refused entry keeps dataRead false and empty data; only readError explains why.
            entry.readError = entryError(
                path, entry.name,
                QStringLiteral("with the entries before it, %1 would be unpacked (this one alone "
                               "takes %2), and one check unpacks at most %3")
                    .arg(c.formattedDataSize(unpacked + listed), c.formattedDataSize(listed),
                         c.formattedDataSize(cap)));
        } else if (used) {
            // The listed size is what counts against the cap, not what actually unpacks.
            unpacked += listed;
            readEntry(*archive, stored.index, path, &entry);
        }
        // Directories, encrypted entries and unsupported methods are listed too, unread, so the
        // checks can report them.
        contents->entries.append(entry);
    }
    // True even when entries failed: each failure is recorded in that entry's readError.
    return true;
}

QByteArray ArchiveContents::data(int index) const
{
    const Entry& entry = entries.at(index);
    // An entry held whole, or one never read, returns what is kept, which is empty when dataRead
    // is false.
    if (!entry.partial || !file_)
        return entry.data;
    QByteArray whole;
    // This reserve is where std::bad_alloc can come from, as the header warns.
    whole.reserve(int(entry.size));
    QString error;
    const bool read = file_->readAsGame(
        index,
        [&](const char* bytes, qint64 count) {
            whole.append(bytes, int(count));
            return true;
        },
        &error);
    // A failed read returns nothing rather than the part that came before the failure.
    return read ? whole : QByteArray();
}

QByteArray ArchiveContents::firstBytes(int index, int bytes) const
{
    const Entry& entry = entries.at(index);
    // The kept head is enough whenever it already holds `bytes` bytes, so asking for up to 64 KiB
    // never reads the archive again.
    if (!entry.partial || !file_ || entry.data.size() >= bytes)
        return entry.data.left(bytes);
    QByteArray first;
    QString error;
    file_->readAsGame(
        index,
        [&](const char* piece, qint64 count) {
            // Trims the last piece so that exactly `bytes` bytes are kept; returning false once
            // they are held means the read need go no further.
            first.append(piece, int(std::min<qint64>(count, bytes - first.size())));
            return first.size() < bytes;
        },
        &error);
    // Whatever arrived is returned, even when the entry ends or fails before `bytes`.
    return first;
}
