// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/fuzzsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <sanitizer/common_interface_defs.h>

#include <cstdlib>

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

}  // namespace fuzzsupport

// Freed memory is held back from reuse while it fits into this quarantine:
// the inputs here free a few kilobytes each, so 16 MB still spans thousands
// of runs, while the default 256 MB doubles the time per run in page faults
// and makes each fuzzer hold that much memory on a shared machine. Settings
// in ASAN_OPTIONS still come first.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}
