// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: reporting a broken property so that libFuzzer
// keeps the input, a folder of their own for the files they write, and the
// handling of PNG inputs.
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
// Whether a PNG's header declares more pixels than a fuzz run should decode
// (past 16384 pixels), unless the reader refuses it before decoding anyway
// (past 2 GiB): decoding it would only cost memory and time, not reach
// other code.
bool tooCostly(const uint8_t* data, size_t size);
// The bytes with the CRC of every chunk that fits recomputed: nearly every
// mutation breaks a CRC, which the decoder refuses at once, so a mended
// second reading lets mutations reach the decoder and what comes after it.
QByteArray withMendedCrcs(QByteArray bytes);
void writeFile(const QString& path, const QByteArray& bytes);
// A sheet target's whole step: `check` on the input as it came, then on it
// with its CRCs mended when that changes it. Inputs too costly to decode
// are rejected (-1), so libFuzzer does not grow its corpus with them.
int checkPngInput(const uint8_t* data, size_t size, void (*check)(const QByteArray&));

}  // namespace fuzzsupport

// Checks a property of the input; the message is only built when it fails.
#define FUZZ_REQUIRE(holds, message)                                                               \
    do {                                                                                           \
        if (!(holds))                                                                              \
            ::fuzzsupport::fail(message);                                                          \
    } while (false)
