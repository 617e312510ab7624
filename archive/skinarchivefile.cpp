// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a skin archive with libzip.
#include "archive/skinarchivefile.h"

#include "skin/messagetext.h"
#include "skin/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <lzma.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// A libzip error code turned into libzip's own message, through a zip_error_t set up and released
// here.
QString libzipReason(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return reason;
}

// The message for the archive's last failed operation.
QString archiveReason(zip_t* zip)
{
    return QString::fromLocal8Bit(zip_strerror(zip));
}

// Lets ZipFile close the entry on every return path.
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, FileCloser>;

// The packed bytes of one entry, a piece at a time, as the archive holds
// them.
class PackedPieces {
public:
    // ZIP_FL_COMPRESSED gives the entry's bytes as stored, not unpacked; `size` is the count of
    // packed bytes still to come.
    PackedPieces(zip_t* zip, int index, quint64 size)
        : file_(zip_fopen_index(zip, zip_uint64_t(index), ZIP_FL_COMPRESSED)), left_(size)
    {
    }
    bool opened() const { return bool(file_); }
    bool atEnd() const { return left_ == 0; }
    // The next piece into *piece; false with *reason when it cannot be read.
    bool next(QByteArray* piece, QString* reason)
    {
        // At most 256 << 10 = 262144 bytes a piece: 300000 packed bytes come as 262144, then
        // 37856.
        piece->resize(int(std::min<quint64>(left_, 256 << 10)));
        const zip_int64_t got = zip_fread(file_.get(), piece->data(), zip_uint64_t(piece->size()));
        // Zero bytes while left_ is above zero means the archive holds fewer packed bytes than
        // listed.
        if (got <= 0) {
            *reason = got < 0 ? QString::fromLocal8Bit(zip_file_strerror(file_.get()))
                              : QStringLiteral("the data is cut off");
            piece->clear();
            return false;
        }
        piece->resize(int(got));
        // atEnd() turns true once every listed packed byte has been handed out.
        left_ -= quint64(got);
        return true;
    }

private:
    ZipFile file_;
    quint64 left_;
};

// Empty when `path` names a regular file that opens for reading, else why
// not. Nothing is opened before the kind of file is known: a FIFO would
// wait for a writer, and a device never ends.
QString unreadableReason(const QString& path)
{
    QString reason;
    // For a directory, the system's own wording for EISDIR replaces the reason regularfile gives.
    if (!regularfile::check(path, &reason))
        return QFileInfo(path).isDir() ? messagetext::systemReason(EISDIR) : reason;
    // O_NONBLOCK keeps the open from waiting; only whether it succeeds matters, so the descriptor
    // is closed at once.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return messagetext::systemReason(errno);
    ::close(fd);
    return QString();
}

}  // namespace

SkinArchiveFile::~SkinArchiveFile()
{
    if (zip_)
        zip_discard(zip_);
}

