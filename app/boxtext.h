// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A message box stays within the screen however long the list it gives:
// past `longest` lines, the box shows the first few and the counts, and the
// whole text goes under "Show Details...". Plain text in, plain text out.
namespace boxtext {

constexpr int longest = 15;
constexpr int shownLines = 10;

struct Split {
    QString text;     // what the box itself shows
    QString details;  // the whole text; empty when the box shows it all
};

Split split(const QString& text);

}  // namespace boxtext
