// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/fuzzsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtGlobal>

#include <sanitizer/common_interface_defs.h>

#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace fuzzsupport {

namespace {

void report(const QString& message)
{
    __sanitizer_report_error_summary(qPrintable(message));
}

}  // namespace

void fail(const QString& what)
{
    report(QStringLiteral("*** property broken: ") + what);
    std::abort();
}

void silenceQtWarnings()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg)
            report(message);
    });
}

QString scratchFolder()
{
    static QTemporaryDir dir;
    FUZZ_REQUIRE(dir.isValid(),
                 QStringLiteral("cannot make a scratch folder: ") + dir.errorString());
    return dir.path();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    FUZZ_REQUIRE(file.open(QIODevice::ReadOnly), QStringLiteral("cannot read ") + path);
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                     && file.write(bytes) == bytes.size() && file.flush(),
                 QStringLiteral("cannot write ") + path);
}

bool tooCostly(const uint8_t* data, size_t size)
{
    constexpr quint64 maxPixels = 1u << 14;
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    // Two 32-bit sizes multiply without overflow in 64 bits.
    const quint64 pixels =
        quint64(qFromBigEndian<quint32>(data + 16)) * qFromBigEndian<quint32>(data + 20);
    return pixels > maxPixels && pixels <= quint64(INT_MAX) / 4;
}

QByteArray withMendedCrcs(QByteArray bytes)
{
    qint64 pos = 8;
    while (pos + 12 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + pos);
        if (length > quint64(bytes.size() - pos - 12))
            break;
        const auto* typed = reinterpret_cast<const Bytef*>(bytes.constData() + pos + 4);
        const quint32 crc = quint32(crc32(crc32(0L, Z_NULL, 0), typed, uInt(length + 4)));
        qToBigEndian(crc, bytes.data() + pos + 8 + length);
        pos += 12 + qint64(length);
    }
    return bytes;
}

int checkPngInput(const uint8_t* data, size_t size, void (*check)(const QByteArray&))
{
    if (tooCostly(data, size))
        return -1;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    check(bytes);
    const QByteArray mended = withMendedCrcs(bytes);
    if (mended != bytes)
        check(mended);
    return 0;
}

}  // namespace fuzzsupport

// Freed memory is held back from reuse while it fits into this quarantine:
// the inputs here free a few kilobytes each, so 16 MB still spans thousands
// of runs, while the default 256 MB doubles the time per run in page faults
// and makes each fuzzer hold that much memory on a shared machine. Settings
// in ASAN_OPTIONS still come first. The record of dynamic TLS is off for the
// reason ./dev gives at its sanitizer run: it can crash the leak check.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16:intercept_tls_get_addr=0";
}
