// SPDX-License-Identifier: GPL-3.0-or-later
// Changes a finished archive in place with libzip, for tests that need an
// archive broken in one way.
#pragma once

#include <QByteArray>
#include <QString>

namespace zipedit {

// Removes the entry; false when it is not there or the archive cannot be
// rewritten.
bool remove(const QString& archive, const QString& entry);
// Adds the entry or replaces its data.
bool put(const QString& archive, const QString& entry, const QByteArray& data);

}  // namespace zipedit
