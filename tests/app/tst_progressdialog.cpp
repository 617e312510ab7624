// SPDX-License-Identifier: GPL-3.0-or-later
// Long work through the window: "Process Skin" and "Open Spritesheet" show
// their steps in a progress dialog once they take a while, a Cancel there
// ends them with nothing half-written, and short runs show no dialog.
#include "app/mainwindow.h"
#include "app/progressrun.h"
#include "app/spritesheetwindow.h"
#include "tests/support/processskinform.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace std::chrono_literals;

class TestProgressDialog : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void processSkinSteps();
    void processSkinCancel_data();
    void processSkinCancel();
    void openSpritesheetSteps();
    void openSpritesheetCancel_data();
    void openSpritesheetCancel();
    void shortRunsShowNone();
    void windowPaintsAndStaysOpenDuringWork();
};

namespace {

const QStringList packSteps{"Writing the sprites", "Copying the sounds", "Packing the archive"};
const QStringList sliceSteps{"Decoding the spritesheet", "Finding the sprites",
                             "Writing the scratch images"};

// The smallest valid form with one custom sound, so that every step runs.
bool fillWithSound(MainWindow& main, const WorkDir& dir)
{
    processskinform::fillValid(main);
    main.skinLandTrueName << dir.filePath("audio/boots.wav");
    return WorkDir::writeFile("audio/boots.wav", QByteArray(300000, 'x'));
}

bool writeSheet(const QString& path, const QRect& sprite)
{
    QImage sheet(24, 16, QImage::Format_RGBA8888);
    sheet.fill(Qt::transparent);
    for (int y = sprite.top(); y <= sprite.bottom(); ++y)
        for (int x = sprite.left(); x <= sprite.right(); ++x)
            sheet.setPixel(x, y, qRgba(30, 160, 90, 255));
    return sheet.save(path);
}

void openSheet(MainWindow& main, ScriptedDialogs& dialogs, const QString& path)
{
    dialogs.openFileAnswers.enqueue(path);
    QTest::mouseClick(main.spritesheetButton, Qt::LeftButton);
}

class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

QStringList listing(const QString& path)
{
    return QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

void TestProgressDialog::cleanup()
{
    ProgressRun::setShowAfter(500ms);
}

void TestProgressDialog::processSkinSteps()
{
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    ScriptedDialogs dialogs;
    MainWindow main;
    QVERIFY(fillWithSound(main, dir));
    dialogs.directoryAnswers.enqueue(dir.filePath("out"));
    ProgressRun::setShowAfter(0ms);  // as though the work took long

    processskinform::press(main);
    QCOMPARE(dialogs.progresses.size(), 1);
    const ScriptedDialogs::Progress& shown = dialogs.progresses[0];
    QCOMPARE(shown.title, QStringLiteral("Process Skin"));
    QCOMPARE(shown.parent, &main);
    QCOMPARE(shown.steps, packSteps);
    // What a step is on is only sampled (the core's tests check it); where
    // the bar ended is not.
    QCOMPARE(shown.lastDone, shown.sizes.last());
    // The boxes as without the dialog: the success message only, after it.
    const QString archive = dir.filePath("out/blues-skin.pk3");
    QCOMPARE(dialogs.boxes(),
             QStringList{"information: Skin generated successfully at '" + archive + "'."});
    QVERIFY(QFileInfo(archive).isFile());
}

void TestProgressDialog::processSkinCancel_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("oldArchive");
    for (const QString& step : packSteps)
        for (bool old : {false, true})
            QTest::addRow("%s, %s", qPrintable(step), old ? "old archive" : "no archive")
                << step << old;
}

void TestProgressDialog::processSkinCancel()
{
    QFETCH(QString, step);
    QFETCH(bool, oldArchive);
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    const QString archive = dir.filePath("out/blues-skin.pk3");
    if (oldArchive)
        QVERIFY(WorkDir::writeFile(archive, "the old archive"));
    const QStringList before = listing("out");
    ScriptedDialogs dialogs;
    MainWindow main;
    QVERIFY(fillWithSound(main, dir));
    dialogs.directoryAnswers.enqueue(dir.filePath("out"));
    if (oldArchive)
        dialogs.warningAnswers.enqueue(QMessageBox::Ignore);
    dialogs.cancelAtStep = step;
    ProgressRun::setShowAfter(0ms);

    processskinform::press(main);
    QCOMPARE(dialogs.progresses.size(), 1);
    QCOMPARE(dialogs.progresses[0].steps, packSteps.mid(0, packSteps.indexOf(step) + 1));
    QCOMPARE(dialogs.boxes().last(),
             "critical: Process Skin was cancelled. Nothing was written to '" + archive + "'.");
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Error!"));
    QCOMPARE(dialogs.shown.last().parent, &main);
    QVERIFY(!dialogs.shown.last().waitCursor);
    QCOMPARE(listing("out"), before);
    if (oldArchive)
        QCOMPARE(WorkDir::readFile(archive), QByteArray("the old archive"));
    QVERIFY(!QFileInfo::exists("library"));
}

void TestProgressDialog::openSpritesheetSteps()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow main;
    QVERIFY(writeSheet(dir.filePath("sheet.png"), QRect(3, 2, 4, 4)));
    ProgressRun::setShowAfter(0ms);

