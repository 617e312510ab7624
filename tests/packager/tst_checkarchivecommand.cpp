// SPDX-License-Identifier: GPL-3.0-or-later
// "Check Skin Archive…" in the File menu: the archive is picked through the
// dialog seam and the findings come in one box, worst first.
#include "app/mainwindow.h"
#include "archive/skinarchivecheck.h"
#include "packager/skinpackager.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"
#include "tests/support/zipedit.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

#include <functional>

// Changes the finished archive at the path; false when it could not.
using ArchiveEdit = std::function<bool(const QString&)>;
// Lets a std::function serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ArchiveEdit)

class TestCheckArchiveCommand : public QObject {
    Q_OBJECT

private slots:
    void inTheFileMenu();
    void verdicts_data();
    void verdicts();
    void cancelled();
    void forDoom();
};

namespace {

// A skin the packager made, then broken by `edit`.
QString packagedSkin(const WorkDir& dir, const std::function<bool(const QString&)>& edit)
{
    // Only frames A and B are given, which the Doom check counts against the 23 frames Doom's
    // player uses.
    SkinInput input;
    input.displayName = "Blues";
    input.spriteName = "BLS7";
    input.className = "Megaman";
    input.frames = QStringList{"A", "B"};
    const QString path = dir.filePath("blues-skin.pk3");
    // An empty path means that either packaging or the edit failed; callers check isEmpty.
    if (!SkinPackager::package(input, path).ok || !edit(path))
        return QString();
    return path;
}

}  // namespace

void TestCheckArchiveCommand::inTheFileMenu()
{
    WorkDir dir;
    MainWindow w;
    // The action is reached as a member of the window.
    QVERIFY(w.checkSkinArchiveAction);
    QCOMPARE(w.checkSkinArchiveAction->text(), QString("&Check Skin Archive…"));
    const QList<QAction*> actions = w.fileMenu->actions();
    const int at = actions.indexOf(w.checkSkinArchiveAction);
    QVERIFY(at >= 0);
    // The Doom variant must come right after it in the File menu.
    QVERIFY(at + 1 < actions.size());
    QCOMPARE(actions.at(at + 1)->text(), QString("Check Skin Archive for &Doom…"));
}

void TestCheckArchiveCommand::verdicts_data()
{
    QTest::addColumn<ArchiveEdit>("edit");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");  // the findings' lines in the box, in order

    using Edit = ArchiveEdit;
    // The form's placeholders and the game's own sounds are only noted.
    QTest::newRow("placeholders") << Edit([](const QString&) { return true; }) << "information"
                                  << "Success!"
                                  << QStringList{
                                         "note: sprites/standing/BLS7A1.png: The picture is "
                                         "the placeholder sprite BLS7A1 of Morvadel, pixel "
                                         "for pixel."};
    QTest::newRow("a sound file missing, and a rotation")
        << Edit([](const QString& path) {
               return zipedit::put(path, "SNDINFO.txt", "a1 \"sounds/gone.wav\"\n$random a { a1 }")
                      && zipedit::remove(path, "sprites/standing/BLS7A8A2.png");
           })
        << "critical"
        << "Error!"
        << QStringList{"fatal: sprites/standing/BLS7A1.png: Frame A of sprite BLS7 has no "
                       "picture for rotation 2, 8.",
                       "damaged: SNDINFO.txt: Line 1: The sound a1 names the file "
                       "sounds/gone.wav, which is not in the archive."};
    QTest::newRow("damaged only")
        << Edit([](const QString& path) {
               return zipedit::put(path, "SNDINFO.txt", "a1 \"sounds/gone.wav\"");
           })
        << "warning"
        << "Warning!"
        << QStringList{"damaged: SNDINFO.txt: Line 1: The sound a1 names the file "
                       "sounds/gone.wav, which is not in the archive."};
}

void TestCheckArchiveCommand::verdicts()
{
    using Edit = ArchiveEdit;
    QFETCH(Edit, edit);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, lines);
    WorkDir dir;
    const QString path = packagedSkin(dir, edit);
    QVERIFY(!path.isEmpty());

    MainWindow w;
    ScriptedDialogs dialogs;
    dialogs.openFileAnswers << path;
    w.checkSkinArchiveAction->trigger();
    // Only two dialogs: the open dialog, then the findings box.
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown.at(0).kind, QString("open"));
    const ScriptedDialogs::Shown& box = dialogs.shown.at(1);
    QCOMPARE(box.kind, kind);
    QCOMPARE(box.title, title);
    QVERIFY2(box.text.contains("'" + path + "'"), qPrintable(box.text));
    // from moves past each match, so the lines must appear in the listed order; a missing line
    // gives -1, and the check fails.
    int from = 0;
    for (const QString& line : lines) {
        const int at = box.text.indexOf(line, from);
        QVERIFY2(at >= from, qPrintable(box.text));
        from = at + line.size();
    }
}

void TestCheckArchiveCommand::cancelled()
{
    WorkDir dir;
    MainWindow w;
    ScriptedDialogs dialogs;
    // No answer is queued, so the open dialog is cancelled, and no box follows it.
    w.checkSkinArchiveAction->trigger();
    QCOMPARE(dialogs.boxes(), QStringList());
    QCOMPARE(dialogs.shown.size(), 1);
}

// The second command judges as morvadel-check --game doom does: frames and
// faces Doom's player needs count, each as one line.
void TestCheckArchiveCommand::forDoom()
{
    WorkDir dir;
    const QString path = packagedSkin(dir, [](const QString&) { return true; });
    QVERIFY(!path.isEmpty());
    MainWindow w;
    QAction* forDoom = w.findChild<QAction*>("checkSkinArchiveForDoom");
    QVERIFY(forDoom);

    ScriptedDialogs dialogs;
    // One answer for each command, taken in order.
    dialogs.openFileAnswers << path << path;
    w.checkSkinArchiveAction->trigger();
    forDoom->trigger();
    // Open, information box, open, warning box: the plain check still gives the success box, while
    // the Doom check turns the same archive into a warning.
    QCOMPARE(dialogs.shown.size(), 4);
    QCOMPARE(dialogs.shown.at(0).title, QString("Check Skin Archive"));
    QCOMPARE(dialogs.shown.at(1).kind, QString("information"));
    QCOMPARE(dialogs.shown.at(2).kind, QString("open"));
    QCOMPARE(dialogs.shown.at(2).title, QString("Check Skin Archive for Doom"));
    const ScriptedDialogs::Shown& box = dialogs.shown.at(3);
    QCOMPARE(box.kind, QString("warning"));
    // A to W is 23 letters; with A and B present, 21 are missing, six are named, and the rest are
    // summed up as 21 - 6 = 15 more.
    QVERIFY2(box.text.contains("damaged: SKININFO.txt: Sprite BLS7 lacks 21 of the 23 frames A "
                               "to W that Doom's player uses: C, D, E, F, G, H and 15 more."),
             qPrintable(box.text));
    // The same findings as the tool's, in the same order.
    SkinArchiveCheck::Options doom;
    doom.doom = true;
    int from = 0;
    // Each problem text of the tool must appear in the box in the tool's order; from stays at the
    // match start, so two findings with equal text can match at one place.
    for (const Finding& f : SkinArchiveCheck::runFile(path, doom)) {
        const int at = box.text.indexOf(f.problem, from);
        QVERIFY2(at >= from, qPrintable(f.problem));
        from = at;
    }
}

QTEST_MAIN(TestCheckArchiveCommand)
#include "tst_checkarchivecommand.moc"
