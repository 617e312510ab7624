// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Opening a FIFO for reading waits for a writer, and a device such as
// /dev/zero never ends; every file the program reads is tested with this
// first, so that neither can stop the window or a tool.
namespace regularfile {

// True when `path` names a regular file (links followed). Otherwise false,
// with *reason (when given) the system's words ("No such file or
// directory") or messagetext::notRegularFile().
bool check(const QString& path, QString* reason = nullptr);

}  // namespace regularfile
