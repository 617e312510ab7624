// SPDX-License-Identifier: GPL-3.0-or-later
// A full skin (29 frames x 8 angles x 2 postures = 464 sprites of 48 x 64,
// 8 custom sounds of 100 KB, a mugshot) packaged from a prepared working
// directory, against the floor: copying the same files with their metadata
// into a folder and zipping that folder with libzip at the same level.
// Both run alternately in one process; the medians and their ratio are
// printed.

#include "bench/support/benchskin.h"
#include "packager/filecopy.h"
#include "packager/skinpackager.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 15;

QStringList sourcesOf(const SkinInput& input)
{
    QStringList sources;
    for (const SpritePaths& paths : input.grid)
        sources << paths.first << paths.second;
    for (const QStringList& list : input.sounds)
        sources += list;
    sources << input.mugshotPath;
    return sources;
}

// The floor: the same files copied with their metadata, zipped with libzip
// straight to a file, the copies removed again.
bool copyAndZip(const QStringList& sources, const QString& zipPath)
{
    QDir().mkpath("floor");
    QStringList copies;
    QString error;
    for (int i = 0; i < sources.size(); ++i) {
        copies << QStringLiteral("floor/%1").arg(i);
        if (!FileCopy::copy(sources[i], copies.last(), &error))
            return false;
    }
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    for (const QString& copy : copies) {
        zip_source_t* source = zip_source_file(zip, QFile::encodeName(copy).constData(), 0, 0);
        const zip_int64_t index = zip_file_add(zip, QFile::encodeName(copy).constData(), source, 0);
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    const bool ok = zip_close(zip) == 0;
    QDir("floor").removeRecursively();
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        return 1;

    QRandomGenerator random(20240601);
    const SkinInput input = benchskin::make(random, 1);
    const QStringList sources = sourcesOf(input);
    QDir().mkdir("out");

    std::vector<double> packaged, floor;
    for (int round = -2; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const SkinPackager::Result result = SkinPackager::package(input, "out/benchskin-skin.pk3");
        const double packageMs = timer.nsecsElapsed() / 1e6;
        if (!result.ok) {
            std::fprintf(stderr, "packaging failed: %s\n", qPrintable(result.error));
            return 1;
        }
        timer.restart();
        if (!copyAndZip(sources, "out/floor.zip")) {
            std::fprintf(stderr, "floor failed\n");
            return 1;
        }
        const double floorMs = timer.nsecsElapsed() / 1e6;
        if (round >= 0) {  // the first two rounds warm the caches
            packaged.push_back(packageMs);
            floor.push_back(floorMs);
        }
    }

    const double p = benchskin::median(packaged), f = benchskin::median(floor);
    std::printf("full skin: %d files (%lld bytes archived)\n", int(sources.size()),
                QFileInfo("out/benchskin-skin.pk3").size());
    std::printf("package skin        median %8.2f ms\n", p);
    std::printf("copy + zip (floor)  median %8.2f ms\n", f);
    std::printf("ratio                      %8.2f (target <= 1.50)\n", p / f);
    return 0;
}
