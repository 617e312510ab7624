// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/regularfile.h"

#include "skin/messagetext.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace regularfile {

bool check(const QString& path, QString* reason)
{
    struct stat info {};
    // stat follows links, so a link to a regular file passes; errno is read right after the
    // failing call.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (reason)
            *reason = messagetext::systemReason(errno);
        return false;
    }
    // A FIFO, a device or a folder ends here.
    if (!S_ISREG(info.st_mode)) {
        if (reason)
            *reason = messagetext::notRegularFile();
        return false;
    }
    return true;
}

}  // namespace regularfile
