// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/filecopy.h"
#include "packager/spriteexport.h"
#include "skin/spritenames.h"
#include "tests/packager/pngfixture.h"
#include "tests/support/workdir.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

// Sprite lump names by rotation mode, and the sprite copies with their offsets.
class TestSpriteExport : public QObject {
    Q_OBJECT

private slots:
    void suffixes_data();
    void suffixes();
    void offsets_data();
    void offsets();
    void copiesKeepMetadata_data();
    void copiesKeepMetadata();
    void exportedFiles_data();
    void exportedFiles();
};

namespace {

// These times have parts below a second, and the permissions leave out owner write, so a copy that
// keeps them can be told from one given fresh values.
const QDateTime oldModified = QDateTime(QDate(2019, 5, 4), QTime(3, 2, 1, 500));
const QDateTime oldRead = QDateTime(QDate(2020, 6, 7), QTime(8, 9, 10, 250));
const QFileDevice::Permissions oddPermissions =
    QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup;

// The bits stored with the file; the "user" flags say what the current user
// may do, which for root is everything.
QFileDevice::Permissions storedBits(QFileDevice::Permissions permissions)
{
    // Masking leaves only the owner, group and other bits, which must match those that age() set.
    return permissions & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// Both times are set while the file is still open for writing. The permissions come last because
// they drop the owner's write right.
void age(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(oldModified, QFileDevice::FileModificationTime));
    QVERIFY(file.setFileTime(oldRead, QFileDevice::FileAccessTime));
    file.close();
    QVERIFY(file.setPermissions(oddPermissions));
}

// A colour of its own for every grid key and posture, so each copy shows
// where it came from.
unsigned colourOf(const QString& key, bool crouching)
{
    // The result is opaque, with the key's first character as red, its second as green, and blue
    // 0xff for crouching or 0x01 for standing. For example, key A4 standing gives 0xff413401. The
    // key needs at least two characters.
    return 0xff000000u | (unsigned(key.at(0).unicode()) << 16)
           | (unsigned(key.at(1).unicode()) << 8) | (crouching ? 0xffu : 0x01u);
}

// WorkDir::writePng takes 0xRRGGBBAA.
unsigned rgbaOf(unsigned argb)
{
    // Shifting left a byte drops the alpha and moves RGB up, then alpha 0xff is set, so 0xff413401
    // becomes 0x413401ff.
    return (argb << 8) | 0xffu;
}

}  // namespace

// clang-format off
void TestSpriteExport::suffixes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QChar>("frame");
    // A suffix is the frame character plus a rotation digit, followed by a second frame and
    // rotation when one image serves a mirrored pair.
    QTest::addColumn<QStringList>("expected");  // "<angle digit>:<suffix>" in writing order
    for (bool invert : {false, true}) {
        const char* tag = invert ? " invert" : "";
        // Mode 1 writes one view with rotation 0. Invert changes nothing in modes 1 and 8, as the
        // loop's rows show.
        QTest::addRow("mode 1%s", tag) << 1 << invert << QChar('A') << QStringList{"0:A0"};
        QTest::addRow("mode 8%s", tag)
            << 8 << invert << QChar('A')
            << QStringList{"0:A1", "1:A8", "2:A7", "3:A6", "4:A5", "5:A4", "6:A3", "7:A2"};
    }
    // Mode 5 uses grid digits 0 to 4 and pairs rotations 2 to 4 with their mirrors 8 to 6. With
    // invert, it uses digits 4 to 7 then 0, and each pair is listed in rising order, such as A4A6.
    QTest::newRow("mode 5") << 5 << false << QChar('A')
                            << QStringList{"0:A1", "1:A8A2", "2:A7A3", "3:A6A4", "4:A5"};
    QTest::newRow("mode 5 invert") << 5 << true << QChar('A')
                                   << QStringList{"4:A5", "5:A4A6", "6:A3A7", "7:A2A8", "0:A1"};
    // The frame character is used as given, even a non-letter.
    QTest::newRow("mode 5 frame [") << 5 << false << QChar('[')
                                    << QStringList{"0:[1", "1:[8[2", "2:[7[3", "3:[6[4", "4:[5"};
}
// clang-format on

