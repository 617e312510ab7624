// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The character rules every input check is phrased in. A name counts in
// characters as the user sees them, so a character outside the Basic
// Multilingual Plane (two UTF-16 units) counts once.
namespace textrules {

// Number of Unicode code points; an unpaired surrogate counts as one.
int codePointLength(const QString& text);

// Every character below 128; the empty text is ASCII.
bool isAscii(const QString& text);

// Not empty, and only A-Z, a-z and 0-9.
bool isAlphanumeric(const QString& text);

// What a lump or file name must be: ASCII and alphanumeric.
bool isAsciiName(const QString& text);

// Holds a control character (U+0000 to U+001F, U+007F to U+009F) or a line
// or paragraph separator (U+2028, U+2029): anything that would break a line
// of a lump text or a file name.
bool hasControlCharacter(const QString& text);

}  // namespace textrules
