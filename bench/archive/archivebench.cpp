// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a full skin archive of 490 entries (29 frames x 8 angles x 2
// postures of 48 x 64 sprites, 16 sounds of 100 KB, a mugshot, the text
// lumps and the folders), made by the packager, against the floor: opening
// the same archive with libzip and reading every entry. Both run
// alternately in one process; the medians and their ratio are printed.
//
// Then a mod of published size (about 300 MB, 20 skins): the check runs in
// a child process of its own, three times, so that its CPU time and its
// peak memory are the check's alone.
#include "archive/skinarchivecheck.h"
#include "bench/archive/publishedmod.h"
#include "bench/support/benchskin.h"
#include "packager/skinpackager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int rounds = 21;

// The floor: open with libzip, read every entry whole.
qint64 readEverything(const QString& path, int* entries)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return -1;
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    QByteArray buffer;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) < 0)
            return -1;
        buffer.resize(int(stat.size));
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!file)
            return -1;
        total += zip_fread(file, buffer.data(), stat.size);
        zip_fclose(file);
    }
    *entries = int(count);
    zip_discard(zip);
    return total;
}

double cpuSeconds(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Checks the published-sized mod in child processes; false when a child
// fails.
bool measureMod(const QString& archive)
{
    std::vector<double> cpu;
    int findings = -1;
    for (int round = 0; round < 3; ++round) {
        rusage before{};
        getrusage(RUSAGE_CHILDREN, &before);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--check", archive});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the check of the mod failed: %s\n",
                         child.readAllStandardError().constData());
            return false;
        }
        findings = child.readAllStandardOutput().trimmed().toInt();
        rusage after{};
        getrusage(RUSAGE_CHILDREN, &after);
        cpu.push_back(cpuSeconds(after) - cpuSeconds(before));
    }
    rusage all{};
    getrusage(RUSAGE_CHILDREN, &all);  // ru_maxrss: the largest child's peak, in KiB
    std::printf("published mod: %.0f MB, %d findings\n", double(QFileInfo(archive).size()) / 1e6,
                findings);
    std::printf("check CPU time           median %8.2f s\n", benchskin::median(cpu));
    std::printf("check peak memory               %8.0f MiB\n", double(all.ru_maxrss) / 1024);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The child of measureMod(): one check, its number of findings printed.
    if (argc == 3 && qstrcmp(argv[1], "--check") == 0) {
        std::printf("%d\n", int(SkinArchiveCheck::runFile(QString::fromLocal8Bit(argv[2])).size()));
        return 0;
    }
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        return 1;

    QRandomGenerator random(20240601);
    const SkinInput input = benchskin::make(random, 2);
    const QString archive = QDir::current().absoluteFilePath("benchskin-skin.pk3");
    const SkinPackager::Result result = SkinPackager::package(input, archive);
    if (!result.ok) {
        std::fprintf(stderr, "packaging failed: %s\n", qPrintable(result.error));
        return 1;
    }

    int entries = 0;
    int findings = 0;
    std::vector<double> checked, loaded, floor;
    for (int round = -2; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        findings = SkinArchiveCheck::runFile(archive).size();
        const double checkMs = timer.nsecsElapsed() / 1e6;
        // The reading alone, to show what the rules themselves cost.
        timer.restart();
        ArchiveContents contents;
        QString error;
        ArchiveContents::load(archive, &contents, &error);
        const double loadMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        if (readEverything(archive, &entries) < 0) {
            std::fprintf(stderr, "reading the archive failed\n");
            return 1;
        }
        const double floorMs = timer.nsecsElapsed() / 1e6;
        if (round >= 0) {  // the first two rounds warm the caches
            checked.push_back(checkMs);
            loaded.push_back(loadMs);
            floor.push_back(floorMs);
        }
    }

    const double c = benchskin::median(checked), l = benchskin::median(loaded),
                 f = benchskin::median(floor);
    std::printf("skin archive: %d entries, %d findings\n", entries, findings);
    std::printf("check archive            median %8.2f ms\n", c);
    std::printf("  of which reading       median %8.2f ms\n", l);
    std::printf("libzip read all (floor)  median %8.2f ms\n", f);
    std::printf("ratio                           %8.2f (target <= 1.50)\n", c / f);

    const QString mod = QDir::current().absoluteFilePath("marines.pk3");
    QString error;
    if (!publishedmod::write(mod, random, {}, &error)) {
        std::fprintf(stderr, "writing the mod failed: %s\n", qPrintable(error));
        return 1;
    }
    return measureMod(mod) ? 0 : 1;
}
