// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/segmentation.h"
#include "tests/slicer/literalslicer.h"

#include <QtTest>

#include <random>

// Holds the program's segmentation to the rules followed literally, on many
// generated sheets full of traps. Seeds are fixed: a failure names the trap
// family and the seed, which regenerates the same sheet.
class TestSegmentationRandom : public QObject {
    Q_OBJECT

private slots:
    void matchesLiteralRules_data();
    void matchesLiteralRules();
};

namespace {

// Each value selects one branch of generate, which lays that family's trap.
enum class Trap {
    Gaps,
    Frames,
    BackgroundLike,
    MarkerColour,
    AlphaExtremes,
    ColouredTransparent,
    SinglePixels,
    Noise,
    OneRow,
    OneColumn,
    Flat,
};

// What a family must show in some of its sheets, so that a generator that
// stopped laying its trap fails the test instead of passing quietly.
enum class Trait { Boxes, Unclaimed, MarkerPixels, NoBoxes };

// All randomness goes through one engine, so a seed fixes the whole sheet. Drawing in a different
// order changes every sheet a seed makes.
class Rng {
public:
    explicit Rng(quint32 seed) : engine_(seed) {}
    // Both bounds are included.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    // Of the 100 values 0 to 99, exactly percent of them are below percent. For example,
    // chance(30) is true for 0 to 29.
    bool chance(int percent) { return between(0, 99) < percent; }
    QRgb opaque() { return qRgba(between(0, 255), between(0, 255), between(0, 255), 255); }
    QRgb withAlpha(int a) { return qRgba(between(0, 255), between(0, 255), between(0, 255), a); }
    template <typename T>
    const T& pick(const QVector<T>& from)
    {
        return from[between(0, from.size() - 1)];
    }

private:
    std::mt19937 engine_;
};

// set ignores pixels outside the image, so rectangles and frames may run past the edges and are
// clipped.
class Canvas {
public:
    Canvas(int w, int h, QRgb background) : image(w, h, QImage::Format_RGBA8888)
    {
        image.fill(Qt::transparent);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, background);
    }
    void set(int x, int y, QRgb c)
    {
        if (image.rect().contains(x, y))
            image.setPixel(x, y, c);
    }
    void rect(int x, int y, int w, int h, QRgb c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                set(i, j, c);
    }
    // Draws the four one-pixel walls of a w × h rectangle whose top left corner is (x, y).
    void frame(int x, int y, int w, int h, QRgb c)
    {
        for (int i = x; i < x + w; ++i) {
            set(i, y, c);
            set(i, y + h - 1, c);
        }
        for (int j = y; j < y + h; ++j) {
            set(x, j, c);
            set(x + w - 1, j, c);
        }
    }
    QImage image;
};

// Moves one randomly chosen channel by one step while keeping it within 0 to 255: 0 becomes 1, 255
// becomes 254, and anything else goes up or down. For example, magenta with green chosen becomes
// (255,1,255,255).
QRgb oneStepOff(Rng& rng, QRgb c)
{
    int channel[4] = {qRed(c), qGreen(c), qBlue(c), qAlpha(c)};
    int& v = channel[rng.between(0, 3)];
    v = v == 0 ? 1 : (v == 255 ? 254 : v + (rng.chance(50) ? 1 : -1));
    return qRgba(channel[0], channel[1], channel[2], channel[3]);
}

// Follows the backgroundRemoval table: a background with any alpha is its own marker, and a
// transparent one gets alpha 50.
QRgb markerOf(QRgb background)
{
    return qAlpha(background) ? background
                              : qRgba(qRed(background), qGreen(background), qBlue(background), 50);
}

// Five cases: magenta, random opaque, random colour at alpha 0, transparent black, and random
// colour at an alpha from 1 to 254.
QRgb anyBackground(Rng& rng)
{
    switch (rng.between(0, 4)) {
    case 0: return qRgba(255, 0, 255, 255);
    case 1: return rng.opaque();
    case 2: return rng.withAlpha(0);
    case 3: return qRgba(0, 0, 0, 0);
    default: return rng.withAlpha(rng.between(1, 254));
    }
}

// Sprite colours for a sheet: a few ordinary ones plus the colours that sit
// right next to the background and marker colours.
QVector<QRgb> trapColours(Rng& rng, QRgb background)
{
    QVector<QRgb> colours{rng.opaque(), rng.opaque(), rng.withAlpha(1), rng.withAlpha(254),
                          oneStepOff(rng, background)};
    if (qAlpha(background))
        colours << background;  // removed again: holes inside sprites
    else
        colours << markerOf(background) << oneStepOff(rng, markerOf(background));
    return colours;
}

// Each pixel independently has percent chance of taking a random colour from the list.
void scatter(Rng& rng, Canvas& c, const QVector<QRgb>& colours, int percent)
{
    for (int y = 0; y < c.image.height(); ++y)
        for (int x = 0; x < c.image.width(); ++x)
            if (rng.chance(percent))
                c.set(x, y, rng.pick(colours));
}

