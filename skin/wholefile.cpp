// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/wholefile.h"

#include <QSaveFile>

namespace wholefile {

bool write(const QString& path, const QByteArray& bytes, QString* reason)
{
    // Unbuffered, so that every write reaches the system at once: a write
    // that a full disk cuts short comes back as a short count with no error,
    // and only writing the rest gives the system's reason for it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *reason = file.errorString();
        return false;
    }
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            *reason = file.errorString();
            return false;
        }
        done += written;
    }
    if (file.commit())
        return true;
    *reason = file.errorString();
    return false;
}

}  // namespace wholefile
