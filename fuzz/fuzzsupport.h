// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// What the fuzz targets share: reporting a broken property so that libFuzzer
// keeps the input, and a folder of their own for the files they write.
namespace fuzzsupport {

// Prints what went wrong and aborts; libFuzzer saves the input as a crash.
// Messages go where the sanitizers report, which stays open when libFuzzer
// closes the target's stderr (-close_fd_mask=2, to keep libpng quiet).
[[noreturn]] void fail(const QString& what);

// Drops Qt's warnings (every broken input makes the image reader print one)
// and reports its fatal messages, a failed Q_ASSERT among them.
void silenceQtWarnings();

// A folder made once per process below the temporary folder ($TMPDIR) and
// removed when the process ends normally.
QString scratchFolder();

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace fuzzsupport

// Checks a property of the input; the message is only built when it fails.
#define FUZZ_REQUIRE(holds, message)                                                               \
    do {                                                                                           \
        if (!(holds))                                                                              \
            ::fuzzsupport::fail(message);                                                          \
    } while (false)
