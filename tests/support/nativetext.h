// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Expected file texts are written with "\n"; the program writes the
// platform's own line end.
inline QString nativeLineEnds(QString text)
{
#ifdef Q_OS_WIN
    text.replace("\n", "\r\n");
#endif
    return text;
}
