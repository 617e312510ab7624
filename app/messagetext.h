#pragma once

#include <QString>

// Pieces of the texts that the program's boxes and command-line tools share,
// so that one wording serves every place that reports the same problem.
namespace messagetext {

// A path as messages show it: between single quotes, exactly as stored.
QString quoted(const QString& path);

// "Cannot create the folder '<path>'."
QString cannotCreateFolder(const QString& path);

}  // namespace messagetext
