/*
 * Builds the shared message texts, with each path put between single quotes exactly as given.
 */
#include "app/messagetext.h"

namespace messagetext {

QString quoted(const QString& path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

QString cannotCreateFolder(const QString& path)
{
    return QStringLiteral("Cannot create the folder %1.").arg(quoted(path));
}

}  // namespace messagetext