bool SkinArchiveFile::open(const QString& path)
{
    // Set first: entryError() names it in every message about an entry.
    path_ = path;
    // libzip's own words for a file it cannot open lose the system's
    // reason, so the file is tried first as any reader would.
    const QString reason = unreadableReason(path);
    if (!reason.isEmpty()) {
        error_ = QStringLiteral("Cannot open %1: %2").arg(messagetext::quoted(path), reason);
        return false;
    }
    int code = 0;
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    // Checked only when QFile opened the file; otherwise zip_open() below fails with its own
    // reason.
    if (opened && file.size() > sizeLimit) {
        error_ = QStringLiteral("Cannot open %1: it is larger than %2 bytes")
                     .arg(messagetext::quoted(path))
                     .arg(sizeLimit);
        return false;
    }
    // Up to wholeReadLimit the archive is read into data_ and libzip reads from that buffer; a
    // larger one libzip reads from the file.
    if (opened && file.size() <= wholeReadLimit) {
        // Read from a file, libzip seeks and reads a block again for every
        // entry; a skin archive read whole in one go takes a third of that.
        data_ = file.readAll();
        // A short read is a failure, worded with QFile's reason.
        if (data_.size() != file.size()) {
            error_ = QStringLiteral("Cannot open %1: %2")
                         .arg(messagetext::quoted(path), file.errorString());
            return false;
        }
        file.close();
        // head_ keeps the first eight bytes for whoever has to tell what kind of file would not
        // open.
        head_ = data_.left(8);
        zip_error_t error;
        zip_error_init(&error);
        // The last argument 0 leaves the buffer owned by data_, which must live as long as zip_.
        zip_source_t* source =
            zip_source_buffer_create(data_.constData(), zip_uint64_t(data_.size()), 0, &error);
        if (source) {
            zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            // On success the archive owns the source; on failure it is freed here.
            if (!zip_)
                zip_source_free(source);
        }
        // Stays 0 when nothing failed; it is used below only when zip_ is null.
        code = zip_error_code_zip(&error);
        zip_error_fini(&error);
    } else {
        if (opened)
            head_ = file.read(8);
        file.close();
        // libzip opens the file by itself here and reports through its own error code.
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    }
    if (!zip_) {
        error_ =
            QStringLiteral("Cannot open %1: %2").arg(messagetext::quoted(path), libzipReason(code));
        return false;
    }
    // Each entry's details are read once here; the read functions work from entries_.
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // ZIP_FL_ENC_GUESS has libzip guess the name's encoding and hand it back as UTF-8; one
        // entry that cannot be read fails the whole open.
        if (zip_stat_index(zip_, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &stat) < 0) {
            error_ = QStringLiteral("Cannot open %1: %2")
                         .arg(messagetext::quoted(path), archiveReason(zip_));
            return false;
        }
        Entry entry;
        entry.index = int(i);
        entry.name = QString::fromUtf8(stat.name);
        // An entry is a directory only by its trailing slash.
        entry.directory = entry.name.endsWith('/');
        // Encrypted only when libzip reports the encryption field valid and naming a method.
        entry.encrypted =
            (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        // read() and readAsGame() choose their path by this method.
        entry.method = stat.comp_method;
        entry.size = stat.size;
        entry.compressedSize = stat.comp_size;
        entry.modifiedSecs = qint64(stat.mtime);
        // The CRC-32 that the unpacked bytes are checked against in readStoredBytes() and
        // readLzma().
        entry.crc = stat.crc;
        entries_.append(entry);
    }
    return true;
}

QString SkinArchiveFile::entryError(int index, const QString& reason) const
{
    // value() gives an empty name for an index out of range, as read() passes on for a missing
    // entry.
    return QStringLiteral("Cannot read %1 in %2: %3")
        .arg(messagetext::quoted(entries_.value(index).name), messagetext::quoted(path_), reason);
}

bool SkinArchiveFile::read(int index, QByteArray* bytes, QString* error, qint64 limit,
                           Failure* failure) const
{
    // A null `failure` is allowed; the result then goes to a local.
    Failure ignored = Failure::None;
    if (!failure)
        failure = &ignored;
    *failure = Failure::Other;
    // Cleared first so that the early failures below leave *bytes empty.
    bytes->clear();
    if (!zip_ || index < 0 || index >= entries_.size()) {
        *error = entryError(index, QStringLiteral("no such entry"));
        return false;
    }
    const Entry& entry = entries_.at(index);
    // A QByteArray holds at most int-max bytes, so the limit can be no larger.
    limit = std::min(limit, qint64(std::numeric_limits<int>::max()));
    // The stored size is checked too: those bytes are read whole first.
    if (entry.size > quint64(limit) || entry.compressedSize > quint64(limit)) {
        *failure = Failure::TooLarge;
        *error = entryError(index, QStringLiteral("it is larger than %1 bytes").arg(limit));
        return false;
    }
    bool ok = false;
    // Store and deflate are read by this code, LZMA through liblzma here, other unencrypted
    // methods libzip supports through libzip, and the rest are refused as Unsupported.
    if (!entry.encrypted && (entry.method == ZIP_CM_STORE || entry.method == ZIP_CM_DEFLATE))
        ok = readStoredBytes(entry, bytes, error, failure);
    else if (!entry.encrypted && entry.method == ZIP_CM_LZMA)
        ok = readLzma(entry, bytes, error, failure);
    else if (entry.encrypted || !zip_compression_method_supported(entry.method, 0)) {
        *failure = Failure::Unsupported;
        *error = entryError(
            index, libzipReason(entry.encrypted ? ZIP_ER_ENCRNOTSUPP : ZIP_ER_COMPNOTSUPP));
    } else {
        ok = readThroughLibzip(entry, bytes, error, failure);
    }
    if (ok)
        *failure = Failure::None;
    return ok;
}

