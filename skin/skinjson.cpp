// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/skinjson.h"

#include "skin/messagetext.h"
#include "skin/skinproject.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <cmath>

namespace skinjson {

namespace {

// The JSON names of the sound categories, in skinproject::soundCategories()
// order.
const std::array<QString, skinproject::soundCategoryCount> soundKeys = {
    {"land", "hland", "pain", "crit", "death", "critDie", "jump", "taunt"}};

// The display name field of the form takes no more.

const QString baseAssetsPrefix = QStringLiteral(".baseassets/");

// State shared by every reader during one read() call: the project folder that relative paths
// resolve against, the base assets folder, the Reading being filled, and the path slots the JSON
// named.
struct Context {
    QString folder;
    QString baseAssets;
    Reading* reading;
    // Only path slots go in, never offsets; pathsInCheckOrder lists just these, so start-grid
    // paths the JSON left out get no place.
    QSet<QString> givenSlots;  // "A0.standing"
};

// Overwrites any earlier error and returns false, so a caller can write return fail(...); each
// reader stops at its first failure, so the message names the first problem met.
bool fail(Context& c, const QString& place, const QString& problem)
{
    c.reading->error = place + QStringLiteral(": ") + problem;
    return false;
}

// The parser reports the offset just past the character it stumbled on.
QString lineAndColumn(const QByteArray& json, int offsetPast)
{
    const int offset = qMax(0, offsetPast - 1);
    const QByteArray before = json.left(offset);
    const int line = before.count('\n') + 1;
    const int column = offset - (before.lastIndexOf('\n') + 1) + 1;
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

// The form's fields hold one line each.
bool holdsControlCharacter(const QString& text)
{
    // Catches code points below 0x20, tab included, and 0x7f; other Unicode control characters
    // pass.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

bool readText(Context& c, const QJsonValue& value, const QString& place, QString* out)
{
    // No conversion: a number, true or null fails here instead of becoming text.
    if (!value.isString())
        return fail(c, place, QStringLiteral("expected a string"));
    const QString text = value.toString();
    if (holdsControlCharacter(text))
        return fail(c, place, QStringLiteral("holds a line break or another control character"));
    *out = text;
    return true;
}

bool readPath(Context& c, const QJsonValue& value, const QString& place, QString* out)
{
    QString path;
    if (!readText(c, value, place, &path))
        return false;
    // An empty path is refused here; mugshot handles its empty string before it calls this.
    if (path.isEmpty())
        return fail(c, place, QStringLiteral("expected a path, not an empty string"));
    // On Windows this turns backslashes into '/', so the prefix test and the folder join below see
    // one separator.
    path = QDir::fromNativeSeparators(path);
    // Three forms: '.baseassets/...' goes under the base assets folder; a relative path joins the
    // project folder and is cleaned, so '/p' and 'sprites/../a.png' give '/p/a.png'; an absolute
    // path is kept as written.
    if (path.startsWith(baseAssetsPrefix))
        *out = baseAssetPath(path, c.baseAssets);
    else if (QDir::isRelativePath(path))
        *out = QDir::cleanPath(QDir(c.folder).filePath(path));
    else
        *out = path;
    return true;
}

bool readGender(Context& c, const QJsonValue& value)
{
    const QString place = QStringLiteral("gender");
    const QString word = value.toString();
    if (!value.isString()
        || (word != QLatin1String("Male") && word != QLatin1String("Female")
            && word != QLatin1String("Other")))
        return fail(c, place, QStringLiteral("expected \"Male\", \"Female\" or \"Other\""));
    c.reading->input.genderWord = word;
    return true;
}

bool readRotations(Context& c, const QJsonValue& value)
{
    // The -1 default makes a non-number fail; 5.0 passes as 5, while 5.5 fails.
    const double mode = value.toDouble(-1);
    if (!value.isDouble() || (mode != 1 && mode != 5 && mode != 8))
        return fail(c, QStringLiteral("rotations"), QStringLiteral("expected 1, 5 or 8"));
    c.reading->input.rotationMode = int(mode);
    return true;
}

// {"E": 8, "H": 1}: frames with a rotation kind of their own.
bool readFrameRotations(Context& c, const QJsonValue& value)
{
    const QString place = QStringLiteral("frameRotations");
    if (!value.isObject())
        return fail(c, place,
                    QStringLiteral("expected an object of frame characters and 1, 5 or 8"));
    const QJsonObject kinds = value.toObject();
    for (auto it = kinds.begin(); it != kinds.end(); ++it) {
        const QString framePlace = place + '.' + it.key();
        // The key must be one frame character, such as 'E'; a two-letter key fails.
        if (it.key().size() != 1 || !skinproject::frameCharacters.contains(it.key().at(0)))
            return fail(c, framePlace, QStringLiteral("not a frame character (A to Z, [, ] or ^)"));
        const double kind = it.value().toDouble(-1);
        if (!it.value().isDouble() || (kind != 1 && kind != 5 && kind != 8))
            return fail(c, framePlace, QStringLiteral("expected 1, 5 or 8"));
        c.reading->input.frameKinds.insert(it.key(), int(kind));
    }
    return true;
}

bool readInvert(Context& c, const QJsonValue& value)
{
    if (!value.isBool())
        return fail(c, QStringLiteral("invert"), QStringLiteral("expected true or false"));
    c.reading->input.invert = value.toBool();
    return true;
}

bool readFrames(Context& c, const QJsonValue& value)
{
    const QString place = QStringLiteral("frames");
    if (!value.isString())
        return fail(c, place, QStringLiteral("expected a string of frame characters"));
    QStringList frames;
    for (const QChar frame : value.toString()) {
        if (!skinproject::frameCharacters.contains(frame))
            return fail(
                c, place,
                QStringLiteral("'%1' is not a frame character (A to Z, [, ] or ^)").arg(frame));
        // A repeated character, as in 'AAB', fails at its second appearance.
        if (frames.contains(QString(frame)))
            return fail(c, place, QStringLiteral("'%1' is listed twice").arg(frame));
        frames << QString(frame);
    }
    // The frame list is kept in character order, whatever order it was given in.
    std::sort(frames.begin(), frames.end());
    // Replaces the start frame list entirely; an empty string leaves no frames.
    c.reading->input.frames = frames;
    return true;
}

// Offsets beyond this are refused by the engine, which then draws the
// sprite at 0.
constexpr int offsetLimit = 32767;

bool readOffset(Context& c, const QJsonValue& value, const QString& place,
                std::optional<SpriteOffset>* out)
{
    const QJsonArray pair = value.toArray();
    const auto whole = [](const QJsonValue& v) {
        // A non-number falls back to the limit plus one and so fails the range test. For example,
        // 12 and -32767 pass, while 12.5, 32768 and '12' fail.
        const double d = v.toDouble(offsetLimit + 1.0);
        return v.isDouble() && d == std::floor(d) && std::abs(d) <= offsetLimit;
    };
    if (!value.isArray() || pair.size() != 2 || !whole(pair.at(0)) || !whole(pair.at(1)))
        return fail(
            c, place,
            QStringLiteral("expected [x, y], two whole numbers from -%1 to %1").arg(offsetLimit));
    *out = SpriteOffset{qint32(pair.at(0).toDouble()), qint32(pair.at(1).toDouble())};
    return true;
}

bool isGridKey(const QString& key)
{
    // Two characters: a frame character, then an angle digit 0 to 7. So 'A0' passes, and 'A8' or
    // 'AB0' fail.
    return key.size() == 2 && skinproject::frameCharacters.contains(key.at(0))
           && key.at(1) >= QLatin1Char('0') && key.at(1) <= QLatin1Char('7');
}

bool readSprites(Context& c, const QJsonValue& value)
{
    if (!value.isObject())
        return fail(c, QStringLiteral("sprites"), QStringLiteral("expected an object"));
    const QJsonObject sprites = value.toObject();
    for (auto it = sprites.begin(); it != sprites.end(); ++it) {
        const QString place = QStringLiteral("sprites.") + it.key();
        if (!isGridKey(it.key()))
            return fail(c, place,
                        QStringLiteral("not a grid key (a frame character and an angle digit "
                                       "0 to 7, as in \"A0\")"));
        if (!it.value().isObject())
            return fail(c, place, QStringLiteral("expected an object"));
        const QJsonObject postures = it.value().toObject();
        // The entry's paths start as the start grid's, already mapped by read(); only the slots
        // named below are replaced.
        SpritePaths& paths = c.reading->input.grid[it.key()];
        for (auto slot = postures.begin(); slot != postures.end(); ++slot) {
            const QString slotPlace = place + '.' + slot.key();
            // Offsets are told from paths by the key: standingOffset goes to slot 0 and
            // crouchingOffset to slot 1, and any other key takes the path branch.
            const int offsetSlot = slot.key() == QLatin1String("standingOffset")    ? 0
                                   : slot.key() == QLatin1String("crouchingOffset") ? 1
                                                                                    : -1;
            if (offsetSlot >= 0) {
                if (!readOffset(c, slot.value(), slotPlace,
                                &c.reading->input.offsets[it.key()][size_t(offsetSlot)]))
                    return false;
                continue;
            }
            QString* target = slot.key() == QLatin1String("standing")    ? &paths.first
                              : slot.key() == QLatin1String("crouching") ? &paths.second
                                                                         : nullptr;
            // Any key but standing, crouching and the two offsets fails the whole read.
            if (!target)
                return fail(c, slotPlace, QStringLiteral("unknown key"));
            if (!readPath(c, slot.value(), slotPlace, target))
                return false;
            c.givenSlots.insert(it.key() + '.' + slot.key());
        }
    }
    return true;
}

bool readSounds(Context& c, const QJsonValue& value)
{
    if (!value.isObject())
        return fail(c, QStringLiteral("sounds"), QStringLiteral("expected an object"));
    const QJsonObject sounds = value.toObject();
    for (auto it = sounds.begin(); it != sounds.end(); ++it) {
        const QString place = QStringLiteral("sounds.") + it.key();
        // The position found in soundKeys is the category's index in SkinInput::sounds.
        const auto key = std::find(soundKeys.begin(), soundKeys.end(), it.key());
        if (key == soundKeys.end())
            return fail(c, place, QStringLiteral("unknown key"));
        if (!it.value().isArray())
            return fail(c, place, QStringLiteral("expected a list of paths"));
        QStringList chosen;
        const QJsonArray list = it.value().toArray();
        for (int i = 0; i < list.size(); ++i) {
            QString path;
            // Each element gets a place of its own, such as 'sounds.pain[2]', for error messages.
            if (!readPath(c, list.at(i), place + QStringLiteral("[%1]").arg(i), &path))
                return false;
            chosen << path;
        }
        // Replaces the category's list; an empty array leaves it empty, and a category not named
        // keeps its list.
        c.reading->input.sounds[size_t(key - soundKeys.begin())] = chosen;
    }
    return true;
}

// The most characters the form's field of a text takes.
int textLimit(const QString& key)
{
    // Each limit matches the form field's; authorName and className fall through to the line
    // edit's 32767.
    if (key == QLatin1String("displayName"))
        return skinproject::displayNameLimit;
    if (key == QLatin1String("spriteName") || key == QLatin1String("crouchSpriteName"))
        return 4;
    if (key == QLatin1String("mugshotSpriteName"))
        return 3;
    return 32767;  // a line edit's own limit
}

bool readMember(Context& c, const QString& key, const QJsonValue& value)
{
    SkinInput& in = c.reading->input;
    // Pointers into the input, so one loop reads all six text fields with the same checks.
    const std::pair<const char*, QString*> texts[] = {
        {"authorName", &in.authorName}, {"displayName", &in.displayName},
        {"spriteName", &in.spriteName}, {"crouchSpriteName", &in.crouchSpriteName},
        {"className", &in.className},   {"mugshotSpriteName", &in.mugshotSpriteName},
    };
    for (const auto& text : texts) {
        if (key != QLatin1String(text.first))
            continue;
        if (!readText(c, value, key, text.second))
            return false;
        // As long as the form's field holds: a longer text would be cut
        // there without a word, and the project shown as changed at once.
        const int limit = textLimit(key);
        // size() counts UTF-16 units, so a character outside the Basic Multilingual Plane uses two
        // of the limit.
        if (text.second->size() > limit)
            return fail(c, key, QStringLiteral("longer than %1 characters").arg(limit));
        return true;
    }
    if (key == QLatin1String("mugshot")) {
        // An empty string is the form's start value: no mugshot.
        if (value.isString() && value.toString().isEmpty()) {
            in.mugshotPath.clear();
            return true;
        }
        // Anything but an empty string goes through readPath, so a number fails as not a string.
        return readPath(c, value, key, &in.mugshotPath);
    }
    // Unlike mugshot, an empty reference string fails in readPath; write() leaves the key out when
    // there is none.
    if (key == QLatin1String("reference"))
        // A picture drawn under the sprites while editing offsets; it goes
        // into no archive, so it is read as it is and checked by nobody.
        return readPath(c, value, key, &in.referencePath);
    if (key == QLatin1String("gender"))
        return readGender(c, value);
    if (key == QLatin1String("rotations"))
        return readRotations(c, value);
    if (key == QLatin1String("invert"))
        return readInvert(c, value);
    if (key == QLatin1String("frameRotations"))
        return readFrameRotations(c, value);
    if (key == QLatin1String("frames"))
        return readFrames(c, value);
    if (key == QLatin1String("sprites"))
        return readSprites(c, value);
    if (key == QLatin1String("sounds"))
        return readSounds(c, value);
    // Any other key, a misspelt one included, stops the read.
    return fail(c, key, QStringLiteral("unknown key"));
}

// Mugshot first, then the grid of the frame list, then the sounds: the order
// of the input checks, so that a path given twice is placed where the
// checks meet it first.
QList<PathPlace> pathsInCheckOrder(const Context& c)
{
    const SkinInput& in = c.reading->input;
    QList<PathPlace> paths;
    if (!in.mugshotPath.isEmpty())
        paths.append({QStringLiteral("mugshot"), in.mugshotPath});
    // Only frames of the frame list and angle digits 0 to 7 are visited, so a sprites entry for a
    // frame outside the list is read but given no place.
    for (const QString& frame : in.frames) {
        for (int digit = 0; digit < 8; ++digit) {
            const QString key = frame + QString::number(digit);
            const SpritePaths entry = in.grid.value(key);
            for (const auto& slot : {std::make_pair(QStringLiteral("standing"), entry.first),
                                     std::make_pair(QStringLiteral("crouching"), entry.second)})
                if (c.givenSlots.contains(key + '.' + slot.first))
                    paths.append(
                        {QStringLiteral("sprites.%1.%2").arg(key, slot.first), slot.second});
        }
    }
    // Sounds come last, category by category in soundKeys order, each element placed by its index.
    for (size_t category = 0; category < soundKeys.size(); ++category)
        for (int i = 0; i < in.sounds[category].size(); ++i)
            paths.append({QStringLiteral("sounds.%1[%2]").arg(soundKeys[category]).arg(i),
                          in.sounds[category].at(i)});
    return paths;
}

}  // namespace

// A path without the prefix comes back unchanged. For example, '.baseassets/sounds/a.wav' with
// base assets '/opt/b' gives '/opt/b/sounds/a.wav'.
QString baseAssetPath(const QString& startPath, const QString& baseAssets)
{
    if (!startPath.startsWith(baseAssetsPrefix))
        return startPath;
    return QDir(baseAssets).filePath(startPath.mid(baseAssetsPrefix.size()));
}

Reading read(const QByteArray& json, const QString& folder, const QString& baseAssets)
{
    Reading reading;
    // The class field is the one field of the form that starts with a text.
    reading.input.className = skinproject::defaultClassName;
    // Start grid paths may use the prefix; they are mapped first so that slots the JSON leaves out
    // point into baseAssets, matching the mapped start paths write() compares against.
    for (SpritePaths& paths : reading.input.grid) {
        paths.first = baseAssetPath(paths.first, baseAssets);
        paths.second = baseAssetPath(paths.second, baseAssets);
    }
    Context c{folder, baseAssets, &reading, {}};

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        fail(c, lineAndColumn(json, parseError.offset), parseError.errorString());
        return reading;
    }
    if (!document.isObject()) {
        fail(c, QStringLiteral("top level"), QStringLiteral("expected an object"));
        return reading;
    }
    const QJsonObject root = document.object();
    // The first member that fails ends the read, leaving the members read before it in the input
    // and ok never set to true.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!readMember(c, it.key(), it.value()))
            return reading;
    // Built after all members are read, so a frames member anywhere in the object decides which
    // grid slots get a place.
    reading.paths = pathsInCheckOrder(c);
    reading.ok = true;
    return reading;
}

namespace {

// Turns paths back into texts for the JSON: the base-asset form first, then a path relative to the
// project folder, else the absolute path.
struct Writer {
    QDir folder;
    // The trailing '/' makes the prefix test match whole folder names only: '/b/' matches
    // '/b/x.wav' but not '/bx/x.wav'.
    QString baseAssetsFolder;  // with a '/' at its end

