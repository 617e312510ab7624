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
// Adds the entry or replaces its data, deflated at `level` (1 fastest, 9
// smallest, 0 libzip's default).
bool put(const QString& archive, const QString& entry, const QByteArray& data, int level = 0);
// Adds the entry with the packed data of `fromEntry` in `fromArchive`, as
// it is packed there: a large entry is deflated once, however often copied.
bool copy(const QString& archive, const QString& entry, const QString& fromArchive,
          const QString& fromEntry);

}  // namespace zipedit
