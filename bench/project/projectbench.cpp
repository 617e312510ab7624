// SPDX-License-Identifier: GPL-3.0-or-later
// A full skin project (29 frames x 8 angles x 2 postures = 464 sprites of
// 48 x 64, 16 sounds of 100 KB, a mugshot, all picked into the scratch
// folder) measured three ways, each beside its floor in the same run:
//   Save              against copying the same files with QFile::copy;
//   Open Project      to the window showing it (offscreen), in seconds;
//   Open Skin Archive against reading every entry of the archive with
//                     libzip alone;
//   Open Project and packaging of the same project with frames of their own
//                     rotation kinds (walking in five views, deaths in one)
//                     beside the project all in the skin's mode.
// Medians of alternating rounds and their ratios are printed.

#include "app/mainwindow.h"
#include "bench/support/benchskin.h"
#include "packager/skinpackager.h"
#include "project/archiveimport.h"
#include "project/projectfiles.h"
#include "slicer/sheetslicer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int rounds = 9;

QString abs(const QString& path)
{
    return QDir::current().absoluteFilePath(path);
}

SkinInput prepareProject()
{
    QRandomGenerator random(20261217);
    SkinInput input = benchskin::makeSpritesOnly(random);
    input.mugshotSpriteName = "FCE";
    for (int i = 0; i < 16; ++i) {
        QByteArray bytes(100 * 1024, '\0');
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        const QString path = abs(QStringLiteral(".tempassets/sound%1.ogg").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        input.sounds[size_t(i % skinproject::soundCategoryCount)] << path;
    }
    QImage face(32, 32, QImage::Format_RGBA8888);
    face.fill(Qt::red);
    input.mugshotPath = abs(".tempassets/MUGSHOT1.png");
    face.save(input.mugshotPath, "PNG");
    return input;
}

QStringList ownedFilesOf(const SkinInput& input)
{
    QStringList files;
    for (const SpritePaths& paths : input.grid)
        files << abs(paths.first) << abs(paths.second);
    for (const auto& list : input.sounds)
        files += list;
    files << input.mugshotPath;
    files.removeDuplicates();
    return files;
}

bool copyWithQt(const QStringList& files, const QString& folder)
{
    QDir().mkpath(folder);
    for (const QString& file : files)
        if (!QFile::copy(file, folder + '/' + QFileInfo(file).fileName()))
            return false;
    return true;
}

// Every entry read through, as libzip reads by default: from the file.
// With `inMemory` the archive is first read whole and libzip reads from
// that, as Open Skin Archive does.
bool readWithLibzip(const QString& archive, bool inMemory)
{
    zip_t* zip = nullptr;
    QByteArray data;
    if (inMemory) {
        QFile file(archive);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        data = file.readAll();
        zip_source_t* source =
            zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, nullptr);
        zip = source ? zip_open_from_source(source, ZIP_RDONLY, nullptr) : nullptr;
        if (source && !zip)
            zip_source_free(source);
    } else {
        int error = 0;
        zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    }
    if (!zip)
        return false;
    std::vector<char> buffer(1 << 20);
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    bool ok = true;
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!file) {
            ok = false;
            break;
        }
        while (zip_fread(file, buffer.data(), buffer.size()) > 0) {
        }
        zip_fclose(file);
    }
    zip_discard(zip);
    return ok;
}

