// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of a skin archive, rule group by rule group. Each group looks at
// the lumps as the game makes them and words what it finds as the game's
// consequence, quoting the game's own message where it prints one.
#include "archive/skinarchivecheck.h"

#include "archive/imageformat.h"
#include "archive/pngchunks.h"

#include <QFileInfo>
#include <QSet>

#include <array>
#include <cstdlib>

using Severity = Finding::Severity;
using Lump = GameLumps::Lump;

namespace {

constexpr int frameCount = 29;  // 'A' to ']'
const QByteArray byteOrderMark("\xef\xbb\xbf", 3);

QString frameLetter(int frame)
{
    return QString(QChar('A' + frame));
}

void add(QList<Finding>* out, const QString& entry, Severity severity, int rule,
         const QString& problem, const QString& consequence)
{
    out->append({entry, problem, consequence, severity, rule});
}

QString quotedMessage(const QString& message)
{
    return QLatin1Char('"') + message + QLatin1Char('"');
}

QString skinEntry(const SkinArchiveCheck::Context& c,
                  const SkinArchiveCheck::Context::SkinSource& s)
{
    return c.entryName(*s.lump);
}

// The values the game keeps of a skin's keys.
QString spriteOf(const SkinInfoReader::Skin& skin)
{
    return skin.sprite.left(4).toUpper();
}

QString crouchSpriteOf(const SkinInfoReader::Skin& skin)
{
    const QString crouch = skin.crouchSprite.left(4).toUpper();
    return crouch == spriteOf(skin) ? QString() : crouch;
}

QString nameOf(const SkinInfoReader::Skin& skin)
{
    return skin.name.left(24);
}

bool isPictureSpace(const QString& space)
{
    return space == QLatin1String("sprites") || space == QLatin1String("graphics")
           || space == QLatin1String("patches") || space == QLatin1String("textures")
           || space == QLatin1String("flats") || space == QLatin1String("hires");
}

// What the rotation character of a sprite lump name stands for; 17 when
// nothing (the game's own "bad" value).
int rotationOf(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('G'))
        return c.unicode() - 'A' + 10;
    return 17;
}

int frameOf(QChar c)
{
    const int frame = int(c.unicode()) - 'A';
    return frame >= 0 && frame < frameCount ? frame : -1;
}

// The frames one sprite name gets from the archive's lumps.
struct FrameSet {
    std::array<quint32, frameCount> rotations{};  // bit r: rotation r installed
    std::array<const Lump*, frameCount> firstLump{};
    int maxFrame = -1;
    QList<const Lump*> pictures;  // the lumps that became frames
};

FrameSet framesOf(const SkinArchiveCheck::Context& c, const QString& sprite, QList<Finding>* out)
{
    FrameSet set;
    if (sprite.size() < 4)
        return set;
    // How many lumps fill each frame and rotation, and the frames outside
    // sprites/ with what they fill.
    QHash<int, int> fills;
    QList<QPair<const Lump*, QList<int>>> outside;
    for (const Lump& lump : c.lumps.lumps()) {
        if (!lump.named || !lump.shortName.startsWith(sprite))
            continue;
        const QString problem = c.pictureProblem(lump);
        if (!problem.isEmpty()) {
            // A PNG the game refuses is reported with the PNG rules.
            const ImageFormat::Kind kind = ImageFormat::of(c.lumps.data(lump));
            if (out && kind != ImageFormat::Kind::Png)
                add(out, c.entryName(lump), Severity::Damaged,
                    kind == ImageFormat::Kind::Jpeg ? 48 : 14,
                    QStringLiteral("The name starts with the sprite name %1, but the file is no "
                                   "picture.")
                        .arg(sprite),
                    quotedMessage(QStringLiteral("Invalid data encountered for texture %1")
                                      .arg(c.gameName(lump)))
                        + QStringLiteral("; the file is not used as a frame."));
            continue;
        }
        const QString name = lump.shortName;
        bool used = false;
        QList<int> filled;
        for (int pair = 0; pair < 2; ++pair) {
            const int at = 4 + 2 * pair;
            if (pair == 1 && name.size() <= 6)
                break;
            const int frame = at < name.size() ? frameOf(name.at(at)) : -1;
            const int rotation = at + 1 < name.size() ? rotationOf(name.at(at + 1)) : 17;
            if (frame < 0 || rotation > 16) {
                if (out)
                    add(out, c.entryName(lump), Severity::Damaged, 15,
                        QStringLiteral("%1 is no sprite frame name (frame A to ], rotation 0 to "
                                       "9 or A to G).")
                            .arg(name),
                        quotedMessage(QStringLiteral("R_InstallSpriteLump: Bad frame characters "
                                                     "in lump %1")
                                          .arg(name))
                            + QStringLiteral("; the picture is not used."));
                continue;
            }
            set.rotations[frame] |= 1u << rotation;
            const int key = frame * 32 + rotation;
            fills[key] += 1;
            filled << key;
            if (!set.firstLump[frame])
                set.firstLump[frame] = &lump;
            set.maxFrame = std::max(set.maxFrame, frame);
            used = true;
        }
        if (used) {
            set.pictures << &lump;
            if (lump.space != QLatin1String("sprites"))
                outside.append({&lump, filled});
        }
    }
    if (!out)
        return set;
    // Alone in its views it is those views; beside a sprite of the same
    // view, the first in path order shows.
    for (const auto& frame : outside) {
        bool shared = false;
        for (int key : frame.second)
            shared = shared || fills.value(key) > 1;
        const Lump& lump = *frame.first;
        if (shared)
            add(out, c.entryName(lump), Severity::Damaged, 14,
                QStringLiteral("A picture outside sprites/ whose name starts with the sprite "
                               "name %1, beside a sprite of the same view.")
                    .arg(sprite),
                QStringLiteral("The game takes it for a frame of the skin (%1) and may draw it "
                               "in place of the sprite.")
                    .arg(lump.shortName));
        else
            add(out, c.entryName(lump), Severity::Note, 14,
                QStringLiteral("A picture outside sprites/ whose name starts with the sprite "
                               "name %1.")
                    .arg(sprite),
                QStringLiteral("The game takes it for a frame of the skin (%1).")
                    .arg(lump.shortName));
    }
    return set;
}

// Views 1 to 8, each by rotation k or k + 8.
QList<int> missingViews(quint32 rotations)
{
    QList<int> missing;
    for (int view = 1; view <= 8; ++view)
        if (!(rotations & (1u << view)) && !(rotations & (1u << (view + 8))))
            missing << view;
    return missing;
}

void checkCoverage(const SkinArchiveCheck::Context& c, const QString& sprite, const FrameSet& set,
                   int rule, QList<Finding>* out)
{
    for (int frame = 0; frame < frameCount; ++frame) {
        const quint32 rotations = set.rotations[frame];
        if (!(rotations & ~1u))
            continue;
        const QString entry = c.entryName(*set.firstLump[frame]);
        const QList<int> missing = missingViews(rotations);
        if (!missing.isEmpty()) {
            QStringList views;
            for (int view : missing)
                views << QString::number(view);
            add(out, entry, Severity::Fatal, rule,
                QStringLiteral("Frame %1 of sprite %2 has no picture for rotation %3.")
                    .arg(frameLetter(frame), sprite, views.join(QStringLiteral(", "))),
                quotedMessage(QStringLiteral("R_InstallSprite: Sprite %1 frame %2 is missing "
                                             "rotations")
                                  .arg(sprite, frameLetter(frame)))
                    + QStringLiteral("; the game stops."));
        }
        if (rotations & 1u)
            add(out, entry, Severity::Note, 17,
                QStringLiteral("Frame %1 of sprite %2 has rotation 0 beside other rotations.")
                    .arg(frameLetter(frame), sprite),
                QStringLiteral("Which picture shows depends on the order of the paths."));
    }
}