bool SkinArchiveFile::readThroughLibzip(const Entry& entry, QByteArray* bytes, QString* error,
                                        Failure* failure) const
{
    const int index = entry.index;
    // Flag 0: libzip unpacks the entry, reporting bad data or a CRC mismatch as errors.
    ZipFile file(zip_fopen_index(zip_, zip_uint64_t(index), 0));
    if (!file) {
        *error = entryError(index, archiveReason(zip_));
        return false;
    }
    // One read of the listed size; anything less fails.
    bytes->resize(int(entry.size));
    const zip_int64_t got = zip_fread(file.get(), bytes->data(), entry.size);
    if (got != zip_int64_t(entry.size)) {
        *error = entryError(index, got < 0 ? QString::fromLocal8Bit(zip_file_strerror(file.get()))
                                           : QStringLiteral("the data is cut off"));
        const int code = zip_error_code_zip(zip_file_get_error(file.get()));
        // A short read, bad data or a CRC mismatch is Corrupt; any other libzip error stays Other.
        if (got >= 0 || code == ZIP_ER_COMPRESSED_DATA || code == ZIP_ER_CRC)
            *failure = Failure::Corrupt;
        bytes->clear();
        return false;
    }
    return true;
}

bool SkinArchiveFile::readPacked(const Entry& entry, QByteArray* raw, QString* error) const
{
    // The whole packed entry in one read; callers unpack it themselves.
    ZipFile file(zip_fopen_index(zip_, zip_uint64_t(entry.index), ZIP_FL_COMPRESSED));
    if (!file) {
        *error = entryError(entry.index, archiveReason(zip_));
        return false;
    }
    raw->resize(int(entry.compressedSize));
    const zip_int64_t got = zip_fread(file.get(), raw->data(), entry.compressedSize);
    if (got != zip_int64_t(entry.compressedSize)) {
        *error =
            entryError(entry.index, got < 0 ? QString::fromLocal8Bit(zip_file_strerror(file.get()))
                                            : QStringLiteral("the data is cut off"));
        return false;
    }
    return true;
}

