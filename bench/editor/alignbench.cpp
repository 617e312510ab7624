// SPDX-License-Identifier: GPL-3.0-or-later
// "Align to Anchors" against the offsets artists set by hand, on the sprite
// sets PLAY, POSS, SPOS, TROO and SARG of freedoom2.wad, and its pace:
// - per set and in all, the share of predicted sprites within 1 px of the
//   artist (both axes), beside bottom-centre and bottom-centre shifted by
//   its rotation's anchor, with the first frame of each rotation as anchor;
// - the median time to align one 256 x 256 sprite (target at most 1 ms).
// The WAD's path may be given as the only argument.
//   cmake --build <dir> --target bench_align && <dir>/bench/editor/bench_align

#include "archive/doompicture.h"
#include "archive/wadfile.h"
#include "editor/offsetalign.h"
#include "skin/offsetrule.h"
#include "skin/spritelumpname.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Every round aligns the whole enlarged TROO set once. Main then sorts the per-sprite times of all
// rounds, so with 15 rounds the printed median is the eighth fastest.
constexpr int timingRounds = 15;

// Counts for one sprite set. count is the non-anchor sprites scored. The Within fields count
// sprites whose larger axis miss is at most 1 or 2 px, and the X and Y fields count each axis on
// its own. estimates counts how often the aligner returned each estimate, by name.
struct Tally {
    int count = 0;
    int alignWithin1 = 0, alignWithin2 = 0, centreWithin1 = 0, shiftedWithin1 = 0;
    int alignX = 0, alignY = 0, centreX = 0, centreY = 0, shiftedX = 0, shiftedY = 0;
    QMap<QString, int> estimates;

    // Sums another tally into this one field by field and merges estimates by name. The "all" line
    // is therefore the sum of the set lines, and its shares weigh each set by its sprite count.
    void add(const Tally& t)
    {
        count += t.count;
        alignWithin1 += t.alignWithin1;
        alignWithin2 += t.alignWithin2;
        centreWithin1 += t.centreWithin1;
        shiftedWithin1 += t.shiftedWithin1;
        alignX += t.alignX;
        alignY += t.alignY;
        centreX += t.centreX;
        centreY += t.centreY;
        shiftedX += t.shiftedX;
        shiftedY += t.shiftedY;
        for (auto it = t.estimates.begin(); it != t.estimates.end(); ++it)
            estimates[it.key()] += it.value();
    }
};