bool isKnownSound(const QByteArray& d)
{
    if (d.startsWith("RIFF") || d.startsWith("OggS") || d.startsWith("fLaC") || d.startsWith("ID3")
        || d.startsWith("Creative Voice File") || d.startsWith("FORM") || d.startsWith("MThd")
        || d.startsWith("IMPM") || d.startsWith("Extended Module"))
        return true;
    if (d.size() >= 2 && quint8(d.at(0)) == 0xff && (quint8(d.at(1)) & 0xe0) == 0xe0)
        return true;  // an MPEG audio frame
    if (d.size() >= 8 && d.at(0) == 3 && d.at(1) == 0)
        return true;  // a Doom DMX sound
    if (d.size() >= 48 && d.mid(44, 4) == "SCRM")
        return true;
    return false;
}

// The lump a SNDINFO sound (or skin sound key) names: by full path, or by
// short name in sounds/ for names of up to 8 characters without '.' or '/'.
const Lump* soundLump(const GameLumps& lumps, const QString& name, bool* byShortName)
{
    if (const Lump* lump = lumps.byPath(name)) {
        *byShortName = false;
        return lump;
    }
    *byShortName = name.size() <= 8 && !name.contains('.') && !name.contains('/');
    return *byShortName ? lumps.byShortName(name, QStringLiteral("sounds")) : nullptr;
}

// One sound reference: whether it is there and playable.
void checkSoundReference(const SkinArchiveCheck::Context& c, const QString& entry, int line,
                         const QString& sound, const QString& lumpName, QList<Finding>* out)
{
    const QString where = QStringLiteral("Line %1: ").arg(line);
    // The game looks a sound's path up as written: a backslash is no
    // folder separator there.
    if (lumpName.contains(QLatin1Char('\\'))) {
        add(out, entry, Severity::Damaged, 45,
            where
                + QStringLiteral("The sound %1 names the file %2, with a backslash.")
                      .arg(sound, lumpName),
            QStringLiteral("The game lists it as \"not present\" and plays silence."));
        return;
    }
    bool shortName = false;
    const Lump* lump = soundLump(c.lumps, lumpName, &shortName);
    if (!lump && shortName) {
        for (const Lump* other : c.lumps.allByShortName(lumpName))
            if (other->space != QLatin1String("sounds")) {
                add(out, entry, Severity::Damaged, 40,
                    where
                        + QStringLiteral("The sound %1 names %2 by its short name, but the file "
                                         "stands in %3, not in sounds/.")
                              .arg(sound, lumpName,
                                   other->space.isEmpty() ? QStringLiteral("the root")
                                                          : other->space + QLatin1Char('/')),
                    QStringLiteral("The game looks short names up in sounds/ only: it lists the "
                                   "sound as \"not present\" and plays silence."));
                return;
            }
    }
    if (!lump) {
        // A lump name is the game's business: the game's own sounds are no
        // files of the archive.
        if (!shortName)
            add(out, entry, Severity::Damaged, 30,
                where
                    + QStringLiteral("The sound %1 names the file %2, which is not in the "
                                     "archive.")
                          .arg(sound, lumpName),
                QStringLiteral("The game lists it as \"not present\" and plays silence."));
        return;
    }
    if (c.lumps.readable(*lump) && !isKnownSound(c.lumps.data(*lump)))
        add(out, c.entryName(*lump), Severity::Damaged, 34,
            QStringLiteral("Not a sound format the game decodes (WAV, Ogg, FLAC, MP3, VOC)."),
            QStringLiteral("The sound %1 plays silence.").arg(sound));
}

QString scriptError(const SkinArchiveCheck::Context& c, const Lump& lump, const LumpProblem& p)
{
    return QStringLiteral("Script error, \"%1\" line %2:\n%3")
        .arg(c.gameName(lump))
        .arg(p.line)
        .arg(p.text);
}

// Lumps named `name` inside a folder, which the game reads at the root only:
// what they define (`lost`) does not exist.
void noteOutsideRoot(const SkinArchiveCheck::Context& c, const QString& name, int rule,
                     const QString& lost, QList<Finding>* out)
{
    for (const Lump& lump : c.lumps.lumps())
        if (lump.named && !lump.space.isEmpty() && lump.shortName == name)
            add(out, c.entryName(lump), Severity::Note, rule,
                QStringLiteral("A %1 lump in the folder %2/.").arg(name, lump.space),
                QStringLiteral("The game reads %1 at the root only; %2").arg(name, lost));
}

// The game reads the scale with atof(): as much of a number as the text
// starts with, 0 when none. False when text follows the number.
bool parseScale(const QString& text, double* scale)
{
    const QByteArray bytes = text.toLatin1();
    char* end = nullptr;
    *scale = std::strtod(bytes.constData(), &end);
    if (end == bytes.constData())
        *scale = 0;
    return !bytes.isEmpty() && *end == '\0';
}

double skinScale(const SkinInfoReader::Skin& skin)
{
    double scale = 1.0;
    if (skin.scale.isEmpty())
        return scale;
    parseScale(skin.scale, &scale);
    return qBound(1.0 / 65536, scale, 256.0);
}

// A file that starts like a JPEG is one for the game only when a frame
// header with a size comes before the scan.
bool jpegHasImage(const QByteArray& d)
{
    int pos = 2;
    while (pos + 4 <= d.size()) {
        if (quint8(d.at(pos)) != 0xff)
            return false;
        const int marker = quint8(d.at(pos + 1));
        if (marker == 0xff) {
            ++pos;
            continue;
        }
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda)
            return false;  // the scan or the end before any frame header
        const int length = quint8(d.at(pos + 2)) << 8 | quint8(d.at(pos + 3));
        if (length < 2 || pos + 2 + length > d.size())
            return false;
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 8)
                return false;
            const int height = quint8(d.at(pos + 5)) << 8 | quint8(d.at(pos + 6));
            const int width = quint8(d.at(pos + 7)) << 8 | quint8(d.at(pos + 8));
            return width > 0 && height > 0;
        }
        pos += 2 + length;
    }
    return false;
}

// The first folder of sound names the game's own sounds use: a skin that
// defines one changes it for every player.
bool isGlobalSoundName(const QString& name)
{
    static const QStringList folders =
        QStringLiteral("weapons misc world plats doors switches menu "
                       "intermission brain skeleton fatso vile imp demon "
                       "spectre caco baron knight skull spider baby cyber "
                       "pain wolfss keen grunt shotguy chainguy")
            .split(QLatin1Char(' '));
    const int slash = name.indexOf(QLatin1Char('/'));
    return slash > 0 && folders.contains(name.left(slash).toLower());
}

// The key of `known` that `key` is one or two letters off, if any.
QString misspeltKey(const QString& key, const QStringList& known)
{
    for (const QString& k : known) {
        if (k.size() < 4 || qAbs(k.size() - key.size()) > 2)
            continue;
        // Levenshtein distance, two rows.
        QVector<int> previous(key.size() + 1), current(key.size() + 1);
        for (int j = 0; j <= key.size(); ++j)
            previous[j] = j;
        for (int i = 1; i <= k.size(); ++i) {
            current[0] = i;
            for (int j = 1; j <= key.size(); ++j)
                current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                       previous[j - 1] + (k.at(i - 1) == key.at(j - 1) ? 0 : 1)});
            std::swap(previous, current);
        }
        if (previous[key.size()] <= (k.size() >= 6 ? 2 : 1))
            return k;
    }
    return QString();
}

// Up to `shown` names, then how many more: a long list of names drowns the
// other findings.
QString firstNames(const QStringList& names, int shown = 6)
{
    if (names.size() <= shown)
        return names.join(QStringLiteral(", "));
    return names.mid(0, shown).join(QStringLiteral(", "))
           + QStringLiteral(" and %1 more").arg(names.size() - shown);
}

