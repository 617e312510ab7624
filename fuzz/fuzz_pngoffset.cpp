// SPDX-License-Identifier: GPL-3.0-or-later
// The grAb writer, held to what the engines read: walking the file by its
// chunk lengths, the last grAb before the first IDAT must hold the requested
// offsets, and nothing from the first IDAT on may move or change. Every
// other chunk before it stays as it was, and a file that is not written, for
// whatever reason, keeps its bytes.
//
// Input: bytes 0-3 and 4-7 are the x and y offsets (big-endian), byte 8 the
// mode, byte 9 a file size limit, the rest the PNG: its bytes as they are,
// or (mode bit 2) a script of chunks written after a PNG signature and IHDR.
// Mode bits 0-1 choose how the file is met: in place, with writes failing
// past a size limit, missing, or a folder in its place.

#include "fuzz/fuzzsupport.h"
#include "packager/pngoffset.h"

#include <QFile>
#include <QtEndian>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

const QByteArray signature("\x89PNG\r\n\x1a\n", 8);

quint32 bigEndian(const QByteArray& bytes, qint64 pos)
{
    return qFromBigEndian<quint32>(bytes.constData() + pos);
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data, bool goodCrc = true)
{
    appendBigEndian(out, quint32(data.size()));
    const int typeAt = out.size();
    out.append(type, 4).append(data);
    const quint32 crc = quint32(crc32(crc32(0L, Z_NULL, 0),
                                      reinterpret_cast<const Bytef*>(out.constData() + typeAt),
                                      uInt(out.size() - typeAt)));
    appendBigEndian(out, goodCrc ? crc : crc ^ 1);
}

QByteArray offsetData(qint32 x, qint32 y)
{
    QByteArray data;
    appendBigEndian(data, quint32(x));
    appendBigEndian(data, quint32(y));
    return data;
}

QByteArray grabChunk(qint32 x, qint32 y)
{
    QByteArray chunk;
    appendChunk(chunk, "grAb", offsetData(x, y));
    return chunk;
}

bool looksLikePng(const QByteArray& png)
{
    return png.size() >= 33 && png.startsWith(signature) && bigEndian(png, 8) == 13
           && std::memcmp(png.constData() + 12, "IHDR", 4) == 0;
}

using Bytes = std::string_view;

Bytes view(const QByteArray& bytes, qint64 from = 0, qint64 length = -1)
{
    return Bytes(bytes.constData() + from, size_t(length < 0 ? bytes.size() - from : length));
}

// The chunks an engine meets before the first IDAT, each whole, and where
// its walk stops: at the first IDAT, or at a chunk whose length does not fit.
struct Walk {
    std::vector<Bytes> chunks;
    qint64 stop = 8;

    std::vector<Bytes> ofType(Bytes type, bool wanted) const
    {
        std::vector<Bytes> out;
        for (Bytes c : chunks)
            if ((c.substr(4, 4) == type) == wanted)
                out.push_back(c);
        return out;
    }
};

Walk walk(const QByteArray& png)
{
    Walk w;
    qint64 pos = 8;
    while (pos + 8 <= png.size()) {
        const quint32 length = bigEndian(png, pos);
        if (view(png, pos + 4, 4) == "IDAT")
            break;
        const qint64 end = pos + 12 + qint64(length);
        if (length > 0x7fffffffu || end > png.size())
            break;
        w.chunks.push_back(view(png, pos, end - pos));
        pos = end;
    }
    w.stop = pos;
    return w;
}

