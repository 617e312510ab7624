// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a full skin archive of 490 entries (29 frames x 8 angles x 2
// postures of 48 x 64 sprites, 16 sounds of 100 KB, a mugshot, the text
// lumps and the folders), made by the packager, against the floor: opening
// the same archive with libzip and reading every entry. Both run
// alternately in one process; the medians and their ratio are printed.
#include "archive/skinarchivecheck.h"
#include "packager/skinpackager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 21;

void prepareSprites(SkinInput& input, QRandomGenerator& random)
{
    QDir().mkdir(".tempassets");
    int n = 0;
    for (auto it = input.grid.begin(); it != input.grid.end(); ++it) {
        for (QString* slot : {&it->first, &it->second}) {
            QImage image(48, 64, QImage::Format_RGBA8888);
            image.fill(Qt::transparent);
            const QRgb colour = random.generate() | 0xff000000u;
            for (int y = 8; y < 64; ++y)
                for (int x = 8 + y % 5; x < 40; ++x)
                    image.setPixel(
                        x, y, (random.bounded(6) == 0) ? random.generate() | 0xff000000u : colour);
            *slot = QStringLiteral(".tempassets/spritesheet_piece_%1.png").arg(n++);
            image.save(*slot, "PNG");
        }
    }
}

// Two Ogg-looking sounds per category.
void prepareSounds(SkinInput& input, QRandomGenerator& random)
{
    QDir().mkdir("audio");
    for (int i = 0; i < 16; ++i) {
        QByteArray bytes(100 * 1024, '\0');
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        bytes.replace(0, 4, "OggS");
        const QString path =
            QDir::current().absoluteFilePath(QStringLiteral("audio/sound%1.ogg").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        input.sounds[i / 2] << path;
    }
}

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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        return 1;

    QRandomGenerator random(20240601);
    SkinInput input;
    input.displayName = "Bench Skin";
    input.spriteName = "BNCH";
    input.crouchSpriteName = "BNCC";
    input.className = "Megaman";
    input.mugshotSpriteName = "FCE";
    input.mugshotPath = QDir::current().absoluteFilePath("MUGSHOT1.png");
    QImage(32, 32, QImage::Format_RGBA8888).save(input.mugshotPath, "PNG");
    input.frames.clear();
    for (QChar frame : skinproject::frameCharacters)
        input.frames << QString(frame);
    input.rotationMode = 8;
    prepareSprites(input, random);
    prepareSounds(input, random);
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

    const double c = median(checked), l = median(loaded), f = median(floor);
    std::printf("skin archive: %d entries, %d findings\n", entries, findings);
    std::printf("check archive            median %8.2f ms\n", c);
    std::printf("  of which reading       median %8.2f ms\n", l);
    std::printf("libzip read all (floor)  median %8.2f ms\n", f);
    std::printf("ratio                           %8.2f (target <= 1.50)\n", c / f);
    return 0;
}
