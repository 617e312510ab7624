// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a full skin archive of 490 entries (29 frames x 8 angles x 2
// postures of 48 x 64 sprites, 16 sounds of 100 KB, a mugshot, the text
// lumps and the folders), made by the packager, against the floor: opening
// the same archive with libzip and reading every entry. Both run
// alternately in one process; the medians and their ratio are printed.
// Then the same skin with 32 sounds of 9 MB, a mod of 300 MB, is checked
// once in a child process, whose processor time and peak memory are its
// own.
#include "archive/skinarchivecheck.h"
#include "bench/support/benchskin.h"
#include "packager/skinpackager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// The large mod: the bench skin with sounds of 9 MB, half noise and half
// silence, as a recorded sound packs.
QString makeLargeMod(QRandomGenerator& random, qint64* unpacked)
{
    SkinInput input = benchskin::make(random, 4);
    for (const QStringList& sounds : input.sounds)
        for (const QString& path : sounds) {
            QByteArray bytes(9000000, '\0');
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 8);
            bytes.replace(0, 4, "OggS");
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return QString();
        }
    const QString archive = QDir::current().absoluteFilePath("largemod-skin.pk3");
    if (!SkinPackager::package(input, archive).ok)
        return QString();
    ArchiveContents contents;
    QString error;
    ArchiveContents::load(archive, &contents, &error);
    *unpacked = 0;
    for (const ArchiveContents::Entry& entry : contents.entries)
        *unpacked += qint64(entry.size);
    return archive;
}

// Checks the archive in a child process: its processor time in seconds and
// its peak resident memory in MiB.
bool checkInChild(const QString& archive, double* cpu, double* peak)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(SkinArchiveCheck::runFile(archive).isEmpty() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status))
        return false;
    *cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    *peak = double(usage.ru_maxrss) / 1024.0;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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

    qint64 unpacked = 0;
    const QString large = makeLargeMod(random, &unpacked);
    double cpu = 0, peak = 0;
    if (large.isEmpty() || !checkInChild(large, &cpu, &peak)) {
        std::fprintf(stderr, "checking the large mod failed\n");
        return 1;
    }
    std::printf("large mod: %.0f MB unpacked, %.0f MB packed\n", unpacked / 1e6,
                QFileInfo(large).size() / 1e6);
    std::printf("check large mod          cpu %8.2f s, peak %6.0f MiB\n", cpu, peak);
    return 0;
}
