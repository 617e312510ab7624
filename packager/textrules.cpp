// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/textrules.h"

namespace textrules {

int codePointLength(const QString& text)
{
    int length = 0;
    // Walks UTF-16 units and skips the low half of each valid surrogate pair, so "a" followed by
    // U+1F600 is three units but length 2.
    for (int i = 0; i < text.size(); ++i, ++length) {
        // The bounds check comes first, so a high surrogate at the end of the text, or one not
        // followed by a low surrogate, counts once on its own.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return length;
}

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 128)
            return false;
    return true;
}

bool isAlphanumeric(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Explicit ASCII ranges, so accented letters such as é fail.
        const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        const bool digit = u >= '0' && u <= '9';
        if (!letter && !digit)
            return false;
    }
    return true;
}

bool isAsciiName(const QString& text)
{
    return isAscii(text) && isAlphanumeric(text);
}

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // 0x7f to 0x9f covers DEL together with the C1 controls.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

}  // namespace textrules