    openSheet(main, dialogs, dir.filePath("sheet.png"));
    QCOMPARE(dialogs.progresses.size(), 1);
    QCOMPARE(dialogs.progresses[0].title, QStringLiteral("Open Spritesheet"));
    QCOMPARE(dialogs.progresses[0].parent, &main);
    QCOMPARE(dialogs.progresses[0].steps, sliceSteps);
    QCOMPARE(dialogs.boxes(), QStringList());
    QCOMPARE(main.boundingBoxes, (QList<Box>{{3, 6, 2, 5}}));
    QVERIFY(main.w && main.w->isVisible());
}

void TestProgressDialog::openSpritesheetCancel_data()
{
    QTest::addColumn<QString>("step");
    for (const QString& step : sliceSteps)
        QTest::newRow(qPrintable(step)) << step;
}

void TestProgressDialog::openSpritesheetCancel()
{
    QFETCH(QString, step);
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow main;
    QVERIFY(writeSheet(dir.filePath("first.png"), QRect(1, 1, 2, 2)));
    QVERIFY(writeSheet(dir.filePath("second.png"), QRect(3, 2, 4, 4)));
    openSheet(main, dialogs, dir.filePath("first.png"));
    QVERIFY(main.w);
    ProgressRun::setShowAfter(0ms);
    dialogs.cancelAtStep = step;

    openSheet(main, dialogs, dir.filePath("second.png"));
    QCOMPARE(dialogs.progresses.size(), 1);
    QCOMPARE(dialogs.progresses[0].steps, sliceSteps.mid(0, sliceSteps.indexOf(step) + 1));
    // As a sheet that cannot be opened ends: its box, no selector, the row
    // at "[None]", the boxes of the sheet before.
    QCOMPARE(dialogs.boxes(),
             QStringList{"critical: Opening '" + dir.filePath("second.png") + "' was cancelled."});
    QVERIFY(!main.w);
    QCOMPARE(main.spritesheetLabel->text(), QStringLiteral("[None]"));
    QCOMPARE(main.boundingBoxes, (QList<Box>{{1, 2, 1, 2}}));
}

void TestProgressDialog::shortRunsShowNone()
{
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    ScriptedDialogs dialogs;
    MainWindow main;
    QVERIFY(fillWithSound(main, dir));
    QVERIFY(writeSheet(dir.filePath("sheet.png"), QRect(3, 2, 4, 4)));
    // Half a second by default; a minute here, so that a slow machine (or
    // a sanitizer build) cannot make these runs long.
    QCOMPARE(ProgressRun::showAfter(), 500ms);
    ProgressRun::setShowAfter(60s);

    dialogs.directoryAnswers.enqueue(dir.filePath("out"));
    processskinform::press(main);
    openSheet(main, dialogs, dir.filePath("sheet.png"));
    QCOMPARE(dialogs.progresses.size(), 0);
    QCOMPARE(dialogs.boxes(), QStringList{"information: Skin generated successfully at '"
                                          + dir.filePath("out/blues-skin.pk3") + "'."});
    QVERIFY(main.w);
}

void TestProgressDialog::windowPaintsAndStaysOpenDuringWork()
{
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    ScriptedDialogs dialogs;
    MainWindow main;
    QVERIFY(fillWithSound(main, dir));
    dialogs.directoryAnswers.enqueue(dir.filePath("out"));
    ProgressRun::setShowAfter(0ms);
    // A close while the work runs (the window manager's close button) is
    // refused: closing empties the scratch folder the work may be using.
    // And the window paints meanwhile: asked to as the first step begins,
    // it has by the last.
    QList<bool> closed;
    PaintCounter paints;
    main.installEventFilter(&paints);
    int paintedByLastStep = -1;
    dialogs.onStep = [&](const QString& step) {
        closed << main.close();
        if (step == packSteps.first()) {
            paints.count = 0;
            main.update();
        } else if (step == packSteps.last()) {
            paintedByLastStep = paints.count;
        }
    };

    processskinform::press(main);
    QCOMPARE(closed, (QList<bool>{false, false, false}));
    QVERIFY2(paintedByLastStep > 0, qPrintable(QString::number(paintedByLastStep)));
    QVERIFY(main.isVisible());
    QCOMPARE(dialogs.boxes().size(), 1);
    QVERIFY(dialogs.boxes()[0].startsWith("information: "));
    // Afterwards the window closes as ever, once its unsaved form is let go.
    dialogs.questionAnswers.enqueue(QMessageBox::Discard);
    QVERIFY(main.close());
}

QTEST_MAIN(TestProgressDialog)
#include "tst_progressdialog.moc"