// The sprite names of Doom's own actors.
const QStringList& doomSpriteNames()
{
    static const QStringList names =
        QStringLiteral("TROO SHTG PUNG PISG PISF SHTF SHT2 CHGG CHGF MISG MISF SAWG PLSG PLSF BFGG "
                       "BFGF BLUD PUFF "
                       "BAL1 BAL2 PLSS PLSE MISL BFS1 BFE1 BFE2 TFOG IFOG PLAY POSS SPOS VILE FIRE "
                       "FATB FBXP SKEL "
                       "MANF FATT CPOS SARG HEAD BAL7 BOSS BOS2 SKUL SPID BSPI APLS APBX CYBR PAIN "
                       "SSWV KEEN BBRN "
                       "BOSF ARM1 ARM2 BAR1 BEXP FCAN BON1 BON2 BKEY RKEY YKEY BSKU RSKU YSKU STIM "
                       "MEDI SOUL PINV "
                       "PSTR PINS MEGA SUIT PMAP PVIS CLIP AMMO ROCK BROK CELL CELP SHEL SBOX BPAK "
                       "BFUG MGUN CSAW "
                       "LAUN PLAS SHOT SGN2 COLU SMT2 GOR1 POL2 POL5 POL4 POL3 POL1 POL6 GOR2 GOR3 "
                       "GOR4 GOR5 SMIT "
                       "COL1 COL2 COL3 COL4 CAND CBRA COL6 TRE1 TRE2 ELEC CEYE FSKU COL5 TBLU TGRN "
                       "TRED SMBT SMGT "
                       "SMRT HDB1 HDB2 HDB3 HDB4 HDB5 HDB6 POB1 POB2 BRS1 TLMP TLP2")
            .split(QLatin1Char(' '));
    return names;
}

const QStringList& doomPlayerSounds()
{
    static const QStringList sounds =
        QStringLiteral(
            "*death *xdeath *gibbed *pain100 *pain75 *pain50 *pain25 *grunt *land *jump *fist "
            "*usefail *taunt")
            .split(QLatin1Char(' '));
    return sounds;
}

bool pictureSize(const QByteArray& data, int* width, int* height)
{
    switch (ImageFormat::of(data)) {
    case ImageFormat::Kind::Png: {
        const PngChunks png = PngChunks::read(data);
        if (!png.header)
            return false;
        *width = int(png.width);
        *height = int(png.height);
        return true;
    }
    case ImageFormat::Kind::DoomPatch: return ImageFormat::doomPatchSize(data, width, height);
    default: return false;
    }
}

}  // namespace

QStringList SkinArchiveCheck::doomFaceNames(const QString& face)
{
    QStringList names;
    for (int level = 0; level < 5; ++level) {
        const QString l = QString::number(level);
        for (const QString& state :
             {QStringLiteral("ST") + l + QLatin1Char('0'),
              QStringLiteral("ST") + l + QLatin1Char('1'),
              QStringLiteral("ST") + l + QLatin1Char('2'),
              QStringLiteral("TR") + l + QLatin1Char('0'),
              QStringLiteral("TL") + l + QLatin1Char('0'), QStringLiteral("KILL") + l,
              QStringLiteral("OUCH") + l, QStringLiteral("EVL") + l, QStringLiteral("ARNO") + l})
            names << face + state;
    }
    names << face + QStringLiteral("GOD0") << face + QStringLiteral("DEAD0");
    return names;
}

// --- The shared context ----------------------------------------------------

SkinArchiveCheck::Context::Context(const ArchiveContents& contents_, Options options_)
    : contents(contents_), options(options_), lumps(contents_)
{
    // Every S_SKIN first, then every SKININFO.
    int number = 0;
    const QList<Lump>& all = lumps.lumps();
    for (const bool sSkin : {true, false}) {
        for (int i = 0; i < all.size(); ++i) {
            const Lump& lump = all.at(i);
            if (!lump.named
                || lump.shortName != (sSkin ? QLatin1String("S_SKIN") : QLatin1String("SKININFO")))
                continue;
            skinInfoLumps << &lump;
            const QByteArray& text = lumps.data(lump);
            SkinInfoReader::Reading reading =
                sSkin ? SkinInfoReader::readSSkin(text) : SkinInfoReader::readSkinInfo(text);
            for (SkinInfoReader::Skin& skin : reading.skins) {
                SkinSource source{&lump, skin, ++number, sSkin, nullptr};
                // Without a sprite key, the old form takes the name of the
                // lump that follows it.
                if (sSkin && !skin.hasSprite && i + 1 < all.size()) {
                    source.nextLump = &all.at(i + 1);
                    source.skin.sprite = source.nextLump->shortName.left(4);
                }
                skins.append(source);
            }
            skinInfoReadings << reading;
        }
    }
    for (const Lump& lump : all) {
        if (!lump.named)
            continue;
        if (lump.space.isEmpty() && lump.shortName == QLatin1String("TEXTURES")) {
            textures.append({&lump, TexturesReader::read(lumps.data(lump))});
        } else if (lump.space.isEmpty() && lump.shortName == QLatin1String("SNDINFO")) {
            sndInfos.append({&lump, SndInfoReader::read(lumps.data(lump))});
        }
    }
}

QString SkinArchiveCheck::Context::pictureProblem(const Lump& lump) const
{
    const auto cached = pictureProblems_.constFind(lump.entry);
    if (cached != pictureProblems_.cend())
        return *cached;
    QString problem;
    // What libzip cannot unpack (shrink, implode) the game can: not judged.
    if (lumps.readable(lump)) {
        const QByteArray& data = lumps.data(lump);
        switch (ImageFormat::of(data)) {
        case ImageFormat::Kind::None: problem = QStringLiteral("no picture"); break;
        case ImageFormat::Kind::Png: problem = PngChunks::read(data).unreadableReason(); break;
        case ImageFormat::Kind::Jpeg:
            if (!jpegHasImage(data))
                problem = QStringLiteral("JPEG data without an image");
            break;
        default: break;
        }
    }
    pictureProblems_.insert(lump.entry, problem);
    return problem;
}

QString SkinArchiveCheck::Context::gameName(const Lump& lump) const
{
    return contents.archiveName + QLatin1Char(':') + lump.path;
}

QString SkinArchiveCheck::Context::entryName(const Lump& lump) const
{
    return contents.entries.at(lump.entry).name;
}

// --- Running ---------------------------------------------------------------

QList<Finding> SkinArchiveCheck::run(const ArchiveContents& contents, Options options)
{
    const Context c(contents, options);
    QList<Finding> findings;
    checkEntries(c, &findings);
    checkPaths(c, &findings);
    checkPlacement(c, &findings);
    checkByteOrderMarks(c, &findings);
    checkSkinInfo(c, &findings);
    checkFrames(c, &findings);
    checkPngs(c, &findings);
    checkTextures(c, &findings);
    checkSndInfo(c, &findings);
    if (options.doom)
        checkDoomPlayer(c, &findings);
    Finding::sortWorstFirst(&findings);
    return findings;
}

QList<Finding> SkinArchiveCheck::runFile(const QString& path, Options options)
{
    ArchiveContents contents;
    QString error;
    if (!ArchiveContents::load(path, &contents, &error))
        return unopened(error, contents.head, contents.archiveName);
    return run(contents, options);
}

QList<Finding> SkinArchiveCheck::unopened(const QString& error, const QByteArray& head,
                                          const QString& archiveName)
{
    QList<Finding> findings;
    if (head.startsWith(QByteArray("7z\xbc\xaf\x27\x1c", 6)))
        add(&findings, QString(), Severity::Fatal, 39,
            QStringLiteral("A 7z archive, not a ZIP archive."),
            QStringLiteral("The game opens it with its 7z reader, which cannot unpack LZMA2 "
                           "(7-Zip's default) and then reads uninitialised bytes: a script error "
                           "with garbage, and the game stops."));
    else if (head.startsWith(QByteArray("PK\x03\x04", 4)))
        add(&findings, QString(), Severity::Dropped, 39,
            QStringLiteral("The ZIP archive is cut off or damaged: %1").arg(error),
            quotedMessage(QStringLiteral("%1: ZIP file corrupt!").arg(archiveName))
                + QStringLiteral("; the game does not load it, and the skin is missing."));
    else
        add(&findings, QString(), Severity::Dropped, 1,
            QStringLiteral("Not a ZIP archive the game can read: %1").arg(error),
            QStringLiteral("The game does not load it as an archive; the skin is missing."));
    return findings;
}

