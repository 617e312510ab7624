// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/messagetext.h"

namespace messagetext {

// Adds no escaping: a path that holds a quote shows as it is, and skinjson's placeOf finds a path
// by this exact quoted ending.
QString quoted(const QString& path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

QString cannotCreateFolder(const QString& path)
{
    return QStringLiteral("Cannot create the folder %1.").arg(quoted(path));
}

QString cannotCreateFolder(const QString& path, const QString& reason)
{
    // The two-argument arg() fills both markers in one pass, so a '%2' inside the path is never
    // taken for the reason's marker.
    return QStringLiteral("Cannot create the folder %1: %2.").arg(quoted(path), reason);
}

QString cannotOpen(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open %1: %2.").arg(quoted(path), reason);
}

QString cannotRead(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot read %1: %2.").arg(quoted(path), reason);
}

QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write %1: %2.").arg(quoted(path), reason);
}

QString systemReason(int errorNumber)
{
    // Qt's text for the error number, meant for an errno value taken right after the call that
    // failed.
    return qt_error_string(errorNumber);
}

QString notPngImage()
{
    return QStringLiteral("the file is not a PNG image");
}

QString notRegularFile()
{
    return QStringLiteral("it is not a regular file");
}

QString damagedImageData()
{
    return QStringLiteral("the image data is damaged or cut off");
}

}  // namespace messagetext
