// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the slicer side by side in one run and prints ratios against
// their targets:
//  (1) everything "Open Spritesheet" does after its dialog, up to the
//      selector's pixmap, against decoding the same file with Qt alone;
//  (2) the same job done with OpenCV (when it is installed);
//  (3) a pick on the big sheet and on a small one;
//  (4) the peak memory of (1) above the idle footprint, and what stays,
//      measured in a child process of its own, also on 8000 x 8000 and
//      16000 x 16000 sheets and with the selector painted;
//  (5) the segmentation against the rules followed literally;
//  (6) the candidate libraries for decoding and compressing.
// Build in Release; run from any folder (it works in a temporary one).

#include "benchsheet.h"
#include "means.h"
#include "opencvpeer.h"
#include "slicer/pngreader.h"
#include "slicer/scratchpng.h"
#include "slicer/segmentation.h"
#include "slicer/sheetslicer.h"
#include "slicer/transparentsheet.h"
#include "tests/slicer/literalslicer.h"

#include <QCoreApplication>
#include <QDir>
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
#include <ctime>
#include <functional>
#include <future>
#include <vector>

namespace {

struct Cost {
    double wall = 1e30;
    double cpu = 1e30;  // of every thread of the process
};

double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

Cost measure(const std::function<void()>& work)
{
    QElapsedTimer timer;
    const double cpu = cpuSeconds();
    timer.start();
    work();
    return {timer.nsecsElapsed() / 1e9, cpuSeconds() - cpu};
}

// The least wall and the least CPU time of `runs` runs of each task, run in
// turns so that every task sees the same load on the machine.
std::vector<Cost> sideBySide(const std::vector<std::function<void()>>& tasks, int runs)
{
    std::vector<Cost> best(tasks.size());
    for (int i = 0; i < runs; ++i) {
        for (size_t t = 0; t < tasks.size(); ++t) {
            const Cost c = measure(tasks[t]);
            best[t].wall = std::min(best[t].wall, c.wall);
            best[t].cpu = std::min(best[t].cpu, c.cpu);
        }
    }
    return best;
}

const char* verdict(bool met)
{
    return met ? "met" : "NOT MET";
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

// What "Open Spritesheet" keeps: the selector's pixmap and the transparent
// sheet that picks crop from.
struct Opened {
    QPixmap pixmap;
    TransparentSheet transparent;
    int boxes = 0;
};

void openSheet(const QString& path, const QString& scratch, Opened* opened)
{
    // On a thread of its own, as the window runs it: what that thread's
    // allocations leave behind counts as well.
    sheetslicer::SliceResult result =
        std::async(std::launch::async, [&] { return sheetslicer::slice(path, scratch); }).get();
    if (!result.ok)
        qFatal("%s", qPrintable(result.error));
    opened->boxes = int(result.boxes.size());
    opened->pixmap = QPixmap::fromImage(result.bordered, Qt::NoFormatConversion);
    opened->transparent.keep(sheetslicer::transparentPath(scratch), std::move(result.bordered),
                             std::move(result.under));
    if (opened->pixmap.isNull())
        qFatal("no pixmap");
}

// Child process: the idle footprint, the peak while opening the sheet, and
// the footprint once it is open, with its part that is library code; then
// the peak once the selector has painted the sheet into a window's backing
// store as large as the sheet, and the wall time of the Open in ms.
int measurePeak(const QString& path, const QString& scratch)
{
    const qint64 idle = statusKiB("VmRSS:");
    const qint64 idleFile = statusKiB("RssFile:");
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return 1;
    clear.close();
    Opened opened;
    const Cost open = measure([&] { openSheet(path, scratch, &opened); });
    const qint64 openPeak = statusKiB("VmHWM:");
    const qint64 kept = statusKiB("VmRSS:");
    const qint64 code = statusKiB("RssFile:") - idleFile;
    {
        // What the window system adds: the selector at 1.0x is a window of
        // the sheet's size, painted whole into its backing store.
        QImage backingStore(opened.pixmap.size(), QImage::Format_ARGB32_Premultiplied);
        backingStore.fill(Qt::gray);
        QPainter painter(&backingStore);
        painter.drawPixmap(0, 0, opened.pixmap);
    }
    std::printf("%lld %lld %lld %lld %lld %.0f\n", idle, openPeak, kept, code, statusKiB("VmHWM:"),
                open.wall * 1e3);
    return 0;
}

struct Peak {
    double open = 0, kept = 0, code = 0, painted = 0;  // bytes above idle
    double milliseconds = 0;
};

Peak peakOf(const QString& sheetPath, const QString& scratch)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--peak", sheetPath, scratch});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("peak measurement failed");
    const QList<QByteArray> kib = child.readAllStandardOutput().trimmed().split(' ');
    const double idle = kib.value(0).toLongLong() * 1024.0;
    Peak peak;
    peak.open = kib.value(1).toLongLong() * 1024.0 - idle;
    peak.kept = kib.value(2).toLongLong() * 1024.0 - idle;
    peak.code = kib.value(3).toLongLong() * 1024.0;
    peak.painted = kib.value(4).toLongLong() * 1024.0 - idle;
    peak.milliseconds = kib.value(5).toDouble();
    return peak;
}

// A pick as the selector makes it, after the sheet was opened: the crop from
// the kept sheet, checked against its file, written as the next piece. With
// `fromFile`, the crop is decoded from the scratch file instead, as every
// pick did before.
double pickMilliseconds(const QString& sheetPath, const QString& scratch, bool fromFile = false)
{
    Opened opened;
    openSheet(sheetPath, scratch, &opened);
    sheetslicer::SliceResult boxes = sheetslicer::slice(sheetPath, QString());
    const Box box = boxes.boxes.at(boxes.boxes.size() / 2);
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        times.push_back(
            measure([&] {
                QString error;
                QImage piece;
                if (fromFile) {
                    QImageReader reader(sheetslicer::transparentPath(scratch), "png");
                    reader.setClipRect(
                        QRect(QPoint(box.minX, box.minY), QPoint(box.maxX, box.maxY)));
                    piece = reader.read().convertToFormat(QImage::Format_RGBA8888);
                } else {
                    piece = opened.transparent.crop(box, &error);
                }
                if (piece.isNull()
                    || !sheetslicer::writePiece(piece, sheetslicer::nextPiecePath(scratch), &error))
                    qFatal("%s", qPrintable(error));
            }).wall
            * 1e3);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    sheetslicer::shareOneHeap();  // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--peak")
        return measurePeak(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QTemporaryDir dir;
    const QString sheetPath = dir.filePath("sheet.png");
    const QString scratch = dir.filePath("scratch");
    const QString peerDir = dir.filePath("peer");
    QDir().mkpath(scratch);
    QDir().mkpath(peerDir);
    const QImage sheet = benchsheet::make();
    if (!sheet.convertToFormat(QImage::Format_RGB32).save(sheetPath))
        qFatal("cannot write %s", qPrintable(sheetPath));
    const int side = benchsheet::side;

    Opened probe;
    openSheet(sheetPath, scratch, &probe);
    std::printf("Sheet %d x %d, %d sprites with noisy pixels on an opaque background; "
                "PNG %.1f MB\n",
                side, side, probe.boxes, QFileInfo(sheetPath).size() / 1e6);
    probe = Opened();

    // (1) and (2): Open, Qt's decode and the OpenCV peer, in turns.
    std::vector<std::function<void()>> tasks{
        [&] {
            Opened opened;
            openSheet(sheetPath, scratch, &opened);
        },
        [&] {
            if (QImage(sheetPath).isNull())
                qFatal("decode failed");
        },
    };
#ifdef MORVADEL_OPENCV_PEER
    tasks.push_back([&] {
        if (opencvpeer::open(sheetPath, peerDir) < 0)
            qFatal("OpenCV could not read the sheet");
    });
#endif
    const std::vector<Cost> cost = sideBySide(tasks, 7);
    const Cost& open = cost[0];
    const Cost& decode = cost[1];
    std::printf("\n(1) Open Spritesheet, up to the selector's pixmap, against QImage(path)\n");
    std::printf("    open:   wall %6.1f ms, CPU %6.1f ms\n", open.wall * 1e3, open.cpu * 1e3);
    std::printf("    decode: wall %6.1f ms, CPU %6.1f ms\n", decode.wall * 1e3, decode.cpu * 1e3);
    std::printf("    ratio:  wall %.2fx, CPU %.2fx (target <= 1.3x): %s\n", open.wall / decode.wall,
                open.cpu / decode.cpu,
                verdict(open.wall / decode.wall <= 1.3 && open.cpu / decode.cpu <= 1.3));
#ifdef MORVADEL_OPENCV_PEER
    const Cost& peer = cost[2];
    std::printf("\n(2) the same job with OpenCV (imread, inRange, 5 x 5 dilation, connected "
                "components, rectangles, 3 x imwrite)\n");
    std::printf("    OpenCV: wall %6.1f ms, CPU %6.1f ms\n", peer.wall * 1e3, peer.cpu * 1e3);
    std::printf("    ratio of our CPU to OpenCV's: %.2fx (target <= 0.35x): %s\n",
                open.cpu / peer.cpu, verdict(open.cpu / peer.cpu <= 0.35));
#else
    std::printf("\n(2) OpenCV is not installed: no peer to compare with\n");
#endif

    // (3) A pick, on the big sheet and on a corner of it.
    const QString smallPath = dir.filePath("small.png");
    const QString smallScratch = dir.filePath("small-scratch");
    if (!sheet.copy(0, 0, 1024, 1024).convertToFormat(QImage::Format_RGB32).save(smallPath))
        qFatal("cannot write %s", qPrintable(smallPath));
    const double pickBig = pickMilliseconds(sheetPath, scratch);
    const double pickSmall = pickMilliseconds(smallPath, smallScratch);
    const double pickBefore = pickMilliseconds(sheetPath, scratch, true);
    std::printf("\n(3) a pick (median of 15): %.2f ms on %d x %d, %.2f ms on 1024 x 1024, "
                "ratio %.2fx (target <= 20 ms): %s\n",
                pickBig, side, side, pickSmall, pickBig / pickSmall, verdict(pickBig <= 20));
    std::printf("    decoding the scratch file at every pick, as before: %.1f ms\n", pickBefore);

    // (4) Peak memory of (1) above the idle footprint, on this sheet and on
    // larger ones of the same kind, each Open timed beside its decode alone.
    const double mib = 1048576.0;
    std::printf("\n(4) memory above idle, in units of W x H x 4 bytes\n");
    for (const int peakSide : {side, 8000, 16000}) {
        QString peakSheet = sheetPath;
        if (peakSide != side) {
            peakSheet = dir.filePath(QStringLiteral("sheet-%1.png").arg(peakSide));
            QString error;
            if (!scratchpng::write(benchsheet::make(peakSide), peakSheet, &error))
                qFatal("cannot write %s: %s", qPrintable(peakSheet), qPrintable(error));
        }
        const Peak peak = peakOf(peakSheet, scratch);
        const double unit = 4.0 * peakSide * peakSide;
        QString reason;
        const double decodeMs = measure([&] {
                                    if (pngreader::readRgba(peakSheet, &reason).isNull())
                                        qFatal("%s", qPrintable(reason));
                                }).wall
                                * 1e3;
        std::printf("    %5d x %-5d (%.0f MiB): peak during Open %.3fx (target <= 2x): %s; "
                    "with the selector painted into a backing store of the sheet's size "
                    "%.3fx (target <= 2x): %s\n",
                    peakSide, peakSide, unit / mib, peak.open / unit,
                    verdict(peak.open <= 2 * unit), peak.painted / unit,
                    verdict(peak.painted <= 2 * unit));
        // The sheet and the backing store are 2x between them: whatever else
        // is in memory while the selector is shown lies above the target.
        std::printf("                  painted: %.1f MiB besides the sheet and the backing "
                    "store\n",
                    (peak.painted - 2 * unit) / mib);
        std::printf("                  kept once open %.3fx (%.1f MiB besides the sheet, of "
                    "which %.1f MiB library code run for the first time); Open %.0f ms, "
                    "its decode alone %.0f ms (%.2fx)\n",
                    peak.kept / unit, (peak.kept - unit) / mib, peak.code / mib, peak.milliseconds,
                    decodeMs, peak.milliseconds / decodeMs);
        if (peakSide != side)
            QFile::remove(peakSheet);
    }

    // (5) Segmentation proper, from the transparent sheet to the boxes and
    // the claimed pixels. The literal rules scan the list of boxes for every
    // sprite pixel, so their cost per pixel grows with the number of boxes:
    // they run once on the whole sheet and, for reference, on a crop.
    const int cropSide = 1024;
    QImage transparent = sheet.convertToFormat(QImage::Format_RGBA8888);
    const quint32 marker = segmentation::removeBackground(transparent);
    QImage transparentCrop = sheet.copy(0, 0, cropSide, cropSide);
    segmentation::removeBackground(transparentCrop);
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
    const double fullPixels = double(side) * side;
    const double cropPixels = double(cropSide) * cropSide;
    const double literalFull = measure(literalOn(&transparent)).wall;
    const QList<Box> literalFullBoxes = literalBoxes;
    const double fastFull = sideBySide({fastOn(&transparent)}, 5)[0].wall;
    const bool sameFull = literalFullBoxes == fastBoxes;
    const std::vector<Cost> onCrop =
        sideBySide({literalOn(&transparentCrop), fastOn(&transparentCrop)}, 3);
    const bool sameCrop = literalBoxes == fastBoxes;
    std::printf("\n(5) segmentation (boxes and claimed pixels from the transparent sheet)\n");
    std::printf("    whole sheet: literal %8.1f ns/pixel, fast %6.2f ns/pixel, ratio %6.0fx; "
                "same boxes: %s\n",
                literalFull / fullPixels * 1e9, fastFull / fullPixels * 1e9, literalFull / fastFull,
                sameFull ? "yes" : "NO");
    std::printf("    %d x %d crop: literal %8.1f ns/pixel, fast %6.2f ns/pixel, ratio %6.0fx; "
                "same boxes: %s\n",
                cropSide, cropSide, onCrop[0].wall / cropPixels * 1e9,
                onCrop[1].wall / cropPixels * 1e9, onCrop[0].wall / onCrop[1].wall,
                sameCrop ? "yes" : "NO");
    std::printf("    target on the whole sheet: at least 100x\n");

    means::print(sheetPath, transparent, dir.path());
    return 0;
}
