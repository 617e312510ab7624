// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/offsetalign.h"
#include "packager/pngoffset.h"
#include "skin/grabchunk.h"
#include "tests/support/toolrun.h"
#include "tests/support/workdir.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QtTest>

// Registers SpriteOffset with Qt's meta-type system, so it can be a column in
// offsetsAtTheLimit_data and be fetched with QFETCH.
Q_DECLARE_METATYPE(SpriteOffset)

// morvadel-align as built: its offsets against the alignment the window runs
// on the same pictures, the files it writes, and the mistakes that stop it
// before it writes anything.
class TestAlignTool : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs each slot that has a _data twin once for every row its twin adds.
    void commandLine_data();
    void commandLine();
    void alignsLikeTheWindow();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void offsetsAtTheLimit_data();
    void offsetsAtTheLimit();
};

namespace {

ToolRun align(const QStringList& arguments)
{
    // MORVADEL_ALIGN is a macro holding the tool's path; the tests compare the run's exit code and
    // both of its streams.
    return runTool(QStringLiteral(MORVADEL_ALIGN), arguments);
}

// A body of w x h with a thin arm to its right, `margin` columns in.
QImage figure(int w, int h, int arm, int margin)
{
    // One transparent column is left right of the arm, and one transparent row above and one below
    // the body. For example, figure(12, 20, 6, 0) is 19 x 22, with the body in columns 0 to 11 of
    // rows 1 to 20 and the arm in columns 12 to 17 of row 6.
    QImage image(margin + w + arm + 1, h + 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 1; y <= h; ++y)
        for (int x = margin; x < margin + w; ++x)
            image.setPixel(x, y, qRgba(180, 40, 40, 255));
    // The arm is one pixel tall at row h / 3, which lies within the body's rows when h is 3 or
    // more; with arm 0 nothing is drawn.
    for (int x = margin + w; x < margin + w + arm; ++x)
        image.setPixel(x, h / 3, qRgba(180, 180, 40, 255));
    return image;
}

QByteArray pngOf(const QImage& image, const std::optional<SpriteOffset>& grab)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded in memory, so nothing reaches the working directory until a test writes
    // the bytes.
    image.save(&buffer, "PNG");
    // Without a grab the plain PNG bytes are returned; with one, they go through PngOffset::apply
    // and its bytes replace them.
    if (grab)
        bytes = PngOffset::apply(bytes, grab->x, grab->y).bytes;
    return bytes;
}

QStringList lines(const QString& text)
{
    // SkipEmptyParts drops the empty piece after the tool's final newline, so the count equals the
    // number of lines printed.
    return text.split('\n', Qt::SkipEmptyParts);
}

}  // namespace

// clang-format off
void TestAlignTool::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // start of stdout
    QTest::addColumn<QString>("err");  // stderr, whole
    // The hint's leading newline ends the error line, so each usage error takes two lines of
    // stderr.
    const QString tryHelp = QStringLiteral("\nTry 'morvadel-align --help' for more information.\n");
    QTest::newRow("--help") << QStringList{"--help"} << 0
        << QStringLiteral("Usage: morvadel-align [options] FILE.png...\n") << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0
        << QStringLiteral("morvadel-align %1\nLicense GPL-3.0-or-later").arg(MORVADEL_VERSION)
        << QString();
    // An --out folder given without any file is still a missing argument.
    QTest::newRow("no file") << QStringList{} << 1 << QString()
        << "morvadel-align: missing argument" + tryHelp;
    QTest::newRow("only the folder") << QStringList{"--out", "o"} << 1 << QString()
        << "morvadel-align: missing argument" + tryHelp;
    QTest::newRow("--out lacking its folder") << QStringList{"trooa1.png", "--out"} << 1
        << QString() << "morvadel-align: Missing value after '--out'." + tryHelp;
    QTest::newRow("unknown option") << QStringList{"trooa1.png", "--fast"} << 1 << QString()
        << "morvadel-align: Unknown option 'fast'." + tryHelp;
}
// clang-format on

