// Measures the slicer side by side in one run and prints ratios:
//  (a) the segmentation against the rules followed literally,
//  (b) everything "Open Spritesheet" does after its dialog against decoding
//      the same sheet alone,
//  (c) the peak memory of (b) above the idle footprint, measured in a child
//      process of its own.
// Build in Release; run from any folder (it works in a temporary one).

#include "slicer/segmentation.h"
#include "slicer/sheetslicer.h"
#include "tests/slicer/literalslicer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

namespace {

const int sheetSide = 4096;
const int cropSide = 1024;
const int cell = 82;  // 49 x 49 cells: about 2,400 sprites

// One sprite per cell, on an opaque background: a body with limbs growing
// out of it, a hole of the background colour and a few loose pixels one step
// away from it.
QImage makeSheet()
{
    std::mt19937 rng(20240607);
    auto between = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    const QColor background(0, 128, 128);
    QImage sheet(sheetSide, sheetSide, QImage::Format_RGBA8888);
    sheet.fill(background);
    QPainter painter(&sheet);
    for (int cy = 0; cy + cell <= sheetSide; cy += cell) {
        for (int cx = 0; cx + cell <= sheetSide; cx += cell) {
            const QRect body(cx + between(20, 28), cy + between(20, 28), between(18, 30),
                             between(18, 30));
            const QRect limits(cx + 6, cy + 6, cell - 12, cell - 12);
            painter.fillRect(body, QColor(between(0, 255), between(0, 255), 40));
            for (int n = between(2, 6); n > 0; --n) {
                const QPoint root(between(body.left(), body.right()),
                                  between(body.top(), body.bottom()));
                const QRect limb =
                    QRect(root, QSize(between(-20, 20), between(-20, 20))).normalized();
                painter.fillRect(limb & limits, QColor(between(0, 255), 40, between(0, 255)));
            }
            painter.fillRect(body.left() + 5, body.top() + 5, 3, 3, background);
            for (int n = between(0, 4); n > 0; --n)
                sheet.setPixel(body.right() + 2, between(body.top(), body.bottom()),
                               qRgba(250, 250, 250, 255));
        }
    }
    return sheet;
}

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// The least of `runs` timings of each task, run in turns so that both see
// the same load on the machine.
std::pair<double, double> sideBySide(const std::function<void()>& a, const std::function<void()>& b,
                                     int runs)
{
    double bestA = 1e30, bestB = 1e30;
    for (int i = 0; i < runs; ++i) {
        bestA = std::min(bestA, seconds(a));
        bestB = std::min(bestB, seconds(b));
    }
    return {bestA, bestB};
}

QImage transparentOf(const QImage& sheet, quint32* marker)
{
    QImage transparent = sheet.convertToFormat(QImage::Format_RGBA8888);
    *marker = segmentation::removeBackground(transparent);
    return transparent;
}

qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

void openSheet(const QString& path, const QString& scratch)
{
    sheetslicer::SliceResult result = sheetslicer::slice(path, scratch);
    if (!result.ok)
        qFatal("%s", qPrintable(result.error));
    const QPixmap pixmap = QPixmap::fromImage(std::move(result.bordered));
    if (pixmap.isNull())
        qFatal("no pixmap");
}

// Child process: the idle footprint, then the peak while opening the sheet.
int measurePeak(const QString& path, const QString& scratch)
{
    const qint64 idle = statusKiB("VmRSS:");
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return 1;
    clear.close();
    openSheet(path, scratch);
    std::printf("%lld %lld\n", idle, statusKiB("VmHWM:"));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--peak")
        return measurePeak(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QTemporaryDir dir;
    const QString sheetPath = dir.filePath("sheet.png");
    const QString scratch = dir.filePath("scratch");
    const QImage sheet = makeSheet();
    if (!sheet.save(sheetPath))
        qFatal("cannot write %s", qPrintable(sheetPath));
    const QImage crop = sheet.copy(0, 0, cropSide, cropSide);
    const double fullPixels = double(sheetSide) * sheetSide;
    const double cropPixels = double(cropSide) * cropSide;

    // (a) Segmentation proper, from the transparent sheet to the boxes and
    // the claimed pixels. The literal rules scan the list of boxes for every
    // sprite pixel, so their cost per pixel grows with the number of boxes:
    // they run once on the whole sheet and, for reference, on a crop.
    quint32 marker = 0;
    const QImage transparent = transparentOf(sheet, &marker);
    const QImage transparentCrop = transparentOf(crop, &marker);
    const QRgb literalMarker = sheet.pixel(0, 0);  // an opaque background marks itself
    QList<Box> literalBoxes, fastBoxes;
    auto literalOn = [&](const QImage* image) {
        return [&, image] {
            QImage painted = image->copy();
            literalBoxes = literalFindBoxes(painted, literalMarker);
        };
    };
    auto fastOn = [&](const QImage* image) {
        return [&, image] {
            ClaimedSpans claimed;
            fastBoxes = segmentation::findBoxes(*image, marker, &claimed);
        };
    };
    const double literalFull = seconds(literalOn(&transparent));
    const QList<Box> literalFullBoxes = literalBoxes;
    double fastFull = 1e30;
    for (int i = 0; i < 5; ++i)
        fastFull = std::min(fastFull, seconds(fastOn(&transparent)));
    const bool sameFull = literalFullBoxes == fastBoxes;
    const auto [literalCrop, fastCrop] =
        sideBySide(literalOn(&transparentCrop), fastOn(&transparentCrop), 3);
    const bool sameCrop = literalBoxes == fastBoxes;

    std::printf("Sheet %d x %d, %d sprites on an opaque background; PNG %lld bytes\n", sheetSide,
                sheetSide, int(literalFullBoxes.size()), (long long)QFileInfo(sheetPath).size());
    std::printf("\n(a) segmentation (boxes and claimed pixels from the transparent sheet)\n");
    std::printf(
        "    whole sheet: literal %8.1f ns/pixel, fast %6.2f ns/pixel, ratio %6.0fx; "
        "same boxes: %s\n",
        literalFull / fullPixels * 1e9, fastFull / fullPixels * 1e9, literalFull / fastFull,
        sameFull ? "yes" : "NO");
    std::printf(
        "    %d x %d crop: literal %8.1f ns/pixel, fast %6.2f ns/pixel, ratio %6.0fx; "
        "same boxes: %s\n",
        cropSide, cropSide, literalCrop / cropPixels * 1e9, fastCrop / cropPixels * 1e9,
        literalCrop / fastCrop, sameCrop ? "yes" : "NO");
    std::printf("    target: at least 100x\n");

    // (b) Open Spritesheet after the dialog against decoding alone.
    const auto [open, decode] = sideBySide([&] { openSheet(sheetPath, scratch); },
                                           [&] {
                                               if (QImageReader(sheetPath).read().isNull())
                                                   qFatal("decode failed");
                                           },
                                           3);
    std::printf("\n(b) open the sheet: %.3f s; decode alone: %.3f s; ratio %.2fx (target <= 3x)\n",
                open, decode, open / decode);

    // (c) Peak memory of (b) above the idle footprint.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--peak", sheetPath, scratch});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("peak measurement failed");
    const QList<QByteArray> kib = child.readAllStandardOutput().trimmed().split(' ');
    const double above = (kib.value(1).toLongLong() - kib.value(0).toLongLong()) * 1024.0;
    const double budget = 4.0 * sheetSide * sheetSide * 4;
    std::printf("\n(c) peak memory above idle: %.0f MiB = %.2f x W x H x 4 bytes (target <= 4)\n",
                above / 1048576.0, above / (budget / 4));
    return 0;
}