bool SkinArchiveFile::readStoredBytes(const Entry& entry, QByteArray* bytes, QString* error,
                                      Failure* failure) const
{
    const int index = entry.index;
    const auto refuse = [&](const QString& reason) {
        *failure = Failure::Corrupt;
        *error = entryError(index, reason);
        bytes->clear();
        return false;
    };
    const bool stored = entry.method == ZIP_CM_STORE;
    // A stored entry must be as long packed as unpacked.
    if (stored && entry.compressedSize != entry.size)
        return refuse(libzipReason(ZIP_ER_INCONS));
    // The packed bytes and the inflater's state (87 KB) are kept per thread
    // from one archive to the next: made anew for each archive, they move
    // the heap's top so that the memory of a whole archive is returned to
    // the system and faulted in again at the next, which cost seven times
    // the reading itself.
    static thread_local QByteArray packed;
    // Stored bytes are the data, so they are read straight into *bytes; deflated ones go to the
    // per-thread buffer.
    QByteArray& raw = stored ? *bytes : packed;
    if (!readPacked(entry, &raw, error)) {
        bytes->clear();
        return false;
    }
    quint32 crc = 0;
    if (stored) {
        // CRC-32 in its reflected gzip form, the same sum ZIP records.
        crc = crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(bytes->constData()),
                              quint64(bytes->size()));
    } else {
        static thread_local std::unique_ptr<inflate_state> inflater(new inflate_state);
        inflate_state* state = inflater.get();
        bytes->resize(int(entry.size));
        // Reset for every entry, since the state is shared on this thread.
        isal_inflate_init(state);
        state->next_in = reinterpret_cast<uint8_t*>(raw.data());
        state->avail_in = uint32_t(raw.size());
        state->next_out = reinterpret_cast<uint8_t*>(bytes->data());
        state->avail_out = uint32_t(bytes->size());
        state->crc_flag = ISAL_GZIP_NO_HDR;  // no header to read, the CRC-32 summed
        // Data that will not fit the listed size fails the inflate, and data that falls short
        // fails the total_out test: 999 bytes for a listed 1000 is refused.
        if (isal_inflate_stateless(state) != ISAL_DECOMP_OK || state->total_out != entry.size)
            return refuse(libzipReason(ZIP_ER_COMPRESSED_DATA));
        crc = state->crc;
    }
    if (crc != entry.crc)
        return refuse(libzipReason(ZIP_ER_CRC));
    return true;
}

