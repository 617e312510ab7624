// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "app/spritesheetwindow.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/toolrun.h"
#include "tests/support/workdir.h"

#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QtEndian>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

// morvadel-slice as built: its boxes and pieces against the boxes the window
// finds and the pieces its picks crop from the same sheet, what it does to
// the output folder, and its errors.
class TestSliceTool : public QObject {
    Q_OBJECT

private slots:
    void sameAsWindow_data();
    void sameAsWindow();
    void outputFolder();
    void errors_data();
    void errors();
    void undecodableSheetName();
    void outputOverSheet_data();
    void outputOverSheet();
};

namespace {

const QRgb magenta = qRgba(255, 0, 255, 255);

// One character per pixel: '.' background, '#' and 'o' sprite colours,
// 'h' half transparent, 'm' the background's colour with alpha 50 (the
// marker of a transparent background), ' ' fully transparent black.
QImage draw(const QStringList& art, QRgb background)
{
    QImage image(art.first().size(), art.size(), QImage::Format_RGBA8888);
    for (int y = 0; y < art.size(); ++y) {
        for (int x = 0; x < art[y].size(); ++x) {
            QRgb c = qRgba(0, 0, 0, 0);
            switch (art[y][x].toLatin1()) {
            case '.': c = background; break;
            case '#': c = qRgba(20, 200, 40, 255); break;
            case 'o': c = qRgba(200, 30, 30, 255); break;
            case 'h': c = qRgba(90, 90, 90, 128); break;
            case 'm': c = qRgba(qRed(background), qGreen(background), qBlue(background), 50); break;
            }
            image.setPixel(x, y, c);
        }
    }
    return image;
}

QImage readRgba(const QString& path)
{
    return QImageReader(path).read().convertToFormat(QImage::Format_RGBA8888);
}

// The PNG with the header of its compressed image data broken and the
// chunk's CRC made to match, so that only decoding finds the damage.
QByteArray damagedData(QByteArray png)
{
    const int idat = png.indexOf("IDAT");
    const int length = int(qFromBigEndian<quint32>(png.constData() + idat - 4));
    png[idat + 4] = 0;
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(png.constData() + idat), uInt(length + 4));
    qToBigEndian(quint32(crc), png.data() + idat + 4 + length);
    return png;
}

ToolRun slice(const QStringList& arguments)
{
    return runTool(QStringLiteral(MORVADEL_SLICE), arguments);
}

QList<Box> boxesOf(const QJsonArray& list)
{
    QList<Box> boxes;
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        boxes << Box{o["minX"].toInt(), o["maxX"].toInt(), o["minY"].toInt(), o["maxY"].toInt()};
    }
    return boxes;
}