QImage generate(Trap trap, quint32 seed)
{
    Rng rng(seed);
    QRgb background = anyBackground(rng);
    // Only a transparent background has a marker that differs from it, so this family redraws one.
    // The extra draw shifts every later draw for that seed.
    if (trap == Trap::MarkerColour && qAlpha(background) != 0)
        background = rng.withAlpha(0);
    const QVector<QRgb> traps = trapColours(rng, background);
    const QVector<QRgb> plain{rng.opaque(), rng.opaque(), rng.opaque()};
    int w = rng.between(6, 40);
    int h = rng.between(6, 40);
    // The comma operator sets both height and width.
    if (trap == Trap::OneRow)
        h = 1, w = rng.between(1, 60);
    if (trap == Trap::OneColumn)
        w = 1, h = rng.between(1, 60);
    Canvas c(w, h, background);

    switch (trap) {
    case Trap::Gaps:
        // Pairs of blocks one or two pixels apart, straight or diagonal.
        for (int n = rng.between(1, 6); n > 0; --n) {
            const int x = rng.between(0, w - 1), y = rng.between(0, h - 1);
            const int bw = rng.between(1, 5), bh = rng.between(1, 5), gap = rng.between(1, 2);
            c.rect(x, y, bw, bh, rng.pick(plain));
            const int dir = rng.between(0, 3);
            // dir 0 puts the second block to the right, dir 1 below, and dir 2 diagonally below
            // right. dir 3 puts it to the right and higher, by an offset that also depends on the
            // second block's height.
            const int bx = dir == 1 ? x : x + bw + gap;
            const int by = dir == 0 ? y : (dir == 3 ? y - gap - rng.between(1, 4) : y + bh + gap);
            c.rect(bx, by, rng.between(1, 5), rng.between(1, 5), rng.pick(plain));
        }
        break;
    case Trap::Frames:
        // Hollow frames with sprites inside them, near their walls or far.
        for (int n = rng.between(1, 3); n > 0; --n) {
            const int fw = rng.between(5, w), fh = rng.between(5, h);
            // A frame may start up to two pixels before either edge and end up to two past it. For
            // example, with w = 10 and fw = 10, x ranges from -2 to 1.
            const int x = rng.between(-2, w - fw + 1), y = rng.between(-2, h - fh + 1);
            c.frame(x, y, fw, fh, rng.pick(plain));
            // Three times in ten, a background line runs from the left wall across one row,
            // opening the frame.
            if (rng.chance(30))
                c.rect(x, y + rng.between(0, fh - 1), rng.between(1, fw), 1, background);
            // Sprites in trap colours go strictly inside the walls.
            for (int k = rng.between(1, 4); k > 0; --k)
                c.rect(x + rng.between(1, fw - 2), y + rng.between(1, fh - 2), rng.between(1, 3),
                       rng.between(1, 3), rng.pick(traps));
        }
        if (rng.chance(50))
            scatter(rng, c, plain, 3);
        break;
    case Trap::BackgroundLike:
    case Trap::AlphaExtremes:
    case Trap::MarkerColour:
        // Blocks sprinkled with the colours next to the background's.
        for (int n = rng.between(1, 6); n > 0; --n)
            c.rect(rng.between(0, w - 1), rng.between(0, h - 1), rng.between(1, 8),
                   rng.between(1, 8), rng.pick(plain));
        scatter(rng, c, traps, rng.between(5, 30));
        if (trap == Trap::MarkerColour)
            scatter(rng, c, {markerOf(background)}, rng.between(3, 15));
        break;
    case Trap::ColouredTransparent:
        // Replaces the sheet with one of a random transparent colour, then gives half the pixels
        // other transparent colours, so only the plain opaque pixels should form sprites.
        c = Canvas(w, h, rng.withAlpha(0));
        scatter(rng, c, {rng.withAlpha(0), rng.withAlpha(0), rng.withAlpha(0)}, 50);
        scatter(rng, c, plain, rng.between(5, 25));
        break;
    case Trap::SinglePixels: scatter(rng, c, plain, rng.between(2, 12)); break;
    case Trap::Noise:
    case Trap::OneRow:
    case Trap::OneColumn: scatter(rng, c, traps + plain, rng.between(5, 60)); break;
    case Trap::Flat:
        // A single pixel of a trap colour, a whole sheet of one trap or plain colour, or a sheet
        // of background only.
        switch (rng.between(0, 2)) {
        case 0: c = Canvas(1, 1, rng.pick(traps)); break;
        case 1: c = Canvas(w, h, rng.pick(traps + plain)); break;
        default: c = Canvas(w, h, background); break;
        }
        break;
    }
    return c.image;
}

QString describe(const QList<Box>& boxes)
{
    QStringList parts;
    for (const Box& b : boxes)
        parts << QStringLiteral("[%1,%2,%3,%4]").arg(b.minX).arg(b.maxX).arg(b.minY).arg(b.maxY);
    return parts.join(QLatin1Char(' '));
}

