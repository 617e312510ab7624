// SPDX-License-Identifier: GPL-3.0-or-later
// Judges the root TEXTURES lumps in the game's reading order, and notes
// those the game does not read.
#include "archive/checks/texturescheck.h"

#include "archive/checks/checksupport.h"

#include <QSet>

using namespace checksupport;
using Lump = GameLumps::Lump;

namespace {

// Lumps named `name` inside a folder, which the game reads at the root only:
// what they define (`lost`) does not exist.
void noteOutsideRoot(const CheckContext& c, const QString& name, int rule, const QString& lost,
                     QList<Finding>* out)
{
    for (const Lump& lump : c.lumps.lumps())
        if (lump.named && !lump.space.isEmpty() && lump.shortName == name)
            add(out, c.entryName(lump), Severity::Note, rule,
                QStringLiteral("A %1 lump in the folder %2/.").arg(name, lump.space),
                QStringLiteral("The game reads %1 at the root only; %2").arg(name, lost));
}

// Rules 26 and 46: a definition's name and size, and a face's scale.
// `faces` are the skins' faces as the game cuts them.
void checkDefinition(const QString& entry, const TexturesReader::Definition& d,
                     const QSet<QString>& faces, QList<Finding>* out)
{
    const QString texture = d.name.left(8).toUpper();
    if (d.name.size() > 8)
        add(out, entry, Severity::Note, 26,
            QStringLiteral("Line %1: The name %2 has more than 8 characters.")
                .arg(d.line)
                .arg(d.name),
            QStringLiteral("The game calls the texture %1.").arg(texture));
    if (d.width <= 0 || d.height <= 0)
        add(out, entry, Severity::Damaged, 46,
            QStringLiteral("Line %1: The graphic %2 is %3 x %4 pixels.")
                .arg(d.line)
                .arg(d.name)
                .arg(d.width)
                .arg(d.height),
            quotedMessage(QStringLiteral("Texture %1 has invalid dimensions (%2, %3)")
                              .arg(texture)
                              .arg(d.width)
                              .arg(d.height))
                + QStringLiteral("; the picture is not made."));
    // A status-bar face wider or taller than the face's place needs its
    // scale.
    const bool face = faces.contains(texture.left(3));
    const bool wide = !d.xScaleGiven && d.width > 32, tall = !d.yScaleGiven && d.height > 32;
    if (face && (wide || tall))
        add(out, entry, Severity::Damaged, 46,
            QStringLiteral("Line %1: The face picture %2 of %3 x %4 pixels has no %5.")
                .arg(d.line)
                .arg(texture)
                .arg(d.width)
                .arg(d.height)
                .arg(wide && tall ? QStringLiteral("XScale and YScale")
                     : wide       ? QStringLiteral("XScale")
                                  : QStringLiteral("YScale")),
            QStringLiteral("The game draws the face at its full size over the status "
                           "bar, without a message."));
}

// Rule 27: whether each patch is a picture: a texture defined before it,
// a picture lump of its short name, or a picture at its full path.
void checkPatches(const CheckContext& c, const QString& entry, const TexturesReader::Definition& d,
                  const QSet<QString>& defined, QList<Finding>* out)
{
    const QString texture = d.name.left(8).toUpper();
    for (const TexturesReader::Patch& p : d.patches) {
        const QString patch = p.name.toUpper();
        bool found = defined.contains(patch.left(8));
        const auto usable = [&](const Lump* lump) {
            return lump && lump->named && isPictureSpace(lump->space)
                   && c.pictureProblem(*lump).isEmpty();
        };
        if (!found && p.name.size() <= 8)
            for (const Lump* lump : c.lumps.allByShortName(patch))
                found = found || usable(lump);
        if (!found) {
            const Lump* byPath = c.lumps.byPath(p.name);
            found = byPath && c.pictureProblem(*byPath).isEmpty();
        }
        if (!found)
            add(out, entry, Severity::Damaged, 27,
                QStringLiteral("Line %1: The patch %2 is no picture in the archive.")
                    .arg(p.line)
                    .arg(p.name),
                quotedMessage(
                    QStringLiteral("Unknown patch '%1' in texture '%2'").arg(p.name, texture))
                    + QStringLiteral("; the texture stays blank."));
    }
}

}  // namespace

void TexturesCheck::run(const CheckContext& c, QList<Finding>* out)
{
    noteOutsideRoot(c, QStringLiteral("TEXTURES"), 26,
                    QStringLiteral("these definitions do not exist."), out);

    QSet<QString> faces;  // the skins' faces as the game cuts them
    for (const CheckContext::SkinSource& s : c.skins)
        if (s.skin.hasFace && s.skin.face.size() >= 3)
            faces << s.skin.face.left(3).toUpper();

    // Names defined so far, in the game's reading order.
    QSet<QString> defined;
    for (const CheckContext::TexturesSource& t : c.textures) {
        const QString entry = c.entryName(*t.lump);
        const bool marked = c.lumps.data(*t.lump).startsWith(byteOrderMark);
        for (const LumpProblem& p : t.reading.problems) {
            if (marked && p.line == 1)
                continue;  // the mark is reported on its own
            add(out, entry, Severity::Fatal, 26,
                QStringLiteral("Line %1: %2").arg(p.line).arg(p.text),
                quotedMessage(scriptError(c, *t.lump, p)) + QStringLiteral(" and the game stops."));
        }
        for (const TexturesReader::Definition& d : t.reading.definitions) {
            const int from = out->size();
            checkDefinition(entry, d, faces, out);
            checkPatches(c, entry, d, defined, out);
            defined << d.name.left(8).toUpper();
            // A face picture's findings are its skin's.
            for (const CheckContext::SkinSource& s : c.skins)
                if (s.skin.hasFace && s.skin.face.size() >= 3
                    && d.name.left(3).toUpper() == s.skin.face.left(3).toUpper()) {
                    aboutSkin(out, from, s);
                    break;
                }
        }
    }
}