// A pixel that a press picks `box` at: inside it and outside every earlier
// box. None when earlier boxes cover it whole.
bool pickPoint(const QList<Box>& boxes, int index, QPoint* at)
{
    const Box& box = boxes.at(index);
    for (int y = box.minY; y <= box.maxY; ++y) {
        for (int x = box.minX; x <= box.maxX; ++x) {
            bool covered = false;
            for (int i = 0; i < index && !covered; ++i)
                covered = boxes.at(i).contains(x, y);
            if (!covered) {
                *at = QPoint(x, y);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

using Boxes = QList<Box>;
Q_DECLARE_METATYPE(Boxes)

void TestSliceTool::sameAsWindow_data()
{
    QTest::addColumn<QImage>("sheet");
    QTest::addColumn<Boxes>("expectedBoxes");

    // An L-shaped sprite whose box holds a pixel that a later sprite from
    // outside takes in, so that their boxes overlap; inside the L's box and
    // away from it a sprite that gets no box of its own; a half-transparent
    // pixel in a sprite.
    QTest::newRow("overlapping and nested boxes") << draw(
        {"..............", ".##########...", ".#............", ".#............", ".#...o...#.#..",
         ".#............", "..............", "..............", "....oh........", "....#........."},
        qRgba(0, 0, 0, 0)) << Boxes{{1, 10, 1, 5}, {9, 11, 4, 4}, {4, 5, 8, 9}};
    // Gaps of one pixel join, of two split, in rows and columns; the
    // background colour is cleared also between sprite pixels.
    QTest::newRow("opaque background, gaps of one and two")
        << draw({"............", ".#.#..#..h..", "............", "............", ".o.......oo."},
                magenta)
        << Boxes{{1, 3, 1, 1}, {6, 6, 1, 1}, {9, 9, 1, 1}, {1, 1, 4, 4}, {9, 10, 4, 4}};
    // A pixel of the marker colour seeds a region that others join, but
    // joins none itself.
    QTest::newRow("transparent background with marker-coloured pixels")
        << draw({"..........", ".m#.......", "..........", "......#.m.", ".........."},
                qRgba(0, 128, 128, 0))
        << Boxes{{1, 2, 1, 1}, {6, 6, 3, 3}, {8, 8, 3, 3}};
    QTest::newRow("nothing on it") << draw({"....", "....", "...."}, magenta) << Boxes{};
}

void TestSliceTool::sameAsWindow()
{
    QFETCH(QImage, sheet);
    QFETCH(Boxes, expectedBoxes);
    WorkDir dir;
    QVERIFY(sheet.save("rip.png"));

    MainWindow main;
    ScriptedDialogs dialogs;
    dialogs.openFileAnswers.enqueue(dir.filePath("rip.png"));
    QTest::mouseClick(main.spritesheetButton, Qt::LeftButton);
    QVERIFY(dialogs.boxes().isEmpty());
    const QList<Box> boxes = main.boundingBoxes;
    QCOMPARE(boxes, expectedBoxes);

    const ToolRun run = slice({"rip.png", "--out", "cut", "--scratch"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString::number(boxes.size()) + "\n");

    const QJsonObject listing =
        QJsonDocument::fromJson(WorkDir::readFile("cut/boxes.json")).object();
    QCOMPARE(listing["sheet"].toString(), QStringLiteral("rip.png"));
    QCOMPARE(listing["width"].toInt(), sheet.width());
    QCOMPARE(listing["height"].toInt(), sheet.height());
    QCOMPARE(boxesOf(listing["boxes"].toArray()), boxes);

    for (const char* name : {"transparent", "drawn", "bordered"}) {
        const QString file = QStringLiteral("spritesheet_%1.png").arg(name);
        QCOMPARE(readRgba("cut/" + file), readRgba(".tempassets/" + file));
    }

    const QImage transparent = readRgba(".tempassets/spritesheet_transparent.png");
    QStringList expectedFiles{"boxes.json", "spritesheet_bordered.png", "spritesheet_drawn.png",
                              "spritesheet_transparent.png"};
    for (int i = 0; i < boxes.size(); ++i) {
        const QString file = QStringLiteral("rip_%1.png").arg(i, 4, 10, QLatin1Char('0'));
        expectedFiles << file;
        QCOMPARE(listing["boxes"].toArray().at(i).toObject()["file"].toString(), file);
        // IHDR: 8 bits per channel, colour type 6 (RGBA).
        QCOMPARE(WorkDir::readFile("cut/" + file).mid(24, 2), QByteArray("\x08\x06", 2));
        const QImage piece = readRgba("cut/" + file);
        const Box& b = boxes.at(i);
        QCOMPARE(piece, transparent.copy(b.minX, b.minY, b.maxX - b.minX + 1, b.maxY - b.minY + 1));
        // A press in the selector crops the same piece, byte for byte.
        QPoint at;
        if (!pickPoint(boxes, i, &at))
            continue;
        QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, at);
        const QString picked = main.skinDictionary.value("A0").first;
        QVERIFY(picked.startsWith(".tempassets/spritesheet_piece_"));
        QCOMPARE(WorkDir::readFile("cut/" + file), WorkDir::readFile(picked));
    }
    expectedFiles.sort();
    QCOMPARE(QDir("cut").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             expectedFiles);
}

void TestSliceTool::outputFolder()
{
    WorkDir dir(false, false);
    QVERIFY(draw({"......", ".#..#.", "......"}, magenta).save("sheet.v2.png"));
    QVERIFY(WorkDir::writeFile("deep/out/sheet.v2_0001.png", "older piece"));
    QVERIFY(WorkDir::writeFile("deep/out/sheet.v2_0002.png", "not one of this run's"));
    QVERIFY(WorkDir::writeFile("deep/out/boxes.json", "older list"));
    QVERIFY(WorkDir::writeFile("deep/out/spritesheet_drawn.png", "kept without --scratch"));
    QVERIFY(WorkDir::writeFile("deep/out/notes.txt", "mine"));

    ToolRun run = slice({"sheet.v2.png", "--out", "deep/out"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QStringLiteral("2\n"));
    QCOMPARE(QDir("deep/out").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"boxes.json", "notes.txt", "sheet.v2_0000.png", "sheet.v2_0001.png",
                          "sheet.v2_0002.png", "spritesheet_drawn.png"}));
    QCOMPARE(readRgba("deep/out/sheet.v2_0001.png").size(), QSize(1, 1));
    QVERIFY(QJsonDocument::fromJson(WorkDir::readFile("deep/out/boxes.json")).isObject());
    QCOMPARE(WorkDir::readFile("deep/out/sheet.v2_0002.png"), QByteArray("not one of this run's"));
    QCOMPARE(WorkDir::readFile("deep/out/spritesheet_drawn.png"),
             QByteArray("kept without --scratch"));
    QCOMPARE(WorkDir::readFile("deep/out/notes.txt"), QByteArray("mine"));

    // A folder made on the way, and no scratch folder of the window's.
    run = slice({"sheet.v2.png", "--out", "new"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QFileInfo("new/sheet.v2_0000.png").isFile());
    QVERIFY(!QFileInfo::exists(".tempassets"));
}

// clang-format off
void TestSliceTool::errors_data()
{
    QTest::addColumn<QByteArray>("content");  // of sheet.png; empty: no such file
    QTest::addColumn<QString>("blocker");     // a folder made in the working folder, or "FIFO <name>"
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");         // start of stderr, its one line

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    draw({".....", ".#..#", "....."}, magenta).save(&buffer, "PNG");
    QByteArray jpeg;
    QBuffer jpegBuffer(&jpeg);
    jpegBuffer.open(QIODevice::WriteOnly);
    draw({".....", ".#..#", "....."}, magenta).save(&jpegBuffer, "JPG");

    QTest::newRow("no sheet") << QByteArray() << QString() << "out"
                              << "morvadel-slice: Cannot open 'sheet.png': No such file or directory.";
    QTest::newRow("sheet is a folder") << QByteArray() << "sheet.png" << "out"
                                       << "morvadel-slice: Cannot open 'sheet.png': it is not a regular file.";
    // Opened for reading, it would wait for a writer for good.
    QTest::newRow("sheet is a FIFO") << QByteArray() << "FIFO sheet.png" << "out"
                                     << "morvadel-slice: Cannot open 'sheet.png': it is not a regular file.";
    QTest::newRow("not an image") << QByteArray("text") << QString() << "out"
                                  << "morvadel-slice: Cannot read 'sheet.png': the file is not a PNG image.";
    QTest::newRow("a JPEG inside") << jpeg << QString() << "out"
                                   << "morvadel-slice: Cannot read 'sheet.png': the file is not a PNG image.";
    // Both decoders refuse these; the one under Qt's reader must not print
    // its own line before the tool's.
    QTest::newRow("cut off") << png.left(png.size() - 20) << QString() << "out"
                             << "morvadel-slice: Cannot read 'sheet.png': ";
    QTest::newRow("image data damaged") << damagedData(png) << QString() << "out"
                                        << "morvadel-slice: Cannot read 'sheet.png': ";
    QTest::newRow("output folder cannot be made")
        << png << QString() << "sheet.png/out"
        << "morvadel-slice: Cannot create the folder 'sheet.png/out': Not a directory.";
    QTest::newRow("piece cannot be written") << png << "out/sheet_0001.png" << "out"
                                             << "morvadel-slice: Cannot write 'out/sheet_0001.png': ";
    QTest::newRow("list cannot be written") << png << "out/boxes.json" << "out"
                                            << "morvadel-slice: Cannot write 'out/boxes.json': ";
}
// clang-format on

void TestSliceTool::errors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, blocker);
    QFETCH(QString, out);
    QFETCH(QString, err);
    WorkDir dir(false, false);
    if (!content.isEmpty())
        QVERIFY(WorkDir::writeFile("sheet.png", content));
    if (blocker.startsWith("FIFO "))
        QCOMPARE(::mkfifo(QFile::encodeName(blocker.mid(5)).constData(), 0644), 0);
    else if (!blocker.isEmpty())
        QVERIFY(QDir().mkpath(blocker));

    const ToolRun run = slice({"sheet.png", "--out", out});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // One message per failure: one line, the tool's.
    QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, qPrintable(run.err));
    QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
}

// A name whose bytes are not valid in the locale's encoding reaches the tool
// altered: it says so instead of claiming that there is no such file.
void TestSliceTool::undecodableSheetName()
{
    WorkDir dir(false, false);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(draw({"...", ".#.", "..."}, magenta).save(&buffer, "PNG"));
    const int fd = ::open("sheet\xff.png", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, png.constData(), size_t(png.size())), ssize_t(png.size()));
    ::close(fd);

    // QProcess passes arguments as text; the shell passes the bytes.
    const ToolRun run =
        runTool("/bin/sh", {"-c", "exec \"$0\" \"$(printf 'sheet\\377.png')\" --out out",
                            QStringLiteral(MORVADEL_SLICE)});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             QStringLiteral("morvadel-slice: Cannot open 'sheet\uFFFD.png': the name is not "
                            "valid UTF-8.\n"));
    QVERIFY(!QFileInfo::exists("out"));
}

