// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Pieces of the texts that the program's boxes and command-line tools share,
// so that one wording serves every place that reports the same problem.
namespace messagetext {

// A path as messages show it: between single quotes, exactly as stored.
QString quoted(const QString& path);

// "Cannot create the folder '<path>'."
QString cannotCreateFolder(const QString& path);
// "Cannot create the folder '<path>': <reason>."
QString cannotCreateFolder(const QString& path, const QString& reason);

// "Cannot open '<path>': <reason>."
QString cannotOpen(const QString& path, const QString& reason);

// "Cannot read '<path>': <reason>." and "Cannot write '<path>': <reason>."
QString cannotRead(const QString& path, const QString& reason);
QString cannotWrite(const QString& path, const QString& reason);

// The operating system's own words for an error number ("Permission
// denied", "No space left on device"), so that a failure is never reported
// as an unknown error.
QString systemReason(int errorNumber);

// Reasons for an image file that cannot be used, for the texts above.
QString notPngImage();       // "the file is not a PNG image"
QString damagedImageData();  // "the image data is damaged or cut off"

// "it is not a regular file": a FIFO, a device or a folder where a file
// is read.
QString notRegularFile();

}  // namespace messagetext