// Reads a chunk script: each step is one byte saying what comes next (low
// three bits) and whether its CRC is broken (bit 3), followed by the bytes
// that step takes.
class Script {
public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    QByteArray bytes(size_t n)
    {
        QByteArray out(int(n), '\0');
        for (char& c : out)
            c = char(byte());
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

QByteArray fromScript(Script s, qint32 x, qint32 y)
{
    QByteArray png = signature;
    appendChunk(png, "IHDR", offsetData(1, 1) + QByteArray("\x08\x06\0\0\0", 5));
    while (!s.atEnd()) {
        const uint8_t step = s.byte();
        const bool goodCrc = !(step & 8);
        switch (step & 7) {
        case 0: appendChunk(png, "grAb", offsetData(x, y), goodCrc); break;
        case 1: appendChunk(png, "grAb", s.bytes(8), goodCrc); break;
        case 2: appendChunk(png, "grAb", s.bytes(s.byte()), goodCrc); break;
        case 3: appendChunk(png, "IDAT", s.bytes(s.byte()), goodCrc); break;
        case 4: appendChunk(png, "IEND", QByteArray(), goodCrc); break;
        case 5: appendChunk(png, "tEXt", QByteArray("grAb\0", 5) + grabChunk(x, y), goodCrc); break;
        case 6: {
            const QByteArray type = s.bytes(4);
            appendChunk(png, type.constData(), s.bytes(s.byte()), goodCrc);
            break;
        }
        default:  // a length that the rest of the file may not hold
            appendBigEndian(png, quint32(s.byte()) << (8 * (s.byte() % 4)));
            png.append(s.bytes(4));
            break;
        }
    }
    return png;
}

// Checks apply() against the walk; returns the expected file content.
QByteArray checkApply(const QByteArray& png, qint32 x, qint32 y, const PngOffset::Edit& edit)
{
    using Status = PngOffset::Status;
    const auto offsets = [=] { return QStringLiteral(" (offsets %1, %2)").arg(x).arg(y); };
    if (!looksLikePng(png)) {
        FUZZ_REQUIRE(edit.status == Status::NotPng, "no PNG header, yet not NotPng" + offsets());
        return png;
    }
    FUZZ_REQUIRE(edit.status != Status::NotPng, "a PNG header, yet NotPng" + offsets());

    const QByteArray wantedBytes = grabChunk(x, y);
    const Bytes wanted = view(wantedBytes);
    const auto isWanted = [wanted](Bytes c) { return c == wanted; };
    const Walk before = walk(png);
    const std::vector<Bytes> grabs = before.ofType("grAb", true);
    const bool inPlace =
        grabs.empty() ? (x == 0 && y == 0) : std::all_of(grabs.begin(), grabs.end(), isWanted);
    if (edit.status == Status::Unchanged) {
        FUZZ_REQUIRE(inPlace, "Unchanged, yet the offsets are not in place" + offsets());
        return png;
    }
    FUZZ_REQUIRE(!inPlace, "Changed, yet the offsets were already in place" + offsets());

    const QByteArray& out = edit.bytes;
    const Walk after = walk(out);
    const std::vector<Bytes> newGrabs = after.ofType("grAb", true);
    FUZZ_REQUIRE(out.size() >= 33 && view(out, 0, 33) == view(png, 0, 33),
                 "signature or IHDR changed" + offsets());
    FUZZ_REQUIRE(view(out, after.stop) == view(png, before.stop),
                 "the bytes from the first IDAT on changed" + offsets());
    FUZZ_REQUIRE(after.ofType("grAb", false) == before.ofType("grAb", false),
                 "a chunk other than grAb changed" + offsets());
    FUZZ_REQUIRE(!newGrabs.empty() && newGrabs.back() == wanted,
                 "the last grAb before IDAT does not hold the offsets" + offsets());
    FUZZ_REQUIRE(std::all_of(newGrabs.begin(), newGrabs.end(), isWanted),
                 "a grAb before IDAT still holds other offsets" + offsets());
    FUZZ_REQUIRE(newGrabs.size() == std::max<size_t>(1, grabs.size()),
                 "grAb chunks added or lost" + offsets());
    FUZZ_REQUIRE(!grabs.empty() || (after.chunks.size() > 1 && after.chunks[1] == wanted),
                 "a new grAb is not right after IHDR" + offsets());
    FUZZ_REQUIRE(PngOffset::apply(out, x, y).status == Status::Unchanged,
                 "applying the same offsets twice changes the file again" + offsets());
    return out;
}

enum class FileCase { InPlace, WriteFails, Missing, Folder };

// The names in `folder` other than `allowed`, space-separated.
QString othersIn(const QByteArray& folder, const char* allowed)
{
    QString others;
    DIR* dir = opendir(folder.constData());
    FUZZ_REQUIRE(dir, "cannot list " + QFile::decodeName(folder));
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") && std::strcmp(name, "..") && std::strcmp(name, allowed))
            others += QLatin1Char(' ') + QFile::decodeName(name);
    }
    closedir(dir);
    return others;
}

void checkSetInFile(const QByteArray& png, qint32 x, qint32 y, FileCase fileCase, uint8_t limitByte,
                    const QByteArray& expected)
{
    // Each run starts from the same folder with nothing in it.
    static const QString folder = fuzzsupport::scratchFolder();
    static const QString path = folder + QStringLiteral("/sprite.png");
    static const QByteArray nativeFolder = QFile::encodeName(folder);
    static const QByteArray nativePath = QFile::encodeName(path);
    if (unlink(nativePath.constData()) != 0)
        rmdir(nativePath.constData());
    if (fileCase == FileCase::Folder)
        FUZZ_REQUIRE(mkdir(nativePath.constData(), 0755) == 0, "cannot make " + path);
    else if (fileCase != FileCase::Missing)
        fuzzsupport::writeFile(path, png);

    // In the write-fails case any write reaching past the limit fails, as on
    // a full disk, instead of raising the signal that would end the process.
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    if (fileCase == FileCase::WriteFails) {
        rlimit limit = unlimited;
        limit.rlim_cur = rlim_t(qint64(expected.size()) * limitByte / 256);
        sigaction(SIGXFSZ, &ignore, &previous);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    QString error;
    const PngOffset::Result result = PngOffset::setInFile(path, x, y, &error);
    if (fileCase == FileCase::WriteFails) {
        setrlimit(RLIMIT_FSIZE, &unlimited);
        sigaction(SIGXFSZ, &previous, nullptr);
    }

    const bool changes = expected != png;
    const auto what = [=] {
        return QStringLiteral(" (file case %1, offsets %2, %3)").arg(int(fileCase)).arg(x).arg(y);
    };
    struct stat info {};
    const bool exists = stat(nativePath.constData(), &info) == 0;
    switch (fileCase) {
    case FileCase::InPlace:
        if (changes)
            FUZZ_REQUIRE(result == PngOffset::Result::Written,
                         "a file that needs the offsets is not written" + what());
        else if (looksLikePng(png))
            FUZZ_REQUIRE(result == PngOffset::Result::Unchanged,
                         "a file that holds the offsets is not Unchanged" + what());
        else
            FUZZ_REQUIRE(result == PngOffset::Result::Failed,
                         "a file that is not a PNG did not fail" + what());
        FUZZ_REQUIRE(fuzzsupport::readFile(path) == expected,
                     "the file does not hold what apply() gives" + what());
        break;
    case FileCase::WriteFails:
        if (changes)
            FUZZ_REQUIRE(result == PngOffset::Result::Failed,
                         "a write past the size limit did not fail" + what());
        FUZZ_REQUIRE(fuzzsupport::readFile(path) == png,
                     "a failed write changed the file" + what());
        break;
    case FileCase::Missing:
        FUZZ_REQUIRE(result == PngOffset::Result::Failed, "a missing file did not fail" + what());
        FUZZ_REQUIRE(!exists, "a missing file was created" + what());
        break;
    case FileCase::Folder:
        FUZZ_REQUIRE(result == PngOffset::Result::Failed, "a folder did not fail" + what());
        FUZZ_REQUIRE(exists && S_ISDIR(info.st_mode), "the folder was replaced" + what());
        break;
    }
    if (result == PngOffset::Result::Failed)
        FUZZ_REQUIRE(!error.isEmpty(), "a failure without a reason" + what());
    FUZZ_REQUIRE(othersIn(nativeFolder, "sprite.png").isEmpty(),
                 "files left beside the sprite:" + othersIn(nativeFolder, "sprite.png") + what());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::silenceQtWarnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t head[10] = {};
    std::memcpy(head, data, std::min(size, sizeof head));
    const qint32 x = qFromBigEndian<qint32>(head);
    const qint32 y = qFromBigEndian<qint32>(head + 4);
    const uint8_t mode = head[8];
    const uint8_t* body = data + std::min(size, sizeof head);
    const size_t bodySize = size - size_t(body - data);

    const QByteArray png = (mode & 4)
                               ? fromScript(Script(body, bodySize), x, y)
                               : QByteArray(reinterpret_cast<const char*>(body), int(bodySize));
    const QByteArray expected = checkApply(png, x, y, PngOffset::apply(png, x, y));
    checkSetInFile(png, x, y, FileCase(mode & 3), head[9], expected);
    return 0;
}