void TestAlignTool::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // Neither assets folder is made, so the directory starts empty and the check at the end
    // catches any file the tool creates.
    WorkDir work(false, false);
    const ToolRun run = align(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // An empty expected stdout demands no output at all; otherwise only the start is compared,
    // which leaves the rest of --help and --version free.
    QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out), qPrintable(run.out));
    if (arguments == QStringList{"--help"})
        QVERIFY2(run.out.contains("--out <DIR>"), qPrintable(run.out));
    QCOMPARE(run.err, err);
    // The directory must still be empty after every row, help and errors alike.
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Two monsters side by side: each is aligned on its own anchors only, the
// anchors come out byte for byte, and the others carry in their grAb what
// the tool printed, which is what the window's alignment gives.
void TestAlignTool::alignsLikeTheWindow()
{
    WorkDir work(false, false);
    struct Input {
        QString name;
        QImage image;
        std::optional<SpriteOffset> grab;
        int rotation;
        QChar frame;
    };
    const QList<Input> inputs{
        {"trooa1.png", figure(12, 20, 0, 0), SpriteOffset{6, 17}, 1, 'A'},
        {"TROOA2A8.png", figure(12, 20, 6, 0), SpriteOffset{6, 17}, 2, 'A'},
        {"trooa3a7.png", figure(12, 20, 10, 2), SpriteOffset{8, 17}, 3, 'A'},
        {"troob1.png", figure(12, 22, 14, 5), std::nullopt, 1, 'B'},
        {"troob2b8.png", figure(12, 20, 3, 1), std::nullopt, 2, 'B'},
        {"trooi0.png", figure(20, 6, 0, 3), std::nullopt, 0, 'I'},
        // Another monster without anchors: its own stay at bottom-centre,
        // whatever the imp's anchors say; a single pixel sits at 0, 0.
        {"possa1.png", figure(9, 30, 4, 0), std::nullopt, 1, 'A'},
        {"possb1.png", figure(1, 1, 0, 0).copy(1, 1, 1, 1), std::nullopt, 1, 'B'},
    };
    QStringList arguments{"--out", "aligned"};
    QVector<AlignPicture> troo;
    for (const Input& in : inputs) {
        QVERIFY(WorkDir::writeFile(work.filePath("in/" + in.name), pngOf(in.image, in.grab)));
        arguments << "in/" + in.name;
        // Only this monster's pictures go to the in-process alignment; the poss pictures stay out
        // because the tool aligns each sprite name on its own.
        if (in.name.startsWith("troo", Qt::CaseInsensitive))
            troo << AlignPicture{in.image, in.rotation, in.frame, bool(in.grab),
                                 in.grab.value_or(SpriteOffset{})};
    }
    // The window's alignment, run here on the same pictures, is what each troo line of the tool's
    // output must equal.
    const QVector<OffsetAlign::Result> expected = OffsetAlign::align(troo);

    const ToolRun run = align(arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QStringList printed = lines(run.out);
    // There is one line per input, in argument order.
    QCOMPARE(printed.size(), inputs.size());
    for (int i = 0; i < inputs.size(); ++i) {
        const Input& in = inputs.at(i);
        SpriteOffset offset;
        QString how;
        if (i < troo.size()) {
            offset = expected.at(i).offset;
            how = OffsetAlign::nameOf(expected.at(i).estimate);
        } else {
            // Bottom-centre is width / 2 and height - 1: possa1 is 14 x 32, giving 7, 31; possb1
            // is 1 x 1, giving 0, 0.
            offset = {in.image.width() / 2, in.image.height() - 1};
            how = "bottom-centre";
        }
        QCOMPARE(printed.at(i),
                 QStringLiteral("%1 %2 %3 %4").arg(in.name).arg(offset.x).arg(offset.y).arg(how));
        const QByteArray written = WorkDir::readFile(work.filePath("aligned/" + in.name));
        // An anchored picture is copied unchanged, grAb included, and is not re-encoded.
        if (in.grab) {
            QCOMPARE(how, QStringLiteral("anchor"));
            QCOMPARE(written, WorkDir::readFile(work.filePath("in/" + in.name)));
            continue;
        }
        const std::optional<SpriteOffset> grab = GrabChunk::read(written);
        QVERIFY2(grab, qPrintable(in.name));
        QCOMPARE(grab->x, offset.x);
        QCOMPARE(grab->y, offset.y);
        // Both sides are converted to ARGB32 because the decoded PNG's format need not match the
        // one the picture was drawn in; only the pixels have to agree.
        QCOMPARE(QImage::fromData(written).convertToFormat(QImage::Format_ARGB32),
                 in.image.convertToFormat(QImage::Format_ARGB32));
    }
    // The non-anchors of the imp were predicted, not left at bottom-centre.
    QCOMPARE(printed.at(3).section(' ', 3), OffsetAlign::nameOf(expected.at(3).estimate));
    QVERIFY(expected.at(3).estimate != OffsetAlign::Estimate::BottomCentre);

    // Without --out the same lines, and nothing written.
    const QStringList before = WorkDir::snapshot();
    // mid(2) drops "--out" and "aligned".
    const ToolRun dry = align(arguments.mid(2));
    QCOMPARE(dry.exitCode, 0);
    QCOMPARE(dry.out, run.out);
    QCOMPARE(WorkDir::snapshot(), before);
}

void TestAlignTool::badInputWritesNothing_data()
{
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("err");
    // The message for every name the tool rejects; %1 is the path as given.
    const QString name = "morvadel-align: Cannot align '%1': a sprite file is named NAMEfr.png or "
                         "NAMEfrFR.png (sprite name, frame letter, rotation 0 to 8).\n";
    QTest::newRow("missing")
        << "in/trooc1.png"
        << "morvadel-align: Cannot open 'in/trooc1.png': No such file or directory.\n";
    // "in" exists as a folder because the test writes files into it.
    QTest::newRow("a folder") << "in"
                              << "morvadel-align: Cannot open 'in': it is not a regular file.\n";
    QTest::newRow("empty path") << ""
                                << "morvadel-align: Empty path argument.\n"
                                   "Try 'morvadel-align --help' for more information.\n";
    QTest::newRow("not a PNG")
        << "in/text/trooc1.png"
        << "morvadel-align: Cannot read 'in/text/trooc1.png': the file is not a PNG image.\n";
    QTest::newRow("no sprite name") << "in/hero.png" << name.arg("in/hero.png");
    QTest::newRow("rotation 9") << "in/trooc9.png" << name.arg("in/trooc9.png");
    QTest::newRow("not .png") << "in/trooc1.gif" << name.arg("in/trooc1.gif");
    // in/trooa1.png comes first on the command line, so this path is the second claim on the same
    // output name.
    QTest::newRow("the same name twice")
        << "in/other/trooa1.png"
        << "morvadel-align: Cannot write 'aligned/trooa1.png' twice: 'in/trooa1.png' and "
           "'in/other/trooa1.png' have the same name.\n";
}

void TestAlignTool::badInputWritesNothing()
{
    QFETCH(QString, bad);
    QFETCH(QString, err);
    WorkDir work(false, false);
    // Every named file holds this valid anchored PNG, so in each row only the name or the path is
    // at fault.
    const QByteArray good = pngOf(figure(8, 10, 2, 0), SpriteOffset{4, 8});
    for (const QString& path :
         {"in/trooa1.png", "in/hero.png", "in/trooc9.png", "in/trooc1.gif", "in/other/trooa1.png"})
        QVERIFY(WorkDir::writeFile(work.filePath(path), good));
    // The one file that is not a PNG, even though its name is valid.
    QVERIFY(WorkDir::writeFile(work.filePath("in/text/trooc1.png"), "trooc1\n"));
    // A valid picture comes after the bad argument, so the tool must refuse before writing even
    // the good inputs on either side of it.
    QVERIFY(WorkDir::writeFile(work.filePath("in/troob1.png"), pngOf(figure(8, 10, 2, 0), {})));
    const QStringList before = WorkDir::snapshot();
    const ToolRun run = align({"--out", "aligned", "in/trooa1.png", bad, "in/troob1.png"});
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // Equal snapshots show that neither an aligned/ folder nor any file was made.
    QCOMPARE(WorkDir::snapshot(), before);
}

// Anchors near the limit: a 20 x 30 block, `margin` columns of air on its
// left, at `anchor`; troob2 a 20 x 10 block, rows 10 to 19 of a picture 30
// tall, 200 columns right of the anchors' box when they have no margin.
// Its prediction stops at the edge of what the game reads, and its grAb
// carries that: the game would read an offset past it as 0.
void TestAlignTool::offsetsAtTheLimit_data()
{
    QTest::addColumn<int>("margin");
    QTest::addColumn<SpriteOffset>("anchor");
    QTest::addColumn<QString>("line");
    QTest::newRow("right and above")
        << 0 << SpriteOffset{32760, -32760} << "troob2.png 32767 -32767 core";
    // In this row the anchors' block lies 200 columns in and troob2's starts at column 0, and both
    // bounds change sign.
    QTest::newRow("left and below")
        << 200 << SpriteOffset{-32760, 32760} << "troob2.png -32767 32767 core";
}

void TestAlignTool::offsetsAtTheLimit()
{
    QFETCH(int, margin);
    QFETCH(SpriteOffset, anchor);
    QFETCH(QString, line);
    WorkDir work(false, false);
    // The anchors' picture is margin + 20 wide, with the block filling all 30 rows from column
    // margin onward; troob2 is always 220 x 30.
    QImage block(margin + 20, 30, QImage::Format_ARGB32);
    block.fill(Qt::transparent);
    QImage sprite(220, 30, QImage::Format_ARGB32);
    sprite.fill(Qt::transparent);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x) {
            block.setPixel(margin + x, y, qRgba(180, 40, 40, 255));
            // troob2's block takes rows 10 to 19 starting at column 200 - margin: column 200 with
            // margin 0, and column 0 with margin 200, where the anchors' block starts at column
            // 200.
            if (y >= 10 && y < 20)
                sprite.setPixel(200 - margin + x, y, qRgba(180, 40, 40, 255));
        }
    QStringList arguments{"--out", "aligned"};
    // Three anchored rotations of frame A share the one picture and its offset.
    for (const char* name : {"trooa1.png", "trooa2.png", "trooa3.png"}) {
        QVERIFY(WorkDir::writeFile(work.filePath(name), pngOf(block, anchor)));
        arguments << name;
    }
    QVERIFY(WorkDir::writeFile(work.filePath("troob2.png"), pngOf(sprite, std::nullopt)));
    // operator<< appends troob2.png to arguments and passes the result to the tool.
    const ToolRun run = align(arguments << "troob2.png");
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // Only the last line, which is troob2's, is checked.
    QCOMPARE(lines(run.out).last(), line);
    const std::optional<SpriteOffset> grab =
        GrabChunk::read(WorkDir::readFile(work.filePath("aligned/troob2.png")));
    QVERIFY(grab);
    // The grAb written holds the same limited pair as the printed line.
    QCOMPARE(QStringLiteral("troob2.png %1 %2 core").arg(grab->x).arg(grab->y), line);
}

QTEST_GUILESS_MAIN(TestAlignTool)
#include "tst_aligntool.moc"
