// SPDX-License-Identifier: GPL-3.0-or-later
// Reads TEXTURES lumps with the game's tokenizer (commas as tokens).
#include "archive/texturesreader.h"

#include "archive/lumpscanner.h"
#include "archive/tokencursor.h"

#include <cstdlib>

namespace {

// Whether the game's script reader takes the token for a whole number.
bool isNumber(const QByteArray& text)
{
    // Base 0 accepts "12", "-5", "0x10" and octal "010". The whole token must be used up, and an
    // empty token is refused.
    char* end = nullptr;
    std::strtol(text.constData(), &end, 0);
    return !text.isEmpty() && *end == '\0';
}

// `Blend COLOUR [, ALPHA]`: a colour by name or "#rrggbb", or three numbers
// separated by commas.
bool readBlend(TokenCursor& c)
{
    // The values are only checked for syntax and then thrown away.
    int number = 0;
    QString colour;
    // An unquoted numeric first token means three comma-separated numbers, as in `Blend 255, 0,
    // 0`. Anything else, a quoted "255" included, is read as one colour word, such as `Blend Red`.
    if (!c.atEnd() && !c.peek().quoted && isNumber(c.peek().text)) {
        if (!c.number(&number) || !c.expect(",") || !c.number(&number) || !c.expect(",")
            || !c.number(&number))
            return false;
    } else if (!c.string(&colour)) {
        return false;
    }
    double alpha = 0;
    // The alpha is optional: `Blend Red, 0.5` reads it, and with no comma nothing more is
    // consumed.
    return !c.check(",") || c.floating(&alpha);
}

bool readPatchProperties(TokenCursor& c)
{
    // Without "{" the patch has no properties, which is valid.
    if (!c.check("{"))
        return true;
    // At the end of the lump check() is false, so string() then fails with the end-of-file error
    // rather than looping forever.
    while (!c.check("}")) {
        QString property;
        if (!c.string(&property))
            return false;
        const QString p = property.toLower();
        // These flags take no value.
        if (p == QLatin1String("flipx") || p == QLatin1String("flipy")
            || p == QLatin1String("useoffsets")) {
            continue;
        }
        if (p == QLatin1String("rotate")) {
            int angle;
            if (!c.number(&angle))
                return false;
        } else if (p == QLatin1String("alpha")) {
            double alpha;
            if (!c.floating(&alpha))
                return false;
        } else if (p == QLatin1String("style") || p == QLatin1String("translation")) {
            QString value;
            if (!c.string(&value))
                return false;
        } else if (p == QLatin1String("blend")) {
            if (!readBlend(c))
                return false;
        } else {
            // fail() returns false, so the whole definition is abandoned.
            return c.fail(QStringLiteral("Unknown patch property '%1'").arg(property));
        }
    }
    return !c.failed();
}

// The expected form is `NAME, X, Y` with an optional `{ ... }`. Only the "graphic" keyword sets
// the flag, so "patch" and "sprite" read alike. The patch is appended only after its properties
// parse.
bool readPatch(TokenCursor& c, TexturesReader::Definition* definition, bool graphic)
{
    TexturesReader::Patch patch;
    patch.graphic = graphic;
    patch.line = c.line();
    if (!c.string(&patch.name) || !c.expect(",") || !c.number(&patch.x) || !c.expect(",")
        || !c.number(&patch.y))
        return false;
    if (!readPatchProperties(c))
        return false;
    definition->patches.append(patch);
    return true;
}

bool readDefinition(TokenCursor& c, const QString& kind, int line, TexturesReader::Reading* reading)
{
    TexturesReader::Definition d;
    d.kind = kind;
    d.line = line;
    // An unquoted "optional" in any case is consumed before the name; quoted, it would be the name
    // itself.
    d.optional = c.check("optional");
    if (!c.string(&d.name) || !c.expect(",") || !c.number(&d.width) || !c.expect(",")
        || !c.number(&d.height))
        return false;
    if (c.check("{")) {
        while (!c.check("}")) {
            QString property;
            if (!c.string(&property))
                return false;
            const QString p = property.toLower();
            if (p == QLatin1String("xscale") || p == QLatin1String("yscale")) {
                double scale;
                if (!c.floating(&scale))
                    return false;
                // A zero scale is a script error. Its message uses the first letter of the
                // property, "x" or "y".
                if (scale == 0)
                    return c.fail(QStringLiteral("Texture %1 is defined with null %2-scale")
                                      .arg(d.name, p.left(1)));
                (p == QLatin1String("xscale") ? d.xScale : d.yScale) = scale;
                (p == QLatin1String("xscale") ? d.xScaleGiven : d.yScaleGiven) = true;
            } else if (p == QLatin1String("offset")) {
                if (!c.number(&d.offsetX) || !c.expect(",") || !c.number(&d.offsetY))
                    return false;
            } else if (p == QLatin1String("patch") || p == QLatin1String("graphic")
                       || p == QLatin1String("sprite")) {
                if (!readPatch(c, &d, p == QLatin1String("graphic")))
                    return false;
            } else if (p == QLatin1String("worldpanning") || p == QLatin1String("nodecals")
                       || p == QLatin1String("nulltexture")) {
                continue;
            } else {
                return c.fail(QStringLiteral("Unknown texture property '%1'").arg(property));
            }
        }
        if (c.failed())
            return false;
    }
    // A definition is appended only after its whole body has parsed, so a failed one adds nothing.
    reading->definitions.append(d);
    return true;
}

}  // namespace

TexturesReader::Reading TexturesReader::read(const QByteArray& text)
{
    // Commas come out as their own tokens, which the expect(",") calls rely on.
    const LumpScanner::Result scan = LumpScanner::scan(text, LumpScanner::Commas::Tokens);
    Reading reading;
    // The game stops at the fault; nothing of the lump counts.
    if (!scan.ok()) {
        reading.problems.append(scan.problem());
        return reading;
    }
    TokenCursor c(scan.tokens, &reading.problems);
    while (!c.atEnd() && !c.failed()) {
        const int line = c.line();
        QString word;
        c.string(&word);
        // Lowering lets "WallTexture" match "walltexture".
        const QString kind = word.toLower();
        if (kind == QLatin1String("graphic") || kind == QLatin1String("texture")
            || kind == QLatin1String("walltexture") || kind == QLatin1String("flat")
            || kind == QLatin1String("sprite")) {
            if (!readDefinition(c, kind, line, &reading))
                break;
        } else if (kind == QLatin1String("remap")) {
            TexturesReader::Remap remap;
            remap.line = line;
            if (!c.string(&remap.oldName))
                break;
            // A type word may pick which texture of the name is meant.
            const QString type = remap.oldName.toLower();
            // A leading type word is replaced by the next word: `remap wall OLDTEX NEWPIC` gives
            // oldName OLDTEX. A texture named "wall" therefore needs a type word before it.
            if ((type == QLatin1String("wall") || type == QLatin1String("flat")
                 || type == QLatin1String("sprite"))
                && !c.string(&remap.oldName))
                break;
            if (!c.string(&remap.newName))
                break;
            reading.remaps.append(remap);
        } else {
            // Any other top-level word fails the cursor, which ends the loop.
            c.fail(QStringLiteral("Texture definition expected, found '%1'").arg(word));
        }
    }
    return reading;
}