void TestSliceTool::outputOverSheet_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("link");    // "symbolic" or "hard"; empty: none
    QTest::addColumn<QString>("linkAt");  // made to point to linkTo
    QTest::addColumn<QString>("linkTo");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");  // the output that is the sheet

    QTest::newRow("the drawn sheet sliced with --scratch into its own folder")
        << "spritesheet_drawn.png" << QString() << QString() << QString()
        << QStringList{"spritesheet_drawn.png", "--out", ".", "--scratch"}
        << "./spritesheet_drawn.png";
    QTest::newRow("the bordered sheet, through a link to its folder")
        << "art/spritesheet_bordered.png"
        << "symbolic"
        << "view"
        << "art" << QStringList{"art/spritesheet_bordered.png", "--out", "view", "--scratch"}
        << "view/spritesheet_bordered.png";
    QTest::newRow("a piece's name linked to the sheet")
        << "hero.png"
        << "symbolic"
        << "out/hero_0001.png"
        << "hero.png" << QStringList{"hero.png", "--out", "out"} << "out/hero_0001.png";
    QTest::newRow("boxes.json a second name of the sheet")
        << "hero.png"
        << "hard"
        << "out/boxes.json"
        << "hero.png" << QStringList{"hero.png", "--out", "out"} << "out/boxes.json";
}

