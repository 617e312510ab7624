// SPDX-License-Identifier: GPL-3.0-or-later
// Three measurements of the editor, each printed with its target:
// - importing 464 sprite files (29 frames x 8 rotations x 2 postures, in
//   the engine's naming) against decoding the same files with QImage alone,
//   alternately in one run, medians and their ratio;
// - the animation in an offscreen window with sprites enlarged eight times,
//   frames shown against the frames the game's clock calls for over 10 s,
//   with the time each repaint took and how late it came;
// - a nudge (arrow key) and a drag (mouse move) on a 256 x 256 sprite, each
//   until its repaint is done.

#include "app/mainwindow.h"
#include "editor/animationclock.h"
#include "editor/spriteimport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Nine rounds, so the median is the fifth-fastest time.
constexpr int importRounds = 9;

// Takes a copy, sorts it and returns the upper middle for an even count. values must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // The index is floor(p × n), clamped to the last element. With 200 samples and p 0.99 this is
    // index 198, the second largest.
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// Rows start one eighth down, and each row starts y % 5 px further right, giving a ragged left
// edge. About one pixel in six gets a random opaque colour; the rest get colour.
QImage spriteImage(const QSize& size, QRandomGenerator& random, QRgb colour)
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    for (int y = size.height() / 8; y < size.height(); ++y)
        for (int x = size.width() / 6 + y % 5; x < size.width() - size.width() / 6; ++x)
            image.setPixel(x, y, random.bounded(6) == 0 ? random.generate() | 0xff000000u : colour);
    return image;
}

// 2 names × 29 frame characters × 8 rotations makes 464 PNGs of 48 × 64 in sprites/. The frame
// characters run past Z to [, ] and ^.
QStringList writeSpriteFiles(QRandomGenerator& random)
{
    QDir().mkdir("sprites");
    QStringList paths;
    const QString frames = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^");
    for (const QString& sprite : {QStringLiteral("BLS7"), QStringLiteral("BLSC")}) {
        for (const QChar frame : frames) {
            for (int rotation = 1; rotation <= 8; ++rotation) {
                const QString path =
                    QStringLiteral("sprites/%1%2%3.png").arg(sprite).arg(frame).arg(rotation);
                spriteImage(QSize(48, 64), random, random.generate() | 0xff000000u)
                    .save(path, "PNG");
                paths << path;
            }
        }
    }
    return paths;
}

// Each round first empties .tempassets, then times the import, then times plain QImage decoding of
// the same files. Both measurements therefore alternate within one run.
void benchImport(const QStringList& paths)
{
    std::vector<double> imported, decoded;
    for (int round = 0; round < importRounds; ++round) {
        QDir(".tempassets").removeRecursively();
        QDir().mkdir(".tempassets");
        QElapsedTimer clock;
        clock.start();
        const SpriteImport::Result result =
            SpriteImport::run({paths, "BLS7", "BLSC", ".tempassets"});
        imported.push_back(clock.nsecsElapsed() / 1e6);
        // Every file must land as either standing or crouching; any other count ends the bench.
        if (result.standing + result.crouching != paths.size()) {
            std::fprintf(stderr, "import placed %d of %d files\n",
                         result.standing + result.crouching, int(paths.size()));
            std::exit(1);
        }
        clock.start();
        qint64 pixels = 0;
        for (const QString& path : paths)
            pixels += QImage(path).width();
        decoded.push_back(clock.nsecsElapsed() / 1e6);
        // Each decoded file must be 48 px wide, so a failed decode shows up as a short sum.
        if (pixels != 48 * paths.size())
            std::exit(1);
    }
    const double i = median(imported), d = median(decoded);
    std::printf("import %d sprite files   median %8.2f ms\n", int(paths.size()), i);
    std::printf("QImage decode alone       median %8.2f ms\n", d);
    // The ratio of the medians: 30 ms of import against 24 ms of decoding prints 1.25.
    std::printf("ratio                            %8.2f (target <= 1.50)\n\n", i / d);
}

// Counts the repaints of the preview and times each one.
struct PaintWatch : QObject {
    MainWindow* window = nullptr;
    // The skinPlayShown value at the last counted paint. Paints that show the same frame again are
    // not counted.
    int lastShown = -1;
    qint64 framesShown = 0;
    std::vector<double> paintMs;
    std::vector<double> lateMs;
    QElapsedTimer* clock = nullptr;
    int tics = 4;
    // The play clock's reading at the last counted paint, used by benchAnimation to time the rest
    // of that round of events.
    qint64 paintAtNs = 0;

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning false below lets every paint still reach the preview.
        if (event->type() == QEvent::Paint && window->skinPlayShown != lastShown) {
            lastShown = window->skinPlayShown;
            ++framesShown;
            paintAtNs = clock->nsecsElapsed();
            // How long after its due time this frame reached the screen.
            const qint64 now = clock->elapsed();
            const qint64 changes = AnimationClock::changesBy(now, tics);
            // Changes times tics gives the tic at which the current frame became due. Converted to
            // milliseconds and rounded up, it is subtracted from now to get the lateness.
            const qint64 due = (changes * tics * 1000 + AnimationClock::ticsPerSecond - 1)
                               / AnimationClock::ticsPerSecond;
            lateMs.push_back(double(now - due));
        }
        return false;
    }
};

