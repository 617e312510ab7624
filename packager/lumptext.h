// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The text files of a skin archive: lines joined by the platform's own line
// end, written in the platform's default encoding. Every lump text goes
// through here so that no file ends up with mixed line ends.
class LumpText {
public:
    // "\r\n" on Windows, "\n" elsewhere.
    static QString lineEnd();

    // The lines joined by lineEnd(); with finalBreak the last line ends with
    // one too. Whether a lump ends with a line break is part of its format.
    static QString join(const QStringList& lines, bool finalBreak);

    // Creates or replaces the file with the text. False with *error set when
    // the file cannot be written whole.
    static bool write(const QString& path, const QString& text, QString* error);
};