    // A file that shares no folder with the project but the root (a
    // system-wide sound, a file on another drive) stays where it is when the
    // project moves: it is written absolute.
    bool sameTopFolder(const QString& absolute) const
    {
        const auto top = [](const QString& path) {
            // Example: '/home/a/p' has sections '', 'home', 'a' and 'p'; sections 0 and 1 give
            // '/home'. So '/home/b/s.wav' shares the top folder, and '/usr/share/s.wav' does not.
            return QDir::cleanPath(path).section(QLatin1Char('/'), 0, 1);
        };
        return top(absolute) == top(folder.absolutePath());
    }

    // The text read() turns back into `path` exactly; relative where that
    // is possible.
    QString pathText(const QString& path) const
    {
        if (path.startsWith(baseAssetsFolder)) {
            const QString text = baseAssetsPrefix + path.mid(baseAssetsFolder.size());
            // Kept only when read() maps the text back to exactly this path; otherwise the
            // relative and absolute forms are tried.
            if (baseAssetPath(text, baseAssetsFolder) == path)
                return text;
        }
        // A relative path is resolved against the working directory, not the project folder.
        const QString absolute =
            QDir::isRelativePath(path) ? QDir::current().absoluteFilePath(path) : path;
        const QString relative = folder.relativeFilePath(absolute);
        // The relative form is kept only when it is truly relative, cannot be taken for a base
        // asset, shares the top folder and joins back to the same path. For example, folder
        // '/home/u/p' and '/home/u/s/a.wav' give '../s/a.wav'.
        if (QDir::isRelativePath(relative) && !relative.startsWith(baseAssetsPrefix)
            && sameTopFolder(absolute) && QDir::cleanPath(folder.filePath(relative)) == absolute)
            return relative;
        return absolute;
    }
};

QJsonArray offsetValue(const SpriteOffset& offset)
{
    return QJsonArray{offset.x, offset.y};
}

}  // namespace

QByteArray write(const SkinInput& input, const QString& folder, const QString& baseAssets)
{
    const Writer writer{QDir(folder), QDir(baseAssets).path() + QLatin1Char('/')};
    QJsonObject root;
    root.insert(QStringLiteral("authorName"), input.authorName);
    root.insert(QStringLiteral("displayName"), input.displayName);
    root.insert(QStringLiteral("spriteName"), input.spriteName);
    root.insert(QStringLiteral("crouchSpriteName"), input.crouchSpriteName);
    root.insert(QStringLiteral("className"), input.className);
    root.insert(QStringLiteral("gender"), input.genderWord);
    root.insert(QStringLiteral("mugshotSpriteName"), input.mugshotSpriteName);
    // Always written; an empty string stands for no mugshot, which read() takes back as none.
    root.insert(QStringLiteral("mugshot"),
                input.mugshotPath.isEmpty() ? QString() : writer.pathText(input.mugshotPath));
    // Only when chosen: a project without one reads and writes as before.
    if (!input.referencePath.isEmpty())
        root.insert(QStringLiteral("reference"), writer.pathText(input.referencePath));
    // One string of frame characters, such as 'ABCD', which readFrames splits and sorts back.
    root.insert(QStringLiteral("frames"), input.frames.join(QString()));
    root.insert(QStringLiteral("rotations"), input.rotationMode);
    root.insert(QStringLiteral("invert"), input.invert);
    // Only when a frame has a kind of its own: a skin without one is
    // described as it always was.
    if (!input.frameKinds.isEmpty()) {
        QJsonObject kinds;
        for (auto it = input.frameKinds.begin(); it != input.frameKinds.end(); ++it)
            kinds.insert(it.key(), it.value());
        root.insert(QStringLiteral("frameRotations"), kinds);
    }

    QJsonObject sounds;
    for (size_t category = 0; category < soundKeys.size(); ++category) {
        // Empty categories are left out; the sounds object itself is always written, even when
        // empty.
        if (input.sounds[category].isEmpty())
            continue;
        QJsonArray list;
        for (const QString& path : input.sounds[category])
            list.append(writer.pathText(path));
        sounds.insert(soundKeys[category], list);
    }
    root.insert(QStringLiteral("sounds"), sounds);

    // Only what differs from the start grid, so that a description stays
    // short enough to read and to keep in a repository.
    const SkinGrid start = skinproject::defaultGrid();
    QJsonObject sprites;
    // Only keys in the grid are visited, so offsets stored under a key missing from the grid are
    // not written.
    for (auto it = input.grid.begin(); it != input.grid.end(); ++it) {
        const SpritePaths startPaths = start.value(it.key());
        QJsonObject entry;
        // Compared with the mapped start paths, since read() maps the start grid the same way
        // before filling it.
        if (it.value().first != baseAssetPath(startPaths.first, baseAssets))
            entry.insert(QStringLiteral("standing"), writer.pathText(it.value().first));
        if (it.value().second != baseAssetPath(startPaths.second, baseAssets))
            entry.insert(QStringLiteral("crouching"), writer.pathText(it.value().second));
        // value() gives two empty slots for a key with no entry, so such a key writes no offsets.
        const OffsetPair offsets = input.offsets.value(it.key());
        if (offsets[0])
            entry.insert(QStringLiteral("standingOffset"), offsetValue(*offsets[0]));
        if (offsets[1])
            entry.insert(QStringLiteral("crouchingOffset"), offsetValue(*offsets[1]));
        // An entry that matches the start grid and has no offsets is left out.
        if (!entry.isEmpty())
            sprites.insert(it.key(), entry);
    }
    root.insert(QStringLiteral("sprites"), sprites);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString placeOf(const Reading& reading, const QString& checkText)
{
    // The first match in reading.paths wins, and those paths follow the check order, so a path
    // given twice gets the place the checks meet first. Only a text ending with the quoted path
    // itself matches, and no match gives an empty string.
    for (const PathPlace& given : reading.paths)
        if (checkText.endsWith(messagetext::quoted(given.path)))
            return given.place;
    return QString();
}

}  // namespace skinjson