// An output that is the sheet itself would replace it: refused before
// anything is written.
void TestSliceTool::outputOverSheet()
{
    QFETCH(QString, sheet);
    QFETCH(QString, link);
    QFETCH(QString, linkAt);
    QFETCH(QString, linkTo);
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    WorkDir dir(false, false);
    QVERIFY(QDir().mkpath(QFileInfo(sheet).path()));
    QVERIFY(draw({"......", ".#..#.", "......"}, magenta).save(sheet));
    const QByteArray before = WorkDir::readFile(sheet);
    if (!link.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(linkAt).path()));
        const QByteArray from = QFile::encodeName(QFileInfo(linkTo).absoluteFilePath());
        const QByteArray at = QFile::encodeName(linkAt);
        QCOMPARE(link == "symbolic" ? ::symlink(from.constData(), at.constData())
                                    : ::link(from.constData(), at.constData()),
                 0);
    }
    const QStringList snapshot = WorkDir::snapshot();

    const ToolRun run = slice(arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("morvadel-slice: Cannot write '%1': it is the spritesheet "
                                     "'%2' itself. Please choose another output folder.\n")
                          .arg(output, sheet));
    QCOMPARE(WorkDir::readFile(sheet), before);
    QCOMPARE(WorkDir::snapshot(), snapshot);
}

QTEST_MAIN(TestSliceTool)
#include "tst_slicetool.moc"