void TestSpriteExport::suffixes()
{
    QFETCH(int, mode);
    QFETCH(bool, invert);
    QFETCH(QChar, frame);
    QFETCH(QStringList, expected);
    QStringList actual;
    for (const SpriteNames::Rotation& view : SpriteNames::rotations(mode, invert))
        actual << QString::number(view.angleDigit) + ':' + view.suffix(frame);
    QCOMPARE(actual, expected);
}

void TestSpriteExport::offsets_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Byte 33 lies right after the 8-byte PNG signature and the 25-byte IHDR chunk. The offsets
    // are half the width rounded down and the height minus one, so 31 x 40 gives 15 and 39.
    QTest::addColumn<QByteArray>("chunk");  // expected at byte 33, empty: file copied unchanged
    QTest::newRow("31 x 40") << 31 << 40 << pngfixture::grab(15, 39);
    QTest::newRow("48 x 64") << 48 << 64 << pngfixture::grab(24, 63);
    // The expected chunk is empty here, so the copy must equal the source byte for byte.
    QTest::newRow("1 x 1") << 1 << 1 << QByteArray();
}

void TestSpriteExport::offsets()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QByteArray, chunk);
    WorkDir dir(false, false);
    QVERIFY(WorkDir::writePng("source.png", width, height));
    const QByteArray source = WorkDir::readFile("source.png");

    QString error;
    QVERIFY2(SpriteExport::writeSprite("source.png", "copy.png", &error), qPrintable(error));
    QByteArray expected = source;
    expected.insert(33, chunk);
    // Comparing as hex shows where the bytes part if the check fails.
    QCOMPARE(WorkDir::readFile("copy.png").toHex(), expected.toHex());
    // The inserted chunk must leave the PNG readable at its own size.
    QCOMPARE(QImage("copy.png").size(), QSize(width, height));
}

// clang-format off
void TestSpriteExport::copiesKeepMetadata_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("keepsTimes");
    QTest::newRow("plain copy") << "copy" << true;
    QTest::newRow("sprite already holding its offsets") << "sprite with offsets" << true;
    // Only a sprite that gains offsets gets new content and a new modification time. In every case
    // the permissions carry over.
    QTest::newRow("sprite given its offsets") << "sprite" << false;
}
// clang-format on

void TestSpriteExport::copiesKeepMetadata()
{
    QFETCH(QString, kind);
    QFETCH(bool, keepsTimes);
    WorkDir dir(false, false);
    QVERIFY(WorkDir::writePng("plain.png", 10, 8));
    QByteArray withOffsets = WorkDir::readFile("plain.png");
    // The offsets 5 and 7 equal 10 / 2 and 8 - 1, so writeSprite is expected to leave this
    // source's bytes and times as they are.
    withOffsets.insert(33, pngfixture::grab(5, 7));
    const QByteArray source =
        kind == "sprite with offsets" ? withOffsets : WorkDir::readFile("plain.png");
    QVERIFY(WorkDir::writeFile("source.png", source));
    age("source.png");
    // start lies two seconds back, so a fresh modification time stamped a little before now still
    // counts as new.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-2);

    QString error;
    const bool ok = kind == "copy" ? FileCopy::copy("source.png", "target.png", &error)
                                   : SpriteExport::writeSprite("source.png", "target.png", &error);
    QVERIFY2(ok, qPrintable(error));
    // Times first: reading the copy may move its access time.
    const QFileInfo target("target.png");
    QCOMPARE(storedBits(target.permissions()), oddPermissions);
    if (keepsTimes) {
        QCOMPARE(target.lastModified(), oldModified);
        QCOMPARE(target.lastRead(), oldRead);
        QCOMPARE(WorkDir::readFile("target.png"), source);
    } else {
        // The growth is one 20-byte chunk: 4 bytes of length, 4 of type, 8 of data for the two
        // offsets, and 4 of CRC.
        QCOMPARE(WorkDir::readFile("target.png").size(), source.size() + 20);
        QVERIFY(target.lastModified() >= start);
    }
}

