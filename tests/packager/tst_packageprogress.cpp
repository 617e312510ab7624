// SPDX-License-Identifier: GPL-3.0-or-later
// The packager's steps as a progress sees them, and a cancel at each step:
// the destination stays as it was, old archive included, and nothing of the
// run is left behind.
#include "packager/skinpackager.h"
#include "tests/support/recordingprogress.h"
#include "tests/support/validskin.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

class TestPackageProgress : public QObject {
    Q_OBJECT

private slots:
    void stepsInOrder();
    void cancel_data();
    void cancel();
};

namespace {

constexpr qint64 soundSize = 3 * 1024 * 1024;

// A skin with a mugshot and a custom sound of three copy pieces; the
// sound's bytes are random, so that deflating it takes real reading.
SkinInput skinWithSound(const WorkDir& dir)
{
    QByteArray sound(int(soundSize), Qt::Uninitialized);
    QRandomGenerator random(19);
    random.fillRange(reinterpret_cast<quint32*>(sound.data()), sound.size() / 4);
    WorkDir::writeFile("audio/boots.wav", sound);
    WorkDir::writePng("faces/MUGSHOT1.png", 32, 32);
    SkinInput input = validskin::input();
    input.mugshotSpriteName = "FCE";
    input.mugshotPath = dir.filePath("faces/MUGSHOT1.png");
    input.sounds[0] << dir.filePath("audio/boots.wav");
    return input;
}

QStringList listing(const QString& path)
{
    return QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

void TestPackageProgress::stepsInOrder()
{
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    const SkinInput input = skinWithSound(dir);
    const QString destination = dir.filePath("out/blues-skin.pk3");
    RecordingProgress progress;

    const SkinPackager::Result result = SkinPackager::package(
        input, destination, SkinPackager::stagingPath, SkinPackager::scratchPath(), &progress);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(progress.steps,
             (QStringList{"Writing the sprites", "Copying the sounds", "Packing the archive"}));
    QVERIFY(!progress.wentBack);
    // The sprites are few and small: a busy bar. The sound's bytes, then
    // every byte that went into the archive, counted to the last.
    QCOMPARE(progress.sizes[0], 0);
    QCOMPARE(progress.sizes[1], soundSize);
    QCOMPARE(progress.reached[1], soundSize);
    QList<ZipContents::Entry> entries;
    QString error;
    QVERIFY2(ZipContents::read(destination, &entries, &error), qPrintable(error));
    qint64 packed = 0;
    for (const ZipContents::Entry& entry : entries)
        packed += entry.data.size();
    QCOMPARE(progress.sizes[2], packed);
    QCOMPARE(progress.reached[2], packed);
    // What each step is on: the sound by name and count, then the entries.
    QVERIFY2(progress.details.contains("'boots.wav', 1 of 1"),
             qPrintable(progress.details.join(" | ")));
    QVERIFY2(progress.details.contains("sounds/boots.wav"),
             qPrintable(progress.details.join(" | ")));
}

void TestPackageProgress::cancel_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<qint64>("after");  // -1: as the step begins
    QTest::addColumn<bool>("oldArchive");
    QTest::addColumn<QStringList>("stepsSeen");

    const QStringList sprites{"Writing the sprites"};
    const QStringList sounds = sprites + QStringList{"Copying the sounds"};
    const QStringList packing = sounds + QStringList{"Packing the archive"};
    for (bool old : {false, true}) {
        const char* archive = old ? "old archive" : "no archive";
        QTest::addRow("writing the sprites, %s", archive)
            << "Writing the sprites" << qint64(-1) << old << sprites;
        QTest::addRow("copying the sounds, %s", archive)
            << "Copying the sounds" << qint64(-1) << old << sounds;
        QTest::addRow("a third into the sound, %s", archive)
            << "Copying the sounds" << soundSize / 3 << old << sounds;
        QTest::addRow("packing the archive, %s", archive)
            << "Packing the archive" << qint64(-1) << old << packing;
        QTest::addRow("halfway through packing, %s", archive)
            << "Packing the archive" << soundSize / 2 << old << packing;
    }
}

void TestPackageProgress::cancel()
{
    QFETCH(QString, step);
    QFETCH(qint64, after);
    QFETCH(bool, oldArchive);
    QFETCH(QStringList, stepsSeen);
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    const SkinInput input = skinWithSound(dir);
    const QString destination = dir.filePath("out/blues-skin.pk3");
    if (oldArchive)
        QVERIFY(WorkDir::writeFile(destination, "the old archive"));
    const QStringList before = listing("out");
    RecordingProgress progress;
    progress.cancelAt = step;
    progress.cancelAfter = after;

    const SkinPackager::Result result = SkinPackager::package(
        input, destination, SkinPackager::stagingPath, SkinPackager::scratchPath(), &progress);
    QVERIFY(!result.ok);
    QVERIFY(result.cancelled);
    QCOMPARE(result.error,
             "Process Skin was cancelled. Nothing was written to '" + destination + "'.");
    QCOMPARE(progress.steps, stepsSeen);
    if (after >= 0)  // stopped within the step, not at its end
        QVERIFY2(progress.reached.last() < progress.sizes.last(),
                 qPrintable(QString::number(progress.reached.last())));
    // Nothing half-written beside the destination, the old archive as it was,
    // and no staging folder left.
    QCOMPARE(listing("out"), before);
    if (oldArchive)
        QCOMPARE(WorkDir::readFile(destination), QByteArray("the old archive"));
    QVERIFY(!QFileInfo::exists("library"));
}

QTEST_GUILESS_MAIN(TestPackageProgress)
#include "tst_packageprogress.moc"
