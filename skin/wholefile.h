// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Writing a whole file so that it is either complete or not there at all:
// the bytes go to a file beside it that takes its name only once every byte
// reached the disk. A full disk or a write cut short leaves what was there.
namespace wholefile {

// False with *reason (the system's words) when the file could not be
// written whole; the old file, if any, is then unchanged.
bool write(const QString& path, const QByteArray& bytes, QString* reason);

}  // namespace wholefile