// Watches the preview's paints while the window plays at `tics` per frame. The event loop runs
// until the window's own play clock passes `seconds`, and a second click on play stops it.
void benchAnimation(MainWindow& w, int tics, int seconds)
{
    PaintWatch watch;
    watch.window = &w;
    watch.tics = tics;
    w.skinImg->installEventFilter(&watch);
    w.skinPlayTics->setValue(tics);
    w.skinPlayButton->click();
    // The window's clock also drives the animation, so due times and elapsed time share one
    // origin.
    QElapsedTimer& clock = w.skinPlayClock;
    watch.clock = &clock;
    std::vector<double> repaint;
    while (clock.elapsed() < seconds * 1000) {
        const qint64 before = watch.framesShown;
        // Waits at most 50 ms for events, so the loop rechecks the clock even when nothing
        // arrives.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // From the paint event to the end of its round of events.
        if (watch.framesShown != before)
            repaint.push_back((clock.nsecsElapsed() - watch.paintAtNs) / 1e6);
    }
    const qint64 elapsed = clock.elapsed();
    w.skinPlayButton->click();
    w.skinImg->removeEventFilter(&watch);
    // The +1 counts the frame shown when play starts.
    const qint64 expected = AnimationClock::changesBy(elapsed, tics) + 1;
    std::printf("animation, %d tics a frame, %lld ms: %lld frames shown, %lld expected "
                "(%.3f)\n",
                tics, elapsed, watch.framesShown, expected,
                double(watch.framesShown) / double(expected));
    // Each counted paint also adds to lateMs, so that vector is not empty here either.
    if (!repaint.empty())
        std::printf("  repaint: median %.2f ms, 99%% %.2f ms, max %.2f ms; late: median %.1f ms, "
                    "max %.1f ms\n",
                    median(repaint), percentile(repaint, 0.99),
                    *std::max_element(repaint.begin(), repaint.end()), median(watch.lateMs),
                    *std::max_element(watch.lateMs.begin(), watch.lateMs.end()));
}

void benchEdits(MainWindow& w)
{
    std::vector<double> nudge, drag;
    // Odd steps press Left and even steps press Right, so the sprite moves back and forth.
    // repaint() paints at once, which puts the paint inside the timing.
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer clock;
        clock.start();
        QKeyEvent key(QEvent::KeyPress, i % 2 ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(w.skinImg, &key);
        w.skinImg->repaint();
        nudge.push_back(clock.nsecsElapsed() / 1e6);
    }
    const QPoint from(300, 200);
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w.skinImg, &press);
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer clock;
        clock.start();
        // The pointer wanders up to 76 px right and 18 px down from the press point while the left
        // button is held.
        QMouseEvent move(QEvent::MouseMove, from + QPoint((i % 20) * 4, (i % 7) * 3), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.skinImg, &move);
        w.skinImg->repaint();
        drag.push_back(clock.nsecsElapsed() / 1e6);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w.skinImg, &release);
    std::printf("nudge on 256 x 256 (scale %d), until repainted: median %.2f ms, 99%% %.2f ms, "
                "max %.2f ms (target <= 5)\n",
                w.skinOffsetScale, median(nudge), percentile(nudge, 0.99),
                *std::max_element(nudge.begin(), nudge.end()));
    std::printf("drag  on 256 x 256, until repainted:           median %.2f ms, 99%% %.2f ms, "
                "max %.2f ms (target <= 5)\n",
                median(drag), percentile(drag, 0.99), *std::max_element(drag.begin(), drag.end()));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // All files are made inside the temporary folder, which is removed when dir goes out of scope.
    QDir::setCurrent(dir.path());
    QDir().mkdir(".tempassets");
    // The window shows the placeholder images at start.
    QDir base(MORVADEL_BASEASSETS_DIR);
    QDir().mkdir(".baseassets");
    for (const QString& name : base.entryList(QDir::Files))
        QFile::copy(base.filePath(name), ".baseassets/" + name);
    // A fixed seed draws the same images on every run.
    QRandomGenerator random(17);

    benchImport(writeSpriteFiles(random));

    MainWindow w;
    w.resize(1400, 1100);
    // Frames A to H, 32 x 48: drawn eight times enlarged.
    for (const QChar frame : QStringLiteral("ABCDEFGH")) {
        const QString path = QStringLiteral(".tempassets/anim_%1.png").arg(frame);
        spriteImage(QSize(32, 48), random, random.generate() | 0xff000000u).save(path);
        // Each frame's rotation-0 entry is pointed at its new image.
        w.skinDictionary[QString(frame) + "0"].first = path;
    }
    w.skinOffsetsToggle->click();
    w.skinOffsetsShown->setChecked(true);
    QCoreApplication::processEvents();
    // Two runs: 4 tics per frame, then 1 tic per frame.
    benchAnimation(w, 4, 10);
    benchAnimation(w, 1, 10);
    std::printf("  (preview enlargement %dx, canvas %dx%d)\n\n", w.skinOffsetScale,
                w.skinImg->width(), w.skinImg->height());

    spriteImage(QSize(256, 256), random, 0xff3366ccu).save(".tempassets/big.png");
    // The 256 × 256 picture replaces frame A, and updateAngle(0) shows it before the edits are
    // timed.
    w.skinDictionary["A0"].first = ".tempassets/big.png";
    w.updateAngle(0);
    benchEdits(w);
    return 0;
}