// --- Rule 1: the ZIP entries -----------------------------------------------

void SkinArchiveCheck::checkEntries(const Context& c, QList<Finding>* out)
{
    if (!c.contents.head.startsWith(QByteArray("PK\x03\x04", 4)))
        add(out, QString(), Severity::Dropped, 1,
            QStringLiteral("The file does not begin with a ZIP entry (PK\\3\\4)."),
            QStringLiteral("The game does not load it as an archive; the skin is missing."));
    for (const ArchiveContents::Entry& entry : c.contents.entries) {
        if (entry.directory)
            continue;
        if (entry.encrypted) {
            add(out, entry.name, Severity::Damaged, 39, QStringLiteral("The entry is encrypted."),
                quotedMessage(QStringLiteral("'%1' is encrypted. Encryption is not supported.")
                                  .arg(entry.name))
                    + QStringLiteral("; the game skips it."));
        } else if (!GameLumps::methodSupported(entry.method)) {
            add(out, entry.name, Severity::Damaged, 39,
                QStringLiteral("Packed with compression method %1.").arg(entry.method),
                quotedMessage(QStringLiteral("'%1' uses an unsupported compression algorithm "
                                             "(#%2).")
                                  .arg(entry.name)
                                  .arg(entry.method))
                    + QStringLiteral("; the game skips it."));
        } else if (entry.corrupt) {
            const GameLumps::Lump* lump = c.lumps.byPath(entry.name);
            const bool atStart =
                lump && lump->named && (isPictureSpace(lump->space) || lump->space.isEmpty());
            add(out, entry.name, Severity::Fatal, 48,
                QStringLiteral("The packed data is corrupt: %1").arg(entry.readError),
                QStringLiteral("\"Corrupt zlib stream\" when the game reads it%1, and the game "
                               "stops.")
                    .arg(atStart ? QStringLiteral(" at start-up") : QString()));
        } else if (!entry.dataRead) {
            add(out, entry.name, Severity::Note, 1,
                QStringLiteral("Its data could not be checked: %1").arg(entry.readError),
                QStringLiteral("The game may read it; nothing is known of its content."));
        }
    }
}

// --- Rules 2 to 5: paths, short names, namespaces --------------------------

void SkinArchiveCheck::checkPaths(const Context& c, QList<Finding>* out)
{
    QSet<QString> referenced;  // full paths named by SNDINFO and TEXTURES
    for (const auto& s : c.sndInfos) {
        for (const auto& d : s.reading.definitions)
            referenced << d.lump.toLower();
        for (const auto& p : s.reading.playerSounds)
            referenced << p.target.toLower();
    }
    for (const auto& t : c.textures)
        for (const auto& d : t.reading.definitions)
            for (const auto& p : d.patches)
                referenced << p.name.toLower();

    const QList<Lump>& lumps = c.lumps.lumps();
    for (int i = 0; i < lumps.size(); ++i) {
        const Lump& lump = lumps.at(i);
        const QString entry = c.entryName(lump);
        if (i + 1 < lumps.size() && lumps.at(i + 1).path == lump.path)
            add(out, entry, Severity::Note, 5,
                QStringLiteral("Another entry has the same path when case is ignored."),
                QStringLiteral("A lookup by name finds only the last of them."));
        if (entry.contains(QLatin1Char('\\')))
            add(out, entry, Severity::Note, 2, QStringLiteral("The name holds a backslash."),
                QStringLiteral("The game reads it as a folder separator: %1.").arg(lump.path));
        if (!lump.named && !referenced.contains(lump.path)) {
            // A folder named one letter short of a namespace.
            const QString meant = lump.space + QLatin1Char('s');
            if (GameLumps::isNamespace(meant))
                add(out, entry, Severity::Note, 40,
                    QStringLiteral("The folder %1/ is no namespace; the game's is %2/.")
                        .arg(lump.space, meant),
                    QStringLiteral("The file gets no short name: the skin, its sprites and its "
                                   "textures never see it."));
            else
                add(out, entry, Severity::Note, 4,
                    QStringLiteral("The folder %1/ is none of the game's namespaces.")
                        .arg(lump.space),
                    QStringLiteral("The file gets no short name: the skin, its sprites and its "
                                   "textures never see it."));
        }
        if (lump.space.isEmpty() && lump.path.endsWith(QLatin1String(".wad")))
            add(out, entry, Severity::Note, 4, QStringLiteral("A WAD file at the root."),
                QStringLiteral("The game loads it as an archive of its own; it is not checked "
                               "here."));
    }
}

// --- Rules 40 and 41: where files stand -------------------------------------

void SkinArchiveCheck::checkPlacement(const Context& c, QList<Finding>* out)
{
    for (const Lump& lump : c.lumps.lumps()) {
        const QString entry = c.entryName(lump);
        const QString fileName = lump.path.mid(lump.path.lastIndexOf(QLatin1Char('/')) + 1);
        if (fileName.endsWith(QLatin1String(".pk3")) || fileName.endsWith(QLatin1String(".pk7")))
            add(out, entry, Severity::Note, 40, QStringLiteral("An archive inside the archive."),
                QStringLiteral("The game does not read it; nothing in it counts."));
        if (!lump.named || !isPictureSpace(lump.space))
            continue;
        const bool foreign = fileName == QLatin1String("thumbs.db")
                             || fileName == QLatin1String(".ds_store")
                             || fileName.startsWith(QLatin1String("._"))
                             || lump.path.contains(QLatin1String("/__macosx/"));
        const bool skinInfo = lump.shortName == QLatin1String("SKININFO");
        if ((foreign || skinInfo) && !c.pictureProblem(lump).isEmpty())
            add(out, entry, Severity::Note, foreign ? 41 : 40,
                foreign
                    ? QStringLiteral("A file the system made, in the picture folder %1/.")
                          .arg(lump.space)
                    : QStringLiteral("A SKININFO lump in the picture folder %1/.").arg(lump.space),
                quotedMessage(
                    QStringLiteral("Invalid data encountered for texture %1").arg(c.gameName(lump)))
                    + QStringLiteral("; the game tries it as a picture."));
    }
}

// --- Rule 7: byte-order marks ----------------------------------------------

void SkinArchiveCheck::checkByteOrderMarks(const Context& c, QList<Finding>* out)
{
    const auto check = [&](const Lump& lump, Severity severity, const QString& consequence) {
        if (c.lumps.data(lump).startsWith(byteOrderMark))
            add(out, c.entryName(lump), severity, 7,
                QStringLiteral("The text begins with a UTF-8 byte-order mark."), consequence);
    };
    for (const Lump* lump : c.skinInfoLumps) {
        if (lump->shortName == QLatin1String("S_SKIN"))
            check(*lump, Severity::Damaged,
                  QStringLiteral("The mark sticks to the first key, which the game then does not "
                                 "know."));
        else
            check(*lump, Severity::Note,
                  QStringLiteral("The mark sticks to the text before the first \"{\", which the "
                                 "game ignores."));
    }
    for (const auto& t : c.textures) {
        if (!c.lumps.data(*t.lump).startsWith(byteOrderMark))
            continue;
        // The game prints the mark as "\ufeff".
        QString reason;
        for (const LumpProblem& p : t.reading.problems)
            if (p.line == 1)
                reason = QString(p.text).replace(QString::fromLatin1(byteOrderMark),
                                                 QStringLiteral("\\ufeff"));
        add(out, c.entryName(*t.lump), Severity::Fatal, 44,
            QStringLiteral("The text begins with a UTF-8 byte-order mark."),
            QStringLiteral("The mark sticks to the first keyword: ")
                + quotedMessage(QStringLiteral("Script error, \"%1\" line 1:%2")
                                    .arg(c.gameName(*t.lump),
                                         reason.isEmpty() ? reason : QLatin1Char('\n') + reason))
                + QStringLiteral(" and the game stops."));
    }
    for (const auto& s : c.sndInfos)
        check(*s.lump, Severity::Damaged,
              QStringLiteral("The mark sticks to the first sound name, so that sound is defined "
                             "under another name and plays silence."));
}