// clang-format off
void TestSpriteExport::exportedFiles_data()
{
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QString>("crouch");
    // Each entry is a file expected in the posture folder and the grid key whose image it must
    // hold, checked by its first pixel.
    QTest::addColumn<QStringList>("standing");   // "<file>:<grid key>"
    QTest::addColumn<QStringList>("crouching");  // "<file>:<grid key>"
    QTest::newRow("no frames") << QStringList{} << 5 << false << "BLSC" << QStringList{}
                               << QStringList{};
    // With invert, mode 5 takes grid cells 4 to 7 then 0 for each chosen frame, and the crouching
    // folder mirrors the standing one under the crouch name.
    QTest::newRow("mode 5 invert, crouch")
        << QStringList{"A", "C"} << 5 << true << "BLSC"
        << QStringList{"BLS7A5.png:A4", "BLS7A4A6.png:A5", "BLS7A3A7.png:A6", "BLS7A2A8.png:A7",
                       "BLS7A1.png:A0", "BLS7C5.png:C4", "BLS7C4C6.png:C5", "BLS7C3C7.png:C6",
                       "BLS7C2C8.png:C7", "BLS7C1.png:C0"}
        << QStringList{"BLSCA5.png:A4", "BLSCA4A6.png:A5", "BLSCA3A7.png:A6", "BLSCA2A8.png:A7",
                       "BLSCA1.png:A0", "BLSCC5.png:C4", "BLSCC4C6.png:C5", "BLSCC3C7.png:C6",
                       "BLSCC2C8.png:C7", "BLSCC1.png:C0"};
    // Without a crouch name, the crouching folder is still expected but stays empty.
    QTest::newRow("no crouch name") << QStringList{"B"} << 1 << true << ""
                                    << QStringList{"BLS7B0.png:B0"} << QStringList{};
    // A crouch name equal to the sprite name still puts crouching images in their own folder under
    // that same name.
    QTest::newRow("crouch name equal to sprite name")
        << QStringList{"B"} << 1 << false << "BLS7" << QStringList{"BLS7B0.png:B0"}
        << QStringList{"BLS7B0.png:B0"};
    // Names are used as given, so a lower-case crouch name stays lower case in the file names.
    QTest::newRow("lower-case sprite name") << QStringList{"A"} << 1 << false << "blsc"
                                            << QStringList{"BLS7A0.png:A0"}
                                            << QStringList{"blscA0.png:A0"};
}
// clang-format on

void TestSpriteExport::exportedFiles()
{
    QFETCH(QStringList, frames);
    QFETCH(int, mode);
    QFETCH(bool, invert);
    QFETCH(QString, crouch);
    QFETCH(QStringList, standing);
    QFETCH(QStringList, crouching);
    WorkDir dir(false, false);
    SkinInput input;
    input.spriteName = "BLS7";
    input.crouchSpriteName = crouch;
    input.frames = frames;
    input.rotationMode = mode;
    input.invert = invert;
    // Every grid cell gets input paths, but only the cells of chosen frames get files, so the
    // export must read only those. Each file's colour encodes its key and posture.
    for (auto it = input.grid.begin(); it != input.grid.end(); ++it) {
        it->first = "in/" + it.key() + "s.png";
        it->second = "in/" + it.key() + "c.png";
        if (frames.contains(it.key().left(1))) {
            QVERIFY(WorkDir::writePng(it->first, 6, 4, rgbaOf(colourOf(it.key(), false))));
            QVERIFY(WorkDir::writePng(it->second, 6, 4, rgbaOf(colourOf(it.key(), true))));
        }
    }
    // The library folder exists beforehand, and run must make sprites/standing and
    // sprites/crouching inside it.
    QVERIFY(QDir().mkdir("library"));

    QString error;
    QVERIFY2(SpriteExport::run(input, "library", &error), qPrintable(error));
    QVERIFY(QFileInfo("library/sprites").isDir());
    const QStringList postures{"standing", "crouching"};
    const QList<QStringList> expected{standing, crouching};
    for (int p = 0; p < 2; ++p) {
        const QDir folder("library/sprites/" + postures[p]);
        QVERIFY(folder.exists());
        QStringList names;
        for (const QString& entry : expected[p])
            names << entry.section(':', 0, 0);
        names.sort();
        // The listing must match exactly, with no extra files, both sides sorted by name.
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name), names);
        for (const QString& entry : expected[p]) {
            const QImage image(folder.filePath(entry.section(':', 0, 0)));
            // When p is 1, the folder is crouching, and its files must come from the second image
            // of each cell.
            QCOMPARE(image.pixel(0, 0), colourOf(entry.section(':', 1), p == 1));
        }
    }
}

QTEST_GUILESS_MAIN(TestSpriteExport)
#include "tst_spriteexport.moc"
