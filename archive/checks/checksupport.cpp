// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces the rule groups share.
#include "archive/checks/checksupport.h"

#include <cstdlib>

namespace checksupport {

// The three bytes of the UTF-8 byte-order mark; the length is given so the array holds exactly
// those bytes.
const QByteArray byteOrderMark("\xef\xbb\xbf", 3);

// Builds one finding about an entry and appends it. The skin fields are left as Finding sets them,
// so the finding stays open for aboutSkin to mark.
void add(QList<Finding>* out, const QString& entry, Severity severity, int rule,
         const QString& problem, const QString& consequence)
{
    Finding f;
    f.entry = entry;
    f.problem = problem;
    f.consequence = consequence;
    f.severity = severity;
    f.rule = rule;
    out->append(f);
}

// Remembers the size before appending, so aboutSkin marks only the one finding just added.
void add(QList<Finding>* out, const CheckContext::SkinSource& s, const QString& entry,
         Severity severity, int rule, const QString& problem, const QString& consequence)
{
    const int from = out->size();
    add(out, entry, severity, rule, problem, consequence);
    aboutSkin(out, from, s);
}

void aboutSkin(QList<Finding>* out, int from, const CheckContext::SkinSource& s)
{
    for (int i = from; i < out->size(); ++i) {
        Finding& f = (*out)[i];
        // A finding already marked, for example by a helper that called aboutSkin itself, keeps
        // its first skin.
        if (f.skinNumber != 0)
            continue;
        f.skinNumber = s.number;
        f.skin = s.listedName;
        f.skinEntry = s.entry;
        f.skinLine = s.oldForm ? 0 : s.skin.line;
    }
}

QString lineAt(int line)
{
    return QStringLiteral("Line %1: ").arg(line);
}

QString quotedMessage(const QString& message)
{
    return QLatin1Char('"') + message + QLatin1Char('"');
}

QString scriptError(const CheckContext& c, const GameLumps::Lump& lump, const LumpProblem& p)
{
    return QStringLiteral("Script error, \"%1\" line %2:\n%3")
        .arg(c.gameName(lump))
        .arg(p.line)
        .arg(p.text);
}

QString skinEntry(const CheckContext&, const CheckContext::SkinSource& s)
{
    return s.entry;
}

bool isPictureSpace(const QString& space)
{
    return space == QLatin1String("sprites") || space == QLatin1String("graphics")
           || space == QLatin1String("patches") || space == QLatin1String("textures")
           || space == QLatin1String("flats") || space == QLatin1String("hires");
}

// Frame 0 gives 'A' and frame 28 gives ']', the last of the frameCount characters.
QString frameLetter(int frame)
{
    return QString(QChar('A' + frame));
}

int frameOf(QChar c)
{
    // For example, ']' gives 28, while '^' gives 29 and any character before 'A' gives a negative
    // number; both of those give -1.
    const int frame = int(c.unicode()) - 'A';
    return frame >= 0 && frame < frameCount ? frame : -1;
}

int rotationOf(QChar c)
{
    // For example, '0' to '9' give 0 to 9 and 'A' to 'G' give 10 to 16, so 'G' gives 16; anything
    // else gives 17.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('G'))
        return c.unicode() - 'A' + 10;
    return 17;
}

QString spriteOf(const SkinInfoReader::Skin& skin)
{
    return skin.sprite.left(4).toUpper();
}

QString crouchSpriteOf(const SkinInfoReader::Skin& skin)
{
    const QString crouch = skin.crouchSprite.left(4).toUpper();
    // A crouching sprite equal to the sprite comes back empty, so callers do not judge the same
    // frames twice.
    return crouch == spriteOf(skin) ? QString() : crouch;
}

QString nameOf(const SkinInfoReader::Skin& skin)
{
    return skin.name.left(24);
}

bool parseScale(const QString& text, double* scale)
{
    const QByteArray bytes = text.toLatin1();
    char* end = nullptr;
    *scale = std::strtod(bytes.constData(), &end);
    // strtod converts nothing from text such as "abc", so the scale becomes 0 as atof gives.
    if (end == bytes.constData())
        *scale = 0;
    // For example, "1.5x" leaves 1.5 in `scale` but returns false, because `end` stops at 'x'.
    return !bytes.isEmpty() && *end == '\0';
}

double skinScale(const SkinInfoReader::Skin& skin)
{
    double scale = 1.0;
    if (skin.scale.isEmpty())
        return scale;
    // The result of parseScale is ignored, so "2x" still draws at 2. The clamp then turns 0 or
    // unparsable text into 1/65536, and "1000" into 256.
    parseScale(skin.scale, &scale);
    return qBound(1.0 / 65536, scale, 256.0);
}

}  // namespace checksupport
