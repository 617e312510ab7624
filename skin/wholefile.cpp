// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/wholefile.h"

#include <QSaveFile>

namespace wholefile {

bool write(const QString& path, const QByteArray& bytes, QString* reason)
{
    // The explicit flush matters: QSaveFile::commit() does not notice when
    // the last buffered write fails.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
        && file.commit())
        return true;
    *reason = file.errorString();
    return false;
}

}  // namespace wholefile