// --- Rules 6 to 13: SKININFO -------------------------------------------------

void SkinArchiveCheck::checkSkinInfo(const Context& c, QList<Finding>* out)
{
    if (c.skinInfoLumps.isEmpty()) {
        // The folder was zipped rather than its contents.
        for (const Lump& lump : c.lumps.lumps()) {
            const QString name =
                GameLumps::shortNameOf(lump.path.mid(lump.path.lastIndexOf(QLatin1Char('/')) + 1));
            if (!lump.named
                && (name == QLatin1String("SKININFO") || name == QLatin1String("S_SKIN"))) {
                add(out, c.entryName(lump), Severity::Dropped, 40,
                    QStringLiteral("The skin's files stand in the folder %1/, which is no "
                                   "namespace.")
                        .arg(lump.space),
                    QStringLiteral("The game finds no skin in the archive and says nothing."));
                return;
            }
        }
        add(out, QString(), Severity::Dropped, 6,
            QStringLiteral("The archive holds no SKININFO (or S_SKIN) lump."),
            QStringLiteral("The game finds no skin in it."));
        return;
    }
    for (int i = 0; i < c.skinInfoLumps.size(); ++i) {
        const Lump& lump = *c.skinInfoLumps.at(i);
        const SkinInfoReader::Reading& reading = c.skinInfoReadings.at(i);
        for (const LumpProblem& p : reading.problems) {
            const QString where = QStringLiteral("Line %1: ").arg(p.line);
            switch (p.effect) {
            case LumpProblem::Effect::DropsSkin:
                add(out, c.entryName(lump), Severity::Dropped, 8,
                    where + QStringLiteral("A key is not followed by \"=\"."),
                    quotedMessage(p.text) + QStringLiteral("; the skin is removed."));
                break;
            case LumpProblem::Effect::ScriptError:
                add(out, c.entryName(lump), Severity::Fatal, 7, where + p.text,
                    quotedMessage(scriptError(c, lump, p))
                        + QStringLiteral(" and the game stops."));
                break;
            case LumpProblem::Effect::Ignored:
                add(out, c.entryName(lump), Severity::Note, 7, where + p.text,
                    QStringLiteral("The game reads on."));
                break;
            }
        }
        if (reading.skins.isEmpty() && lump.shortName == QLatin1String("SKININFO"))
            add(out, c.entryName(lump), Severity::Dropped, 42,
                QStringLiteral("The lump holds no \"{ ... }\" block."),
                QStringLiteral("The game reads its keys as a block's and prints \"Bad format for "
                               "skin …\"; no skin is made of it."));
    }
    QSet<QString> boundClasses;  // classes SNDINFO gives player sounds
    for (const Context::SndInfoSource& info : c.sndInfos)
        for (const auto& p : info.reading.playerSounds)
            boundClasses << p.className.toLower();

    QHash<QString, int> names;  // lower-case kept name -> count so far
    for (const Context::SkinSource& s : c.skins) {
        const SkinInfoReader::Skin& skin = s.skin;
        if (skin.dropped)
            continue;
        const QString entry = skinEntry(c, s);
        const QString at = QStringLiteral("Skin %1 (line %2): ").arg(s.number).arg(skin.line);
        if (skin.keys.isEmpty()) {
            add(out, entry, Severity::Note, 13, at + QStringLiteral("The block holds no key."),
                QStringLiteral("The game makes a nameless skin with nothing to show."));
            continue;
        }
        // Rule 9: the name.
        if (!skin.hasName) {
            if (boundClasses.isEmpty())
                add(out, entry, Severity::Note, 42, at + QStringLiteral("The skin has no name."),
                    QStringLiteral("The game lists it as skin%1.").arg(s.number));
            else
                add(out, entry, Severity::Damaged, 42, at + QStringLiteral("The skin has no name."),
                    QStringLiteral("The game lists it as skin%1: the sound definitions written "
                                   "for it bind to a class no skin has, and it has no sounds of "
                                   "its own.")
                        .arg(s.number));
        } else {
            int nameKeys = 0;
            for (const SkinInfoReader::KeyValue& kv : skin.keys)
                nameKeys += kv.key == QLatin1String("name");
            if (nameKeys > 1)
                add(out, entry, Severity::Note, 42,
                    at + QStringLiteral("The name is given %1 times.").arg(nameKeys),
                    QStringLiteral("The game keeps the last: \"%1\".").arg(nameOf(skin)));
            if (skin.name.size() > 24)
                add(out, entry, Severity::Note, 9,
                    at + QStringLiteral("The name has %1 characters.").arg(skin.name.size()),
                    QStringLiteral("The game keeps the first 24: \"%1\".").arg(nameOf(skin)));
            if (nameOf(skin).compare(QLatin1String("base"), Qt::CaseInsensitive) == 0)
                add(out, entry, Severity::Dropped, 9,
                    at + QStringLiteral("The skin is named base."),
                    QStringLiteral("\"base\" means the class's own skin: the game never lists "
                                   "this one, and no player can choose it."));
            const int seen = names.value(nameOf(skin).toLower());
            if (seen > 0)
                add(out, entry, Severity::Damaged, 9,
                    at
                        + QStringLiteral("Another skin of the archive is named \"%1\".")
                              .arg(nameOf(skin)),
                    quotedMessage(QStringLiteral("Skin %1 duplicated as skin%2")
                                      .arg(nameOf(skin))
                                      .arg(s.number))
                        + QStringLiteral("; its sounds no longer match its name."));
            names[nameOf(skin).toLower()] = seen + 1;
        }
        // Rule 10: sprite names and the face.
        if (!skin.hasSprite && s.oldForm)
            add(out, entry, Severity::Note, 6, at + QStringLiteral("The skin has no sprite key."),
                s.nextLump ? QStringLiteral("The game takes the sprite name from the lump that "
                                            "follows, %1: %2.")
                                 .arg(c.entryName(*s.nextLump), spriteOf(skin))
                           : QStringLiteral("No lump follows to give it a sprite name."));
        else if (!skin.hasSprite)
            add(out, entry, Severity::Damaged, 42,
                at + QStringLiteral("The skin has no sprite key."),
                QStringLiteral("The game shows the class's own sprite in its place, without a "
                               "message."));
        else if (skin.sprite.size() < 4)
            add(out, entry, Severity::Note, 10,
                at
                    + QStringLiteral("The sprite name %1 has fewer than 4 characters.")
                          .arg(skin.sprite),
                QStringLiteral("No lump name can match it."));
        else if (skin.sprite.size() > 4)
            add(out, entry, Severity::Note, 10,
                at
                    + QStringLiteral("The sprite name %1 has more than 4 characters.")
                          .arg(skin.sprite),
                QStringLiteral("The game uses %1.").arg(spriteOf(skin)));
        if (skin.hasCrouchSprite) {
            if (skin.crouchSprite.left(4).toUpper() == spriteOf(skin))
                add(out, entry, Severity::Note, 10,
                    at + QStringLiteral("The crouching sprite is the sprite itself."),
                    QStringLiteral("The game ignores the crouchsprite key."));
            else if (skin.crouchSprite.size() != 4)
                add(out, entry, Severity::Note, 10,
                    at
                        + QStringLiteral("The crouching sprite name %1 does not have 4 characters.")
                              .arg(skin.crouchSprite),
                    skin.crouchSprite.size() > 4
                        ? QStringLiteral("The game uses %1.").arg(crouchSpriteOf(skin))
                        : QStringLiteral("No lump name can match it."));
        }
        if (skin.hasFace && skin.face.size() != 3)
            add(out, entry, Severity::Note, 10,
                at + QStringLiteral("The face %1 does not have 3 characters.").arg(skin.face),
                skin.face.size() > 3
                    ? QStringLiteral("The game uses %1.").arg(skin.face.left(3).toUpper())
                    : QStringLiteral("The game shows its default STF face."));
        static const QStringList genders{"male", "0", "female", "1", "other", "2", "cyborg"};
        if (!skin.gender.isEmpty() && !genders.contains(skin.gender.toLower()))
            add(out, entry, Severity::Note, 10,
                at + QStringLiteral("The gender %1 is not one the game knows.").arg(skin.gender),
                QStringLiteral("The game takes it for male."));
        if (!skin.scale.isEmpty()) {
            double scale = 0;
            const bool whole = parseScale(skin.scale, &scale);
            if (scale <= 0)
                add(out, entry, Severity::Damaged, 42,
                    at
                        + QStringLiteral("The game reads the scale %1 as %2.")
                              .arg(skin.scale)
                              .arg(scale),
                    QStringLiteral("It draws the skin at 1/65536 of its size: the player is "
                                   "invisible, without a message."));
            else if (!whole)
                add(out, entry, Severity::Note, 42,
                    at + QStringLiteral("The scale %1 is no plain number.").arg(skin.scale),
                    QStringLiteral("The game reads it as %1.").arg(scale));
            else if (scale < 1.0 / 65536 || scale > 256)
                add(out, entry, Severity::Note, 10,
                    at + QStringLiteral("The scale %1 is out of range.").arg(skin.scale),
                    QStringLiteral("The game clamps it to 1/65536 .. 256."));
        }
        // Rule 13: the other keys.
        static const QStringList known{"name", "sprite", "crouchsprite", "face",  "gender", "class",
                                       "game", "scale",  "hidden",       "cheat", "color"};
        for (const SkinInfoReader::KeyValue& kv : skin.keys) {
            const QString line = QStringLiteral("Skin %1 (line %2): ").arg(s.number).arg(kv.line);
            if (kv.key == QLatin1String("hidden")
                && kv.value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                add(out, entry, Severity::Dropped, 13, line + QStringLiteral("hidden = false."),
                    QStringLiteral("The game reads the key the other way round and hides the "
                                   "skin: it is never listed, and no player can choose it."));
            else if (kv.key == QLatin1String("color") && kv.value.size() >= 16)
                add(out, entry, Severity::Damaged, 13,
                    line
                        + QStringLiteral("The color value has %1 characters.").arg(kv.value.size()),
                    QStringLiteral(
                        "The game copies it into 16 bytes and overwrites what follows."));
            else if (!known.contains(kv.key) && !kv.key.startsWith(QLatin1Char('*'))
                     && SkinInfoReader::legacySoundKey(kv.key).isEmpty()) {
                const QString meant = misspeltKey(kv.key, known);
                if (!meant.isEmpty())
                    add(out, entry, Severity::Damaged, 42,
                        line + QStringLiteral("Unknown key %1; %2 is meant?").arg(kv.key, meant),
                        QStringLiteral("The game ignores it without a message: the skin has no "
                                       "%1 of its own.")
                            .arg(meant));
                else
                    add(out, entry, Severity::Note, 13,
                        line + QStringLiteral("Unknown key %1.").arg(kv.key),
                        QStringLiteral("The game ignores it."));
            }
        }
        for (const SkinInfoReader::Sound& sound : skin.sounds) {
            if (sound.nameSoFar != skin.name || sound.genderSoFar != skin.gender)
                add(out, entry, Severity::Damaged, 13,
                    QStringLiteral("Skin %1 (line %2): The sound key %3 comes before the skin's "
                                   "name or gender.")
                        .arg(s.number)
                        .arg(sound.line)
                        .arg(sound.key),
                    QStringLiteral("The game registers the sound at once, for the name and "
                                   "gender read so far, so the skin does not get it."));
            checkSoundReference(c, entry, sound.line, sound.key, sound.lump, out);
        }
    }
}

// --- Rules 14 to 19: frames --------------------------------------------------

void SkinArchiveCheck::checkFrames(const Context& c, QList<Finding>* out)
{
    QSet<QString> done;  // a sprite name shared by two skins is judged once
    for (const Context::SkinSource& s : c.skins) {
        const SkinInfoReader::Skin& skin = s.skin;
        if (skin.dropped || skin.keys.isEmpty())
            continue;
        // Without a sprite key the class's own sprite shows (reported
        // with the keys).
        if (!skin.hasSprite && !s.oldForm)
            continue;
        const QString entry = skinEntry(c, s);
        const QString sprite = spriteOf(skin);
        const FrameSet frames = framesOf(c, sprite, done.contains(sprite) ? nullptr : out);
        if (!done.contains(sprite))
            checkCoverage(c, sprite, frames, 16, out);
        done << sprite;
        if (frames.maxFrame <= 0)
            add(out, entry, Severity::Dropped, 18,
                sprite.isEmpty() ? QStringLiteral("The skin names no sprite, so it has no frame.")
                : frames.maxFrame < 0
                    ? QStringLiteral("No frame of sprite %1 is in the archive.").arg(sprite)
                    : QStringLiteral("Sprite %1 has only frame A; the game needs a frame letter "
                                     "beyond A.")
                          .arg(sprite),
                quotedMessage(QStringLiteral("Skin %1 (#%2) has no frames. Removing.")
                                  .arg(nameOf(skin))
                                  .arg(s.number))
                    + QStringLiteral("; the skin is removed."));
        else if (!c.options.doom) {
            QStringList gaps;
            for (int frame = 0; frame < frames.maxFrame; ++frame)
                if (!frames.rotations[frame])
                    gaps << frameLetter(frame);
            if (!gaps.isEmpty())
                add(out, entry, Severity::Note, 17,
                    QStringLiteral("Sprite %1 has no frame %2.").arg(sprite, gaps.join(", ")),
                    QStringLiteral("The game draws nothing where those frames are used."));
        }

        const QString crouch = crouchSpriteOf(skin);
        if (crouch.isEmpty())
            continue;
        const FrameSet crouching = framesOf(c, crouch, done.contains(crouch) ? nullptr : out);
        if (!done.contains(crouch))
            checkCoverage(c, crouch, crouching, 19, out);
        done << crouch;
        if (crouching.maxFrame < 0)
            add(out, entry, Severity::Damaged, 19,
                QStringLiteral("No frame of the crouching sprite %1 is in the archive.")
                    .arg(crouch),
                QStringLiteral("A crouching player is not drawn."));
    }
}

// --- Rules 22 to 25: PNG -----------------------------------------------------

void SkinArchiveCheck::checkPngs(const Context& c, QList<Finding>* out)
{
    // The lumps the skins take for frames are drawn as sprites wherever
    // they lie.
    QSet<QString> spriteNames;
    for (const Context::SkinSource& s : c.skins) {
        spriteNames << spriteOf(s.skin);
        if (!crouchSpriteOf(s.skin).isEmpty())
            spriteNames << crouchSpriteOf(s.skin);
    }
    const auto isFrame = [&](const Lump& lump) {
        for (const QString& sprite : spriteNames)
            if (sprite.size() == 4 && lump.shortName.startsWith(sprite))
                return true;
        return false;
    };

    for (const Lump& lump : c.lumps.lumps()) {
        if (!lump.named || !c.lumps.readable(lump))
            continue;
        const QByteArray& data = c.lumps.data(lump);
        if (ImageFormat::of(data) != ImageFormat::Kind::Png)
            continue;
        const QString entry = c.entryName(lump);
        const bool sprite = lump.space == QLatin1String("sprites") || isFrame(lump);
        const bool picture = sprite || isPictureSpace(lump.space);
        const PngChunks png = PngChunks::read(data);
        const QString unreadable = png.unreadableReason();
        if (!unreadable.isEmpty()) {
            if (sprite)
                add(out, entry, Severity::Damaged, 22,
                    QStringLiteral("A PNG the game cannot read: %1.").arg(unreadable),
                    quotedMessage(QStringLiteral("Invalid data encountered for texture %1")
                                      .arg(c.gameName(lump)))
                        + QStringLiteral("; the picture is not used."));
            else if (picture)
                add(out, entry, Severity::Note, 22,
                    QStringLiteral("A PNG the game cannot read: %1.").arg(unreadable),
                    QStringLiteral("The game makes no picture of it; textures that use it see an "
                                   "unknown patch."));
            continue;
        }
        if (!picture)
            continue;
        if (png.badGrabLength)
            add(out, entry, Severity::Damaged, 23,
                QStringLiteral("A grAb chunk of %1 bytes, not 8.").arg(png.grabs.last().length),
                QStringLiteral("The game reads the chunks after it wrongly."));
        if (const auto grab = png.lastGrab()) {
            // The offsets put the picture's top-left corner up and to the
            // left of the player's spot; turned, they put it out of sight.
            if (isFrame(lump) && grab->x < 0 && grab->y < 0)
                add(out, entry, Severity::Damaged, 43,
                    QStringLiteral("The grAb offsets %1, %2 are both negative.")
                        .arg(grab->x)
                        .arg(grab->y),
                    QStringLiteral("The game draws the picture below and right of the player's "
                                   "spot, out of sight; it prints nothing."));
            for (const auto& axis : {qMakePair(QStringLiteral("X"), grab->x),
                                     qMakePair(QStringLiteral("Y"), grab->y)}) {
                if (axis.second < -32768 || axis.second > 32767)
                    add(out, entry, Severity::Damaged, 23,
                        QStringLiteral("The grAb %1 offset %2 is beyond -32768 .. 32767.")
                            .arg(axis.first)
                            .arg(axis.second),
                        quotedMessage(QStringLiteral("%1-Offset for PNG texture %2 is bad: %3 "
                                                     "(0x%4)")
                                          .arg(axis.first, c.gameName(lump))
                                          .arg(axis.second)
                                          .arg(quint32(axis.second), 0, 16))
                            + QStringLiteral("; the offset is set to 0."));
            }
        } else if (sprite && png.grabsAfterImage > 0) {
            add(out, entry, Severity::Damaged, 23,
                QStringLiteral("The grAb chunk stands after the image data."),
                QStringLiteral("The game never reads it and draws the sprite at offsets 0, 0."));
        } else if (sprite && isFrame(lump) && (png.width > 1 || png.height > 1)) {
            add(out, entry, Severity::Damaged, 43, QStringLiteral("The sprite has no grAb chunk."),
                QStringLiteral("The game puts its top-left corner on the player's spot: the "
                               "player is drawn low and to the right, without a message."));
        }
        if (png.transparencyLength > 256)
            add(out, entry, Severity::Damaged, 24,
                QStringLiteral("A tRNS chunk of %1 bytes.").arg(png.transparencyLength),
                QStringLiteral("The game copies it into 256 bytes and overwrites what follows."));
        else if (png.transparencyIgnored())
            add(out, entry, sprite ? Severity::Damaged : Severity::Note, 43,
                QStringLiteral("A tRNS colour key on a grey or RGB image."),
                QStringLiteral("The software renderer keys only palette and alpha transparency: "
                               "the picture is drawn as an opaque box, without a message."));
        else if (isFrame(lump) && png.transparencyLength < 0
                 && (png.colourType == 0 || png.colourType == 2 || png.colourType == 3))
            add(out, entry, Severity::Damaged, 43,
                QStringLiteral("The picture has no transparent pixel (no alpha, no tRNS)."),
                QStringLiteral("Its background is drawn as an opaque box around the player, "
                               "without a message."));
        if (png.width > 65535 || png.height > 65535)
            add(out, entry, Severity::Damaged, 24,
                QStringLiteral("The image is %1 x %2 pixels.").arg(png.width).arg(png.height),
                QStringLiteral("The game keeps sizes in 16 bits and draws it wrongly."));
        const QString pixels = PngChunks::imageDataProblem(data, png);
        if (!pixels.isEmpty())
            add(out, entry, Severity::Damaged, 25,
                QStringLiteral("The image data is %1.").arg(pixels),
                QStringLiteral("The game shows no message; the picture is undefined from there "
                               "on."));
    }
}

// --- Rules 26 and 27: TEXTURES -----------------------------------------------

void SkinArchiveCheck::checkTextures(const Context& c, QList<Finding>* out)
{
    noteOutsideRoot(c, QStringLiteral("TEXTURES"), 26,
                    QStringLiteral("these definitions do not exist."), out);

    QSet<QString> faces;  // the skins' faces as the game cuts them
    for (const Context::SkinSource& s : c.skins)
        if (s.skin.hasFace && s.skin.face.size() >= 3)
            faces << s.skin.face.left(3).toUpper();

    // Names defined so far, in the game's reading order.
    QSet<QString> defined;
    for (const Context::TexturesSource& t : c.textures) {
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
            // A status-bar face wider or taller than the face's place
            // needs its scale.
            const bool face = faces.contains(texture.left(3));
            const bool wide = !d.xScaleGiven && d.width > 32,
                       tall = !d.yScaleGiven && d.height > 32;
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
                        quotedMessage(QStringLiteral("Unknown patch '%1' in texture '%2'")
                                          .arg(p.name, texture))
                            + QStringLiteral("; the texture stays blank."));
            }
            defined << texture;
        }
    }
}