// The larger of the two axis differences, so a miss of at most 1 means both x and y lie within 1
// px. For example, (3, 5) against (4, 7) misses by 2.
int miss(const SpriteOffset& a, const SpriteOffset& b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

struct Sprite {
    QString name;  // the lump's name, "TROOA2A8"
    QImage image;  // transparent where no post covers it
    SpriteOffset offset;
};

// The pictures between the WAD's sprite markers whose names start with
// `prefix`, in directory order, drawn with the WAD's palette.
QVector<Sprite> spritesOf(const WadFile& wad, const GamePalette& palette, const QString& prefix)
{
    QVector<Sprite> found;
    for (const WadFile::Lump& lump : wad.lumps()) {
        if (lump.space != WadFile::Space::Sprites || !lump.name.startsWith(prefix))
            continue;
        QByteArray bytes;
        QString error;
        std::optional<DoomPicture> picture;
        // A lump that cannot be read or decoded is skipped without a message, so a set's count
        // holds only pictures that decoded.
        if (wad.read(lump.index, &bytes, &error) && (picture = DoomPicture::decode(bytes)))
            found << Sprite{lump.name, picture->image(palette), picture->offset()};
    }
    return found;
}

// The pictures of a set with their rotations; anchors are the first frame
// (in the alphabet) seen from each rotation.
QVector<AlignPicture> setOf(const QVector<Sprite>& sprites)
{
    // Names that SpriteLumpName cannot parse are left out. firstFrame keeps the smallest frame
    // letter seen for each rotation, and anchors are marked only in the second pass, once every
    // frame of the set has been seen. With frames A to D in rotation 2, only the A picture becomes
    // that rotation's anchor.
    QVector<AlignPicture> set;
    QHash<int, QChar> firstFrame;
    for (const Sprite& s : sprites) {
        const std::optional<SpriteLumpName> name = SpriteLumpName::parse(s.name);
        if (!name)
            continue;
        set << AlignPicture{s.image, name->rotation, name->frame, false, s.offset};
        if (!firstFrame.contains(name->rotation) || name->frame < firstFrame.value(name->rotation))
            firstFrame[name->rotation] = name->frame;
    }
    for (AlignPicture& p : set)
        p.anchor = firstFrame.value(p.rotation) == p.frame;
    return set;
}

// Aligns the set in one call and reads each result by the set's own index. It compares every
// non-anchor prediction with the artist's offset, beside two guesses: the picture's bottom-centre,
// and that bottom-centre moved by how far the rotation's anchor sits from its own bottom-centre.
// Anchors are skipped because their offsets are the given input.
Tally score(const QVector<AlignPicture>& set)
{
    const QVector<OffsetAlign::Result> results = OffsetAlign::align(set);
    // If a rotation has more than one anchor, the last one in set order wins.
    QHash<int, int> anchorOf;  // rotation -> index
    for (int i = 0; i < set.size(); ++i)
        if (set.at(i).anchor)
            anchorOf[set.at(i).rotation] = i;
    Tally tally;
    for (int i = 0; i < set.size(); ++i) {
        const AlignPicture& p = set.at(i);
        if (p.anchor)
            continue;
        const SpriteOffset artist = p.offset;
        const SpriteOffset centre = offsetrule::bottomCentre(p.image.size());
        SpriteOffset shifted = centre;
        // Example: an anchor with bottom-centre (24, 60) and artist offset (22, 63) shifts every
        // other sprite of its rotation by (-2, +3). Without an anchor for the rotation, the
        // shifted guess stays the plain bottom-centre.
        if (anchorOf.contains(p.rotation)) {
            const AlignPicture& a = set.at(anchorOf.value(p.rotation));
            const SpriteOffset anchorCentre = offsetrule::bottomCentre(a.image.size());
            shifted.x += a.offset.x - anchorCentre.x;
            shifted.y += a.offset.y - anchorCentre.y;
        }
        ++tally.count;
        // Each comparison is a bool, added as 0 or 1.
        tally.alignWithin1 += miss(results.at(i).offset, artist) <= 1;
        tally.alignWithin2 += miss(results.at(i).offset, artist) <= 2;
        tally.centreWithin1 += miss(centre, artist) <= 1;
        tally.shiftedWithin1 += miss(shifted, artist) <= 1;
        tally.alignX += std::abs(results.at(i).offset.x - artist.x) <= 1;
        tally.alignY += std::abs(results.at(i).offset.y - artist.y) <= 1;
        tally.centreX += std::abs(centre.x - artist.x) <= 1;
        tally.centreY += std::abs(centre.y - artist.y) <= 1;
        tally.shiftedX += std::abs(shifted.x - artist.x) <= 1;
        tally.shiftedY += std::abs(shifted.y - artist.y) <= 1;
        ++tally.estimates[OffsetAlign::nameOf(results.at(i).estimate)];
    }
    return tally;
}

double percent(int part, int whole)
{
    // An empty whole gives 0 instead of a division by zero, so a set with no scored sprites prints
    // 0.0 %.
    return whole ? 100.0 * part / whole : 0.0;
}

void printTally(const char* label, const Tally& t)
{
    // Estimates come out in the QMap's key order, as "name count" pairs. The second printed line
    // gives bottom-centre, shifted and aligned shares for x alone and then y alone.
    QStringList used;
    for (auto it = t.estimates.begin(); it != t.estimates.end(); ++it)
        used << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    std::printf("%-6s %4d  %6.1f %%  %6.1f %%  %6.1f %%  %6.1f %%   %s\n", label, t.count,
                percent(t.centreWithin1, t.count), percent(t.shiftedWithin1, t.count),
                percent(t.alignWithin1, t.count), percent(t.alignWithin2, t.count),
                qPrintable(used.join(", ")));
    std::printf(
        "         x alone %5.1f %%  %6.1f %%  %6.1f %%;  y alone %5.1f %%  %6.1f %%  %6.1f %%\n",
        percent(t.centreX, t.count), percent(t.shiftedX, t.count), percent(t.alignX, t.count),
        percent(t.centreY, t.count), percent(t.shiftedY, t.count), percent(t.alignY, t.count));
}

// The set enlarged to fill 256 x 256 pictures, the largest sprite size the
// editor expects; offsets scaled alike.
QVector<AlignPicture> enlarged(QVector<AlignPicture> set)
{
    // factor is the largest whole number that keeps the biggest side within 240 px, and at least
    // 1. Largest side 57 gives factor 4, which is 228 px. An empty set leaves largest at 1.
    int largest = 1;
    for (const AlignPicture& p : set)
        largest = std::max({largest, p.image.width(), p.image.height()});
    const int factor = std::max(1, 240 / largest);
    for (AlignPicture& p : set) {
        const QImage big = p.image.scaled(p.image.size() * factor);
        QImage canvas(256, 256, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        // The enlarged picture sits bottom-centred on the canvas. The offset is scaled by the same
        // factor and moved by the same left and top margins.
        const int left = (256 - big.width()) / 2;
        const int top = 256 - big.height();
        for (int y = 0; y < big.height(); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(big.constScanLine(y)), big.width(),
                        reinterpret_cast<QRgb*>(canvas.scanLine(top + y)) + left);
        p.image = canvas;
        p.offset = {p.offset.x * factor + left, p.offset.y * factor + top};
    }
    return set;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral("/usr/share/games/doom/freedoom2.wad");
    WadFile wad;
    QByteArray playpal;
    QString error;
    // -1 stands for both a failed open and a missing PLAYPAL. The message then shows the first
    // non-empty of the WAD's error or the read error, else says no PLAYPAL was found.
    const int playpalLump = wad.open(path) ? wad.find("PLAYPAL", WadFile::Space::Global) : -1;
    if (playpalLump < 0 || !wad.read(playpalLump, &playpal, &error)
        || !GamePalette::fromLump(playpal)) {
        std::fprintf(stderr, "bench_align: %s (Debian package freedoom)\n",
                     qPrintable(!wad.errorString().isEmpty() ? wad.errorString()
                                : !error.isEmpty()           ? error
                                                   : QStringLiteral("no PLAYPAL in ") + path));
        return 1;
    }
    // fromLump is called again for its value; the check above has already shown that it succeeds.
    const GamePalette palette = *GamePalette::fromLump(playpal);

    std::printf("Sprites within 1 px of the artist (x and y), anchors the first frame of each "
                "rotation:\n");
    std::printf("set   count  bottom-c.  shifted   aligned  aligned<=2  estimates used\n");
    Tally all;
    QVector<AlignPicture> troo;
    // Each set is scored and printed on its own line, and TROO is also kept for the timing below.
    for (const char* prefix : {"PLAY", "POSS", "SPOS", "TROO", "SARG"}) {
        const QVector<AlignPicture> set =
            setOf(spritesOf(wad, palette, QString::fromLatin1(prefix)));
        if (QByteArray(prefix) == "TROO")
            troo = set;
        const Tally t = score(set);
        printTally(prefix, t);
        all.add(t);
    }
    printTally("all", all);

    const QVector<AlignPicture> big = enlarged(troo);
    std::vector<double> perSprite;
    for (int round = 0; round < timingRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QVector<OffsetAlign::Result> results = OffsetAlign::align(big);
        // One align call over the whole set, in milliseconds, divided by the number of results,
        // gives the time per sprite for this round.
        perSprite.push_back(double(timer.nsecsElapsed()) / 1e6 / results.size());
    }
    // After sorting, the middle element is the median, front the fastest round and back the
    // slowest.
    std::sort(perSprite.begin(), perSprite.end());
    std::printf("\nAlignment of %d sprites of 256 x 256 (TROO enlarged), %d rounds: median "
                "%.3f ms per sprite (target <= 1 ms), fastest %.3f, slowest %.3f\n",
                int(big.size()), timingRounds, perSprite[perSprite.size() / 2], perSprite.front(),
                perSprite.back());
    return 0;
}