double timed(const std::function<bool()>& work)
{
    QElapsedTimer timer;
    timer.start();
    if (!work()) {
        std::fprintf(stderr, "a measured step failed\n");
        std::exit(1);
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    sheetslicer::shareOneHeap();  // as the program does
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QTemporaryDir work;
    QDir::setCurrent(work.path());

    const SkinInput project = prepareProject();
    const QStringList owned{abs(".tempassets")};
    const QStringList files = ownedFilesOf(project);

    // Save against QFile::copy of the same files, each into a new folder.
    std::vector<double> save, copy;
    for (int round = 0; round < rounds; ++round) {
        const QString json = abs(QStringLiteral("save%1/bench.json").arg(round));
        QDir().mkpath(QFileInfo(json).absolutePath());
        save.push_back(timed([&] {
            return ProjectFiles::save(project, json, QStringLiteral(".baseassets"), owned).ok;
        }));
        copy.push_back(
            timed([&] { return copyWithQt(files, abs(QStringLiteral("copy%1").arg(round))); }));
    }

    // Open Project: two copies of the saved project, opened in turn, so
    // that every open changes the whole window.
    std::vector<double> open;
    {
        MainWindow window;
        for (int round = 0; round < rounds; ++round) {
            const QString json = abs(QStringLiteral("save%1/bench.json").arg(round % 2));
            open.push_back(timed([&] {
                const bool ok = window.openProjectFile(json);
                QApplication::processEvents();
                return ok;
            }));
        }
    }

    // Open Skin Archive against reading the entries with libzip alone.
    const QString archive = abs("bench-skin.pk3");
    if (!SkinPackager::package(project, archive, abs("staging")).ok) {
        std::fprintf(stderr, "packaging failed\n");
        return 1;
    }
    std::vector<double> opened, read, readInMemory;
    for (int round = 0; round < rounds; ++round) {
        const QString scratch = abs(QStringLiteral("scratch%1").arg(round));
        QDir().mkpath(scratch);
        opened.push_back(timed([&] { return ArchiveImport::open(archive, scratch).ok; }));
        read.push_back(timed([&] { return readWithLibzip(archive, false); }));
        readInMemory.push_back(timed([&] { return readWithLibzip(archive, true); }));
    }

    // Mixed kinds: the first eight frames in five views with mirrored
    // pairs, the next eight of one picture, the rest in the skin's eight.
    SkinInput mixed = project;
    for (int i = 0; i < mixed.frames.size() && i < 16; ++i)
        mixed.frameKinds.insert(mixed.frames.at(i), i < 8 ? 5 : 1);
    const QString mixedJson = abs("mixed/bench.json");
    QDir().mkpath(abs("mixed"));
    if (!ProjectFiles::save(mixed, mixedJson, QStringLiteral(".baseassets"), owned).ok) {
        std::fprintf(stderr, "saving the mixed project failed\n");
        return 1;
    }
    std::vector<double> openUniform, openMixed, packUniform, packMixed;
    {
        MainWindow window;
        for (int round = 0; round < rounds; ++round) {
            openUniform.push_back(timed([&] {
                const bool ok = window.openProjectFile(abs("save0/bench.json"));
                QApplication::processEvents();
                return ok;
            }));
            openMixed.push_back(timed([&] {
                const bool ok = window.openProjectFile(mixedJson);
                QApplication::processEvents();
                return ok;
            }));
        }
    }
    for (int round = 0; round < rounds; ++round) {
        packUniform.push_back(timed([&] {
            return SkinPackager::package(project, abs(QStringLiteral("uniform%1.pk3").arg(round)),
                                         abs("staging"))
                .ok;
        }));
        packMixed.push_back(timed([&] {
            return SkinPackager::package(mixed, abs(QStringLiteral("mixed%1.pk3").arg(round)),
                                         abs("staging"))
                .ok;
        }));
    }

    std::printf("project bench: %d sprites, %d sounds, a mugshot; medians of %d rounds\n", 464, 16,
                rounds);
    std::printf(
        "  Save                %8.1f ms   QFile::copy %8.1f ms   ratio %.2f (target <= 1.5)\n",
        benchskin::median(save) * 1e3, benchskin::median(copy) * 1e3,
        benchskin::median(save) / benchskin::median(copy));
    std::printf("  Open Project        %8.1f ms   (target <= 300 ms)\n",
                benchskin::median(open) * 1e3);
    std::printf(
        "  Open Skin Archive   %8.1f ms   libzip read %8.1f ms   ratio %.2f (target <= 1.5)\n",
        benchskin::median(opened) * 1e3, benchskin::median(read) * 1e3,
        benchskin::median(opened) / benchskin::median(read));
    // Open reads the archive whole first; beside the same reading, what
    // is left is the extraction of 481 files.
    std::printf(
        "                                     libzip read from memory %8.1f ms   ratio %.2f\n",
        benchskin::median(readInMemory) * 1e3,
        benchskin::median(opened) / benchskin::median(readInMemory));
    std::printf("  Frames of mixed kinds (8 in five views, 8 of one picture, 13 in eight) against "
                "all 29 in eight:\n");
    std::printf(
        "    Open Project      %8.1f ms   all in eight %8.1f ms   ratio %.2f (target <= 1)\n",
        benchskin::median(openMixed) * 1e3, benchskin::median(openUniform) * 1e3,
        benchskin::median(openMixed) / benchskin::median(openUniform));
    std::printf(
        "    Package           %8.1f ms   all in eight %8.1f ms   ratio %.2f (target <= 1)\n",
        benchskin::median(packMixed) * 1e3, benchskin::median(packUniform) * 1e3,
        benchskin::median(packMixed) / benchskin::median(packUniform));
    return 0;
}