// Takes the top-left pixel as the background to find the marker. MarkerPixels looks for a
// marker-coloured pixel with alpha 50 left after removal. Unclaimed looks for a drawn pixel that
// is neither transparent nor painted with the marker.
bool shows(Trait trait, const QImage& sheet, const LiteralSlice& literal)
{
    const QRgb marker = markerOf(sheet.convertToFormat(QImage::Format_RGBA8888).pixel(0, 0));
    switch (trait) {
    case Trait::Boxes: return !literal.boxes.isEmpty();
    case Trait::NoBoxes: return literal.boxes.isEmpty();
    case Trait::Unclaimed:
    case Trait::MarkerPixels:
        for (int y = 0; y < literal.drawn.height(); ++y) {
            for (int x = 0; x < literal.drawn.width(); ++x) {
                const QRgb p = literal.transparent.pixel(x, y);
                const QRgb d = literal.drawn.pixel(x, y);
                if (trait == Trait::MarkerPixels && qAlpha(p) == 50 && p == marker)
                    return true;
                if (trait == Trait::Unclaimed && qAlpha(d) != 0 && d != marker)
                    return true;
            }
        }
        return false;
    }
    return false;
}

}  // namespace

Q_DECLARE_METATYPE(Trap)
Q_DECLARE_METATYPE(Trait)

void TestSegmentationRandom::matchesLiteralRules_data()
{
    QTest::addColumn<Trap>("trap");
    QTest::addColumn<Trait>("trait");
    // Seed ranges start 1000 apart and each family uses 400 seeds, so no two families share a
    // sheet.
    QTest::addColumn<quint32>("firstSeed");

    QTest::newRow("one- and two-pixel gaps") << Trap::Gaps << Trait::Boxes << 1000u;
    QTest::newRow("sprites nested in hollow frames") << Trap::Frames << Trait::Unclaimed << 2000u;
    QTest::newRow("background colour and one step off")
        << Trap::BackgroundLike << Trait::Boxes << 3000u;
    QTest::newRow("marker colour") << Trap::MarkerColour << Trait::MarkerPixels << 4000u;
    QTest::newRow("alpha 1 and 254") << Trap::AlphaExtremes << Trait::Boxes << 5000u;
    QTest::newRow("coloured transparent pixels")
        << Trap::ColouredTransparent << Trait::Boxes << 6000u;
    QTest::newRow("single pixels") << Trap::SinglePixels << Trait::Boxes << 7000u;
    QTest::newRow("noise") << Trap::Noise << Trait::Unclaimed << 8000u;
    QTest::newRow("one row") << Trap::OneRow << Trait::Boxes << 9000u;
    QTest::newRow("one column") << Trap::OneColumn << Trait::Boxes << 10000u;
    QTest::newRow("empty and single-colour sheets") << Trap::Flat << Trait::NoBoxes << 11000u;
}

void TestSegmentationRandom::matchesLiteralRules()
{
    QFETCH(Trap, trap);
    QFETCH(Trait, trait);
    QFETCH(quint32, firstSeed);
    // At least sheets / 10, that is 40 of the 400, must show the trait.
    const int sheets = 400;
    int showing = 0;

    for (quint32 seed = firstSeed; seed < firstSeed + sheets; ++seed) {
        const QImage sheet = generate(trap, seed);
        const LiteralSlice literal = literalSlice(sheet);
        const QString where =
            QStringLiteral("seed %1, %2 x %3: ").arg(seed).arg(sheet.width()).arg(sheet.height());

        QImage transparent = sheet.convertToFormat(QImage::Format_RGBA8888);
        const quint32 marker = segmentation::removeBackground(transparent);
        // Each later stage runs on the program's own result, so the first message names the
        // earliest stage that differs from the rules.
        QVERIFY2(transparent == literal.transparent, qPrintable(where + "background removal"));

        ClaimedSpans claimed;
        const QList<Box> boxes = segmentation::findBoxes(transparent, marker, &claimed);
        // Painting goes onto a copy, so the bordered image below starts from the unpainted sheet.
        QImage drawn = transparent.copy();
        claimed.paint(drawn, marker);
        QVERIFY2(boxes == literal.boxes, qPrintable(where + "found " + describe(boxes)
                                                    + ", rules give " + describe(literal.boxes)));
        QVERIFY2(drawn == literal.drawn, qPrintable(where + "drawn image"));

        QImage bordered = transparent;
        segmentation::outlineBoxes(bordered, boxes);
        QVERIFY2(bordered == literal.bordered, qPrintable(where + "bordered image"));

        showing += shows(trait, sheet, literal) ? 1 : 0;
    }
    // Fails when too few sheets lay the trap, even if every comparison passed.
    QVERIFY2(
        showing >= sheets / 10,
        qPrintable(QStringLiteral("only %1 of %2 sheets lay the trap").arg(showing).arg(sheets)));
}

// Runs without any application object.
QTEST_APPLESS_MAIN(TestSegmentationRandom)
#include "tst_segmentationrandom.moc"
