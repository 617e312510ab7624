// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/wholefile.h"

#include <QSaveFile>

namespace wholefile {

namespace {

// A write the disk cuts short reports no error of its own; the next one
// fails and says why ("No space left on device"). Unbuffered, so that the
// failure is the system's and not a flush's, which Qt leaves without words.
bool writeAll(QSaveFile& file, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace

bool write(const QString& path, const QByteArray& bytes, QString* reason)
{
    // The explicit flush matters: QSaveFile::commit() does not notice when
    // the last buffered write fails.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, bytes)
        && file.flush() && file.commit())
        return true;
    *reason = file.errorString();
    return false;
}

}  // namespace wholefile