bool SkinArchiveFile::readLzma(const Entry& entry, QByteArray* bytes, QString* error,
                               Failure* failure) const
{
    const auto refuse = [&](const QString& reason) {
        *failure = Failure::Corrupt;
        *error = entryError(entry.index, reason);
        bytes->clear();
        return false;
    };
    QByteArray raw;
    if (!readPacked(entry, &raw, error))
        return false;
    // Two bytes of the packer's version, two of the properties' size, the
    // properties, then the raw LZMA data.
    const auto* in = reinterpret_cast<const uint8_t*>(raw.constData());
    // The properties' size is little-endian in bytes 2 and 3; -1 when fewer than four bytes
    // arrived.
    const int propertiesSize = raw.size() >= 4 ? in[2] | in[3] << 8 : -1;
    lzma_filter filter{LZMA_FILTER_LZMA1, nullptr};
    // Only LZMA1's five property bytes are accepted, and they must all be present.
    if (propertiesSize != 5 || raw.size() < 4 + propertiesSize
        || lzma_properties_decode(&filter, nullptr, in + 4, size_t(propertiesSize)) != LZMA_OK)
        return refuse(libzipReason(ZIP_ER_COMPRESSED_DATA));
    // The filter list ends with LZMA_VLI_UNKNOWN.
    lzma_filter filters[] = {filter, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret started = lzma_raw_decoder(&stream, filters);
    // lzma_properties_decode allocated these options; they are released once lzma_raw_decoder has
    // run, whether or not it succeeded.
    free(filter.options);
    if (started != LZMA_OK)
        return refuse(libzipReason(ZIP_ER_MEMORY));
    bytes->resize(int(entry.size));
    // Input starts after the four fixed bytes and the five property bytes.
    stream.next_in = in + 4 + propertiesSize;
    stream.avail_in = size_t(raw.size() - 4 - propertiesSize);
    stream.next_out = reinterpret_cast<uint8_t*>(bytes->data());
    stream.avail_out = size_t(bytes->size());
    lzma_ret ret = LZMA_OK;
    // The data may or may not end in an end marker: the listed size ends it.
    while (ret == LZMA_OK && stream.avail_out > 0 && stream.avail_in > 0)
        ret = lzma_code(&stream, LZMA_RUN);
    // When input runs out before the output is full, one LZMA_FINISH call follows.
    if (ret == LZMA_OK && stream.avail_out > 0)
        ret = lzma_code(&stream, LZMA_FINISH);
    // Read before lzma_end() frees the stream.
    const quint64 total = stream.total_out;
    lzma_end(&stream);
    // Only the listed size counts: 999 bytes for a listed 1000 is refused.
    if ((ret != LZMA_OK && ret != LZMA_STREAM_END) || total != entry.size)
        return refuse(libzipReason(ZIP_ER_COMPRESSED_DATA));
    const quint32 crc = crc32_gzip_refl(
        0, reinterpret_cast<const unsigned char*>(bytes->constData()), quint64(bytes->size()));
    if (crc != entry.crc)
        return refuse(libzipReason(ZIP_ER_CRC));
    return true;
}

// Hands the entry's bytes to `sink` one piece at a time instead of holding them whole; no size
// limit applies, and for store, deflate and LZMA no CRC is compared.
bool SkinArchiveFile::readAsGame(int index, const Sink& sink, QString* error,
                                 Failure* failure) const
{
    Failure ignored = Failure::None;
    if (!failure)
        failure = &ignored;
    *failure = Failure::Other;
    if (!zip_ || index < 0 || index >= entries_.size()) {
        *error = entryError(index, QStringLiteral("no such entry"));
        return false;
    }
    const Entry& entry = entries_.at(index);
    bool ok = false;
    // Store, deflate and LZMA are always read here; any other method only when libzip supports it.
    if (entry.encrypted
        || (entry.method != ZIP_CM_STORE && entry.method != ZIP_CM_DEFLATE
            && entry.method != ZIP_CM_LZMA && !zip_compression_method_supported(entry.method, 0))) {
        *failure = Failure::Unsupported;
        *error = entryError(
            index, libzipReason(entry.encrypted ? ZIP_ER_ENCRNOTSUPP : ZIP_ER_COMPNOTSUPP));
    } else if (entry.size == 0) {
        ok = true;  // nothing to unpack: the game reads nothing either
    } else if (entry.method == ZIP_CM_DEFLATE) {
        ok = inflateAsGame(entry, sink, error, failure);
    } else if (entry.method == ZIP_CM_LZMA) {
        ok = unpackLzmaAsGame(entry, sink, error, failure);
    } else {
        // Store, and the other methods libzip supports.
        ok = copyAsGame(entry, sink, error, failure, entry.method == ZIP_CM_STORE);
    }
    if (ok)
        *failure = Failure::None;
    return ok;
}

bool SkinArchiveFile::inflateAsGame(const Entry& entry, const Sink& sink, QString* error,
                                    Failure* failure) const
{
    const auto refuse = [&](Failure why, const QString& reason) {
        *failure = why;
        *error = entryError(entry.index, reason);
        return false;
    };
    PackedPieces packed(zip_, entry.index, entry.compressedSize);
    // Failing to open the entry is Other, not Corrupt.
    if (!packed.opened())
        return refuse(Failure::Other, archiveReason(zip_));
    // Kept per thread for the reason readStoredBytes() gives.
    static thread_local std::unique_ptr<inflate_state> inflater(new inflate_state);
    // One output piece of pieceSize bytes, reused from entry to entry on this thread.
    static thread_local QByteArray out(pieceSize, Qt::Uninitialized);
    inflate_state* state = inflater.get();
    isal_inflate_init(state);  // raw deflate: nothing summed, as the game sums nothing
    QByteArray piece;
    QString reason;
    quint64 left = entry.size;
    while (left > 0) {
        // New input only once the last piece is used up.
        if (state->avail_in == 0 && !packed.atEnd()) {
            if (!packed.next(&piece, &reason))
                return refuse(Failure::Other, reason);
            state->next_in = reinterpret_cast<uint8_t*>(piece.data());
            state->avail_in = uint32_t(piece.size());
        }
        // Kept to tell whether this round consumed any input.
        const uint32_t inBefore = state->avail_in;
        state->next_out = reinterpret_cast<uint8_t*>(out.data());
        // Capped at what is left, so the sink never gets more than the listed size: with 10 bytes
        // left, at most 10 are asked for.
        state->avail_out = uint32_t(std::min<quint64>(left, quint64(out.size())));
        const int result = isal_inflate(state);
        const qint64 produced = reinterpret_cast<char*>(state->next_out) - out.data();
        left -= quint64(produced);
        // A sink that returns false wants no more; the read then ends as a success.
        if (produced > 0 && !sink(out.constData(), produced))
            return true;
        // The bytes before the damage reach the sink before the entry is refused.
        if (result < 0)
            return refuse(Failure::Corrupt, libzipReason(ZIP_ER_COMPRESSED_DATA));
        if (left == 0)
            break;
        // The stream ends, or its packed bytes do, before the listed size:
        // the game runs out of data there.
        const bool stuck = produced == 0 && state->avail_in == inBefore;
        if (state->block_state == ISAL_BLOCK_FINISH || (stuck && packed.atEnd()))
            return refuse(Failure::Corrupt, libzipReason(ZIP_ER_COMPRESSED_DATA));
    }
    return true;
}

bool SkinArchiveFile::unpackLzmaAsGame(const Entry& entry, const Sink& sink, QString* error,
                                       Failure* failure) const
{
    const auto refuse = [&](Failure why, const QString& reason) {
        *failure = why;
        *error = entryError(entry.index, reason);
        return false;
    };
    PackedPieces packed(zip_, entry.index, entry.compressedSize);
    if (!packed.opened())
        return refuse(Failure::Other, archiveReason(zip_));
    // Two bytes of the packer's version, two of the properties' size, the
    // five bytes of the properties, then the raw LZMA data.
    QByteArray piece, header;
    QString reason;
    // The nine header bytes may span pieces, so pieces are gathered until there are nine or no
    // more.
    while (header.size() < 9 && !packed.atEnd()) {
        if (!packed.next(&piece, &reason))
            return refuse(Failure::Other, reason);
        header += piece;
    }
    const auto* in = reinterpret_cast<const uint8_t*>(header.constData());
    lzma_filter filter{LZMA_FILTER_LZMA1, nullptr};
    // The same rule as readLzma(): exactly five property bytes.
    if (header.size() < 9 || (in[2] | in[3] << 8) != 5
        || lzma_properties_decode(&filter, nullptr, in + 4, 5) != LZMA_OK)
        return refuse(Failure::Corrupt, libzipReason(ZIP_ER_COMPRESSED_DATA));
    lzma_filter filters[] = {filter, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret started = lzma_raw_decoder(&stream, filters);
    free(filter.options);
    if (started != LZMA_OK)
        return refuse(Failure::Other, libzipReason(ZIP_ER_MEMORY));
    // lzma_end() runs on every return from here on.
    std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> ender(&stream, lzma_end);
    // What came after the header in the gathered pieces is the first input.
    piece = header.mid(9);
    stream.next_in = reinterpret_cast<const uint8_t*>(piece.constData());
    stream.avail_in = size_t(piece.size());
    // At most pieceSize bytes, fewer for a smaller entry.
    QByteArray out(int(std::min<quint64>(entry.size, pieceSize)), Qt::Uninitialized);
    quint64 left = entry.size;
    while (left > 0) {
        if (stream.avail_in == 0 && !packed.atEnd()) {
            if (!packed.next(&piece, &reason))
                return refuse(Failure::Other, reason);
            stream.next_in = reinterpret_cast<const uint8_t*>(piece.constData());
            stream.avail_in = size_t(piece.size());
        }
        stream.next_out = reinterpret_cast<uint8_t*>(out.data());
        stream.avail_out = size_t(std::min<quint64>(left, quint64(out.size())));
        // The data may or may not end in an end marker: the listed size
        // ends it.
        const lzma_ret result =
            lzma_code(&stream, stream.avail_in == 0 && packed.atEnd() ? LZMA_FINISH : LZMA_RUN);
        const qint64 produced = reinterpret_cast<char*>(stream.next_out) - out.data();
        left -= quint64(produced);
        // As in inflateAsGame(), a sink returning false ends the read as a success.
        if (produced > 0 && !sink(out.constData(), produced))
            return true;
        if (left == 0)
            break;
        // LZMA_STREAM_END before the listed size, a decoder error, or no output with all input
        // given all end it as Corrupt.
        if (result != LZMA_OK || (produced == 0 && stream.avail_in == 0 && packed.atEnd()))
            return refuse(Failure::Corrupt, libzipReason(ZIP_ER_COMPRESSED_DATA));
    }
    return true;
}

bool SkinArchiveFile::copyAsGame(const Entry& entry, const Sink& sink, QString* error,
                                 Failure* failure, bool stored) const
{
    const auto refuse = [&](Failure why, const QString& reason) {
        *failure = why;
        *error = entryError(entry.index, reason);
        return false;
    };
    // Stored bytes are the data; any other method libzip unpacks.
    if (stored && entry.size > entry.compressedSize)
        return refuse(Failure::Corrupt, libzipReason(ZIP_ER_INCONS));
    ZipFile file(zip_fopen_index(zip_, zip_uint64_t(entry.index), stored ? ZIP_FL_COMPRESSED : 0));
    if (!file)
        return refuse(Failure::Other, archiveReason(zip_));
    // One piece buffer of at most pieceSize bytes, made per call.
    QByteArray out(int(std::min<quint64>(entry.size, pieceSize)), Qt::Uninitialized);
    quint64 left = entry.size;
    while (left > 0) {
        const zip_int64_t got =
            zip_fread(file.get(), out.data(), std::min<quint64>(left, quint64(out.size())));
        if (got <= 0) {
            const int code = zip_error_code_zip(zip_file_get_error(file.get()));
            // Zero bytes before the listed size is reached means the data is cut off.
            const bool corrupt = got == 0 || code == ZIP_ER_COMPRESSED_DATA || code == ZIP_ER_CRC;
            return refuse(corrupt ? Failure::Corrupt : Failure::Other,
                          got < 0 ? QString::fromLocal8Bit(zip_file_strerror(file.get()))
                                  : QStringLiteral("the data is cut off"));
        }
        left -= quint64(got);
        // A sink returning false stops the copy as a success.
        if (!sink(out.constData(), got))
            return true;
    }
    return true;
}

bool SkinArchiveFile::extract(int index, const QString& targetPath, QString* error) const
{
    if (!zip_ || index < 0 || index >= entries_.size()) {
        *error = entryError(index, QStringLiteral("no such entry"));
        return false;
    }
    // Flag 0: libzip unpacks and checks the entry as it reads.
    ZipFile file(zip_fopen_index(zip_, zip_uint64_t(index), 0));
    if (!file) {
        *error = entryError(index, archiveReason(zip_));
        return false;
    }
    // QSaveFile writes to a temporary file and replaces targetPath only at commit().
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly)) {
        *error = messagetext::cannotWrite(targetPath, target.errorString());
        return false;
    }
    // Copied 1 MiB at a time until zip_fread returns 0.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    quint64 total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()));
        if (got < 0) {
            *error = entryError(index, QString::fromLocal8Bit(zip_file_strerror(file.get())));
            return false;  // QSaveFile drops what it wrote
        }
        if (got == 0)
            break;
        total += quint64(got);
        if (target.write(buffer.constData(), got) != got) {
            *error = messagetext::cannotWrite(targetPath, target.errorString());
            return false;
        }
    }
    // Reading stopped early: fewer bytes than listed are refused and never committed.
    if (total != entries_.at(index).size) {
        *error = entryError(index, QStringLiteral("the data is cut off"));
        return false;
    }
    // A buffered last write can fail only at flush; commit() alone may miss it.
    if (!target.flush() || !target.commit()) {
        *error = messagetext::cannotWrite(targetPath, target.errorString());
        return false;
    }
    return true;
}