// --- Rules 29 to 31 and 34: SNDINFO --------------------------------------------

void SkinArchiveCheck::checkSndInfo(const Context& c, QList<Finding>* out)
{
    for (const Lump& lump : c.lumps.lumps())
        if (lump.named && !lump.space.isEmpty() && lump.shortName == QLatin1String("SNDINFO"))
            add(out, c.entryName(lump), Severity::Damaged, 40,
                QStringLiteral("A SNDINFO lump in the folder %1/.").arg(lump.space),
                QStringLiteral("The game reads SNDINFO at the root only and ignores this one "
                               "without a message: none of its sounds exist."));

    QSet<QString> logical;  // every sound name the archive defines, lower case
    for (const Context::SndInfoSource& s : c.sndInfos) {
        for (const auto& d : s.reading.definitions)
            logical << d.name.toLower();
        for (const auto& r : s.reading.randoms)
            logical << r.name.toLower();
        for (const auto& a : s.reading.aliases)
            logical << a.name.toLower();
    }
    QSet<QString> classes{QStringLiteral("player")};
    for (const Context::SkinSource& s : c.skins)
        if (!s.skin.dropped && s.skin.hasName)
            classes << nameOf(s.skin).toLower();

    for (const Context::SndInfoSource& s : c.sndInfos) {
        const QString entry = c.entryName(*s.lump);
        for (const LumpProblem& p : s.reading.problems) {
            if (p.effect == LumpProblem::Effect::ScriptError)
                add(out, entry, Severity::Fatal,
                    p.text.endsWith(QLatin1String("non-player sound"))
                            || p.text.endsWith(QLatin1String("is not a player sound"))
                        ? 44
                        : 31,
                    QStringLiteral("Line %1: %2").arg(p.line).arg(p.text),
                    quotedMessage(scriptError(c, *s.lump, p))
                        + QStringLiteral(" and the game stops."));
            else
                add(out, entry, Severity::Damaged, 31,
                    QStringLiteral("Line %1: %2").arg(p.line).arg(p.text),
                    QStringLiteral("Its arguments are read as sound definitions, which name no "
                                   "sound file: sounds are lost."));
        }
        for (const auto& d : s.reading.definitions) {
            checkSoundReference(c, entry, d.line, d.name, d.lump, out);
            if (isGlobalSoundName(d.name))
                add(out, entry, Severity::Damaged, 45,
                    QStringLiteral("Line %1: The sound %2 is one of the game's own.")
                        .arg(d.line)
                        .arg(d.name),
                    QStringLiteral("The skin changes it for every player and everything that "
                                   "plays it, without a message."));
        }
        for (const auto& r : s.reading.randoms) {
            if (r.members.contains(r.name, Qt::CaseInsensitive))
                add(out, entry, Severity::Damaged, 45,
                    QStringLiteral("Line %1: The random sound %2 lists itself.")
                        .arg(r.line)
                        .arg(r.name),
                    quotedMessage(QStringLiteral("Definition of random sound '%1' refers to "
                                                 "itself recursively.")
                                      .arg(r.name))
                        + QStringLiteral("; it plays silence."));
            for (const QString& member : r.members)
                if (!logical.contains(member.toLower()))
                    add(out, entry, Severity::Damaged, 45,
                        QStringLiteral("Line %1: The random sound %2 names %3, which the archive "
                                       "does not define.")
                            .arg(r.line)
                            .arg(r.name, member),
                        QStringLiteral("Unless the game itself defines it, the game lists it as "
                                       "\"not present\" and that choice plays silence."));
        }
        for (const auto& p : s.reading.playerSounds) {
            if (!classes.contains(p.className.toLower()))
                add(out, entry, Severity::Damaged, 31,
                    QStringLiteral("Line %1: The class %2 is the name of no skin in the archive.")
                        .arg(p.line)
                        .arg(p.className),
                    QStringLiteral("The player sound %1 is not the skin's: the skin plays the "
                                   "default sound instead.")
                        .arg(p.sound));
            if (p.command == QLatin1String("playersound"))
                checkSoundReference(c, entry, p.line, p.sound, p.target, out);
            else if (p.command == QLatin1String("playeralias")
                     && !logical.contains(p.target.toLower()))
                add(out, entry, Severity::Damaged, 45,
                    QStringLiteral("Line %1: The player sound %2 is an alias of %3, which the "
                                   "archive does not define.")
                        .arg(p.line)
                        .arg(p.sound, p.target),
                    QStringLiteral("Unless the game itself defines it, the game lists it as "
                                   "\"not present\" and the sound plays silence."));
        }
    }
}

