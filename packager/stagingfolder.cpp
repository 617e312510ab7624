// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/stagingfolder.h"

#include "packager/nativepath.h"
#include "skin/messagetext.h"

#include <QFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

QString reasonOf(const std::error_code& code)
{
    return QString::fromLocal8Bit(code.message().c_str());
}

}  // namespace

bool StagingFolder::clear(const QString& path, QString* reason)
{
    const fs::path folder = nativepath::from(path);
    std::error_code code;
    // symlink_status: the link itself, not what it points to.
    const fs::file_status status = fs::symlink_status(folder, code);
    if (status.type() == fs::file_type::not_found)
        return true;
    if (status.type() == fs::file_type::regular) {
        *reason = QStringLiteral("it is a file, not a folder");
        return false;
    }
    // remove_all removes a link as a link, here and at every level below.
    fs::remove_all(folder, code);
    if (code) {
        *reason = reasonOf(code);
        return false;
    }
    return true;
}

bool StagingFolder::makeFolder(const QString& path, QString* error)
{
    std::error_code code;
    if (fs::create_directory(nativepath::from(path), code))
        return true;
    // No error but no folder made: something already has that name.
    *error = messagetext::cannotCreateFolder(path, code ? reasonOf(code)
                                                        : messagetext::systemReason(EEXIST));
    return false;
}