// --- [G] rules for Doom's player ------------------------------------------------

void SkinArchiveCheck::checkDoomPlayer(const Context& c, QList<Finding>* out)
{
    // Pictures a face name can be found as: a TEXTURES definition or a
    // picture lump of that short name.
    QSet<QString> textures;
    for (const Context::TexturesSource& t : c.textures)
        if (!t.reading.stopped())
            for (const auto& d : t.reading.definitions)
                textures << d.name.left(8).toUpper();
    const auto pictureNamed = [&](const QString& name) {
        if (textures.contains(name))
            return true;
        for (const Lump* lump : c.lumps.allByShortName(name))
            if (isPictureSpace(lump->space) && c.pictureProblem(*lump).isEmpty())
                return true;
        return false;
    };

    for (const Context::SkinSource& s : c.skins) {
        const SkinInfoReader::Skin& skin = s.skin;
        if (skin.dropped || skin.keys.isEmpty())
            continue;
        const QString entry = skinEntry(c, s);
        const QString sprite = spriteOf(skin);
        if (skin.game.compare(QLatin1String("strife"), Qt::CaseInsensitive) == 0)
            add(out, entry, Severity::Dropped, 12, QStringLiteral("The skin is for Strife."),
                QStringLiteral("Doom removes it without a message."));

        const FrameSet frames = framesOf(c, sprite, nullptr);
        QStringList missing;
        for (int frame = 0; frame <= 'W' - 'A'; ++frame)
            if (!frames.rotations[frame])
                missing << frameLetter(frame);
        if (!missing.isEmpty() && frames.maxFrame > 0)
            add(out, entry, Severity::Damaged, 20,
                QStringLiteral("Sprite %1 lacks %2 of the 23 frames A to W that Doom's player "
                               "uses: %3.")
                    .arg(sprite)
                    .arg(missing.size())
                    .arg(firstNames(missing)),
                QStringLiteral("The player is not drawn in those frames (A to G: alive, H to N: "
                               "dying, O to W: gibbed)."));

        // Rule 21: frames A to G, at the skin's scale.
        const double scale = skinScale(skin);
        const bool play = sprite == QLatin1String("PLAY");
        for (const Lump* lump : frames.pictures) {
            const int frame = frameOf(lump->shortName.at(4));
            if (frame < 0 || frame > 'G' - 'A')
                continue;
            int width = 0, height = 0;
            if (!c.lumps.readable(*lump) || !pictureSize(c.lumps.data(*lump), &width, &height))
                continue;
            const int tall = int(height * scale), wide = int(width * scale);
            if (tall > 95 || wide > 111)
                add(out, c.entryName(*lump), play ? Severity::Fatal : Severity::Damaged, 21,
                    QStringLiteral("The frame is %1 x %2 pixels at scale %3; Doom's player allows "
                                   "110 x 94.")
                        .arg(width)
                        .arg(height)
                        .arg(scale),
                    quotedMessage(tall > 95 ? QStringLiteral("…is too tall (%1px, max is 94px). "
                                                             "Downsizing.")
                                                  .arg(tall)
                                            : QStringLiteral("…is too wide (%1px, max is 110px). "
                                                             "Downsizing.")
                                                  .arg(wide))
                        + (play ? QStringLiteral("; with the player's own sprite PLAY the game "
                                                 "stops.")
                                : QStringLiteral("; the whole skin is drawn smaller.")));
        }
        if (doomSpriteNames().contains(sprite))
            add(out, entry, Severity::Damaged, 36,
                QStringLiteral("The sprite name %1 belongs to one of Doom's actors.").arg(sprite),
                QStringLiteral("The skin's pictures replace that actor's sprite everywhere."));

        // Rule 28: the status bar's faces.
        if (skin.hasFace && skin.face.size() >= 3) {
            const QString face = skin.face.left(3).toUpper();
            QStringList absent;
            for (const QString& name : doomFaceNames(face))
                if (!pictureNamed(name))
                    absent << name;
            if (!absent.isEmpty())
                add(out, entry, Severity::Damaged, 47,
                    QStringLiteral("%1 of the status bar's 47 face pictures are missing: %2.")
                        .arg(absent.size())
                        .arg(firstNames(absent)),
                    QStringLiteral("No face is drawn in those states, without a message."));
            if (pictureNamed(face + QStringLiteral("QUAD")))
                add(out, entry, Severity::Note, 28,
                    QStringLiteral("The face picture %1QUAD is defined.").arg(face),
                    QStringLiteral("The game never looks it up."));
        }

        // Rule 32: the player sounds.
        QSet<QString> sounds;
        for (const SkinInfoReader::Sound& sound : skin.sounds)
            for (const QString& name : sound.playerSounds)
                sounds << name.toLower();
        for (const Context::SndInfoSource& info : c.sndInfos)
            for (const auto& p : info.reading.playerSounds)
                if (p.className.compare(nameOf(skin), Qt::CaseInsensitive) == 0)
                    sounds << p.sound.toLower();
        QStringList lacking;
        for (const QString& name : doomPlayerSounds())
            if (!sounds.contains(name))
                lacking << name;
        if (!lacking.isEmpty())
            add(out, entry, Severity::Note, 32,
                QStringLiteral("The skin has no %1.").arg(lacking.join(", ")),
                QStringLiteral("The game plays the male sound of the skin, or else the default "
                               "player's."));
    }
}
