// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "skin/skininput.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QtTest>

// Each slot builds its own WorkDir and MainWindow, so no pick or click carries over between slots.
// Slots that press a picker button also build ScriptedDialogs, whose queues answer each dialog in
// order and whose `shown` list records what was asked.
class TestAttributesForm : public QObject {
    Q_OBJECT

private slots:
    void textFields_data();
    void textFields();
    void soundRows_data();
    void soundRows();
    void pickReplacesAndCancelForgets();
    void mugshotPickAndCancel();
    void genderIsIndependentOfRotation();
    void genderIgnoresAcceleratorsInCaptions();
    void fileNamesArePlainText_data();
    void fileNamesArePlainText();
};

namespace {

// One sound row's widgets, plus the list of full paths behind them; `list` points into the window,
// so a Row is only good while that MainWindow lives.
struct Row {
    QLabel* caption;
    QLabel* names;
    QPushButton* button;
    const QStringList* list;
};

// Index 0 to 7 picks a row in the same order as the `row` column of soundRows_data; the array has
// eight entries, so callers keep to that range.
Row soundRow(MainWindow& w, int i)
{
    const Row rows[] = {
        {w.skinLandLabel, w.skinLandName, w.skinLandButton, &w.skinLandTrueName},
        {w.skinHLandLabel, w.skinHLandName, w.skinHLandButton, &w.skinHLandTrueName},
        {w.skinPainLabel, w.skinPainName, w.skinPainButton, &w.skinPainTrueName},
        {w.skinCritLabel, w.skinCritName, w.skinCritButton, &w.skinCritTrueName},
        {w.skinDeathLabel, w.skinDeathName, w.skinDeathButton, &w.skinDeathTrueName},
        {w.skinCritDieLabel, w.skinCritDieName, w.skinCritDieButton, &w.skinCritDieTrueName},
        {w.skinJumpLabel, w.skinJumpName, w.skinJumpButton, &w.skinJumpTrueName},
        {w.skinTauntLabel, w.skinTauntName, w.skinTauntButton, &w.skinTauntTrueName},
    };
    return rows[i];
}

}  // namespace

// clang-format off
void TestAttributesForm::textFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("startText");
    // Read from a fresh QLineEdit, so the author and class rows expect the toolkit's own default
    // rather than a written number.
    const int toolkitLimit = QLineEdit().maxLength();
    QTest::newRow("author") << "author" << "Author Name:" << "Grimblewick" << toolkitLimit << "";
    QTest::newRow("display") << "display" << "*Skin Display Name:" << "Blues" << 16 << "";
    QTest::newRow("sprite") << "sprite" << "*Sprite Name:" << "BLS7" << 4 << "";
    QTest::newRow("crouch") << "crouch" << "Crouching Sprite Name:" << "BLSC" << 4 << "";
    // Class is the one field that starts filled in; every other field starts empty and shows only
    // its placeholder.
    QTest::newRow("class") << "class" << "*Class:" << "Megaman" << toolkitLimit << "Megaman";
    QTest::newRow("mugshot") << "mugshot" << "Mugshot Sprite Name:" << "FCE" << 3 << "";
}
// clang-format on

void TestAttributesForm::textFields()
{
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QString, placeholder);
    QFETCH(int, maxLength);
    QFETCH(QString, startText);
    WorkDir dir;
    MainWindow w;
    // Keyed by the data's `field` column; value() on a key not listed here gives null widgets, so
    // every data row's name must be one of these keys.
    const QMap<QString, QPair<QLabel*, QLineEdit*>> fields = {
        {"author", {w.skinAuthorNameLabel, w.skinAuthorName}},
        {"display", {w.skinDisplayNameLabel, w.skinDisplayName}},
        {"sprite", {w.skinSpriteNameLabel, w.skinSpriteName}},
        {"crouch", {w.skinCrouchSpriteNameLabel, w.skinCrouchSpriteName}},
        {"class", {w.skinClassLabel, w.skinClassName}},
        {"mugshot", {w.skinMugshotSpriteLabel, w.skinMugshotSpriteName}},
    };
    QLabel* label = fields.value(field).first;
    QLineEdit* edit = fields.value(field).second;
    QCOMPARE(label->text(), caption);
    QCOMPARE(edit->placeholderText(), placeholder);
    QCOMPARE(edit->maxLength(), maxLength);
    QCOMPARE(edit->text(), startText);

    // Typing stops at the limit.
    edit->clear();
    // Twenty characters exceed every explicit limit (16, 4, 3) but not the toolkit's, so "sprite"
    // keeps 4 and "author" keeps all 20.
    QTest::keyClicks(edit, QString(20, 'x'));
    QCOMPARE(edit->text().size(), qMin(20, maxLength));
    // Cleared, the placeholder shows but is no value.
    edit->clear();
    // The placeholder is not part of text(), so a cleared sprite field reads as empty, not as
    // "BLS7".
    QCOMPARE(edit->text(), QString());
}

// clang-format off
void TestAttributesForm::soundRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QString>("dialogCaption");
    // The bracketed default is what the names label shows while the row's list is empty; jump and
    // taunt share the same default.
    QTest::newRow("landing") << 0 << "Landing Sound(s):" << "[LAND.wav]" << "Pick your landing sound(s)";
    QTest::newRow("heavy landing") << 1 << "Heavy Landing Sound(s):" << "[MM6LAND.wav]"
                                   << "Pick your heavy landing sound(s)";
    QTest::newRow("pain") << 2 << "Pain Sound(s):" << "[MEGAPAIN.wav]" << "Pick your pain sound(s)";
    QTest::newRow("critical") << 3 << "Critical Sound(s):" << "[CRITIHIT.wav]"
                              << "Pick your critical sound(s)";
    QTest::newRow("death") << 4 << "Death Sound(s):" << "[MEGADEAT.wav]" << "Pick your death sound(s)";
    QTest::newRow("critical death") << 5 << "Critical Death Sound(s):" << "[CRITDIE.wav]"
                                    << "Pick your critical death sound(s)";
    QTest::newRow("jump") << 6 << "Jump Sound(s):" << "[dsnone.wav]" << "Pick your jump sound(s)";
    QTest::newRow("taunt") << 7 << "Taunt Sound(s):" << "[dsnone.wav]" << "Pick your taunt sound(s)";
}
// clang-format on

void TestAttributesForm::soundRows()
{
    QFETCH(int, row);
    QFETCH(QString, caption);
    QFETCH(QString, defaultText);
    QFETCH(QString, dialogCaption);
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    const Row r = soundRow(w, row);
    QCOMPARE(r.caption->text(), caption);
    QCOMPARE(r.names->text(), defaultText);
    QCOMPARE(r.button->text(), QStringLiteral("Add Sound(s)"));

    // A plain folder, a folder with a space and a bare name: the label must reduce each of them to
    // its file name alone.
    const QStringList picked = {"/snd/a.wav", "/other dir/b.ogg", "c.mp3"};
    dialogs.openFilesAnswers.enqueue(picked);
    QTest::mousePress(r.button, Qt::LeftButton);  // acts on press, not release
    // One press asks exactly once, with the multi-file kind, the row's own title, the three sound
    // types and the window as parent.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("openMany"));
    QCOMPARE(dialogs.shown[0].title, dialogCaption);
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Sound Files (*.wav *.ogg *.mp3)"));
    QCOMPARE(dialogs.shown[0].parent, &w);
    // The list keeps the full paths exactly as picked; only the label is shortened, one bracketed
    // name per line.
    QCOMPARE(*r.list, picked);
    QCOMPARE(r.names->text(), QStringLiteral("[a.wav]\n[b.ogg]\n[c.mp3]"));
    QTest::mouseRelease(r.button, Qt::LeftButton);
    // Still one dialog: the release that ends the click does not ask a second time.
    QCOMPARE(dialogs.shown.size(), 1);
    // The other rows are untouched.
    for (int other = 0; other < 8; ++other)
        if (other != row)
            QVERIFY(soundRow(w, other).list->isEmpty());
}

// A pick replaces the row's list rather than adding to it, and a cancelled pick (an empty answer)
// empties it and brings back the default label.
void TestAttributesForm::pickReplacesAndCancelForgets()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    dialogs.openFilesAnswers.enqueue({"/a/one.wav", "/a/two.wav"});
    dialogs.openFilesAnswers.enqueue({"/b/three.ogg"});
    dialogs.openFilesAnswers.enqueue({});  // cancel
    QTest::mousePress(w.skinPainButton, Qt::LeftButton);
    // The first answer's two paths.
    QCOMPARE(w.skinPainTrueName.size(), 2);
    QTest::mousePress(w.skinPainButton, Qt::LeftButton);
    // The second pick leaves none of the first pick's two paths behind.
    QCOMPARE(w.skinPainTrueName, QStringList({"/b/three.ogg"}));
    QCOMPARE(w.skinPainName->text(), QStringLiteral("[three.ogg]"));
    QTest::mousePress(w.skinPainButton, Qt::LeftButton);
    QVERIFY(w.skinPainTrueName.isEmpty());
    QCOMPARE(w.skinPainName->text(), QStringLiteral("[MEGAPAIN.wav]"));

    // The same file in two rows: each list holds its own copy.
    dialogs.openFilesAnswers.enqueue({"/a/one.wav"});
    // Answers are used in queue order, one per press: the jump row takes the first, the taunt row
    // the second.
    dialogs.openFilesAnswers.enqueue({"/a/one.wav"});
    QTest::mousePress(w.skinJumpButton, Qt::LeftButton);
    QTest::mousePress(w.skinTauntButton, Qt::LeftButton);
    QCOMPARE(w.skinJumpTrueName, QStringList({"/a/one.wav"}));
    QCOMPARE(w.skinTauntTrueName, QStringList({"/a/one.wav"}));
}

// The mugshot uses the single-file dialog, so its answers go to `openFileAnswers`. An empty string
// is its cancel, which clears the path and shows "[None]" instead of a default file.
void TestAttributesForm::mugshotPickAndCancel()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    QCOMPARE(w.skinMugshotButton->text(), QStringLiteral("Add Sprite"));
    // A drive-letter path with forward slashes; the label must still show only "MUGSHOT1.png".
    dialogs.openFileAnswers.enqueue("D:/faces/MUGSHOT1.png");
    dialogs.openFileAnswers.enqueue(QString());
    QTest::mousePress(w.skinMugshotButton, Qt::LeftButton);
    QCOMPARE(dialogs.shown.last().kind, QStringLiteral("open"));
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Pick your mugshot sprite"));
    QCOMPARE(dialogs.shown.last().text, QStringLiteral("PNG Files (*.png)"));
    QCOMPARE(w.skinMugshotTrueName, QStringLiteral("D:/faces/MUGSHOT1.png"));
    QCOMPARE(w.skinMugshotName->text(), QStringLiteral("[MUGSHOT1.png]"));
    QTest::mousePress(w.skinMugshotButton, Qt::LeftButton);
    QCOMPARE(w.skinMugshotTrueName, QString());
    QCOMPARE(w.skinMugshotName->text(), QStringLiteral("[None]"));
}

// The gender buttons and the rotation choice must not share one exclusive group: checking eight
// rotations leaves "Other" checked, and genderChoice follows each gender click alone.
void TestAttributesForm::genderIsIndependentOfRotation()
{
    WorkDir dir;
    MainWindow w;
    w.genderOther->click();
    QCOMPARE(w.genderChoice, QStringLiteral("Other"));
    w.skinRotations8->click();
    QVERIFY(w.skinRotations8->isChecked());
    QVERIFY(w.genderOther->isChecked());
    QCOMPARE(w.genderChoice, QStringLiteral("Other"));
    w.genderFemale->click();
    QCOMPARE(w.genderChoice, QStringLiteral("Female"));
    QVERIFY(w.skinRotations8->isChecked());
    w.genderMale->click();
    QCOMPARE(w.genderChoice, QStringLiteral("Male"));
    // buttongroup1 holds the three gender buttons and nothing else.
    QCOMPARE(w.buttongroup1->buttons().size(), 3);
    QVERIFY(w.buttongroup1->exclusive());
}

// The word handed on in skinInput() must stay the bare word even after ampersands are put into the
// button captions.
void TestAttributesForm::genderIgnoresAcceleratorsInCaptions()
{
    WorkDir dir;
    MainWindow w;
    // What KDE's accelerator manager does to the captions at run time.
    w.genderMale->setText("&Male");
    w.genderFemale->setText("&Female");
    w.genderOther->setText("Ot&her");
    w.genderFemale->click();
    QCOMPARE(w.skinInput().genderWord, QStringLiteral("Female"));
    w.genderOther->click();
    QCOMPARE(w.skinInput().genderWord, QStringLiteral("Other"));
    w.genderMale->click();
    QCOMPARE(w.skinInput().genderWord, QStringLiteral("Male"));
}

// Nine rows: the eight sound rows by index, then the mugshot as -1.
void TestAttributesForm::fileNamesArePlainText_data()
{
    QTest::addColumn<int>("row");  // a sound row, or -1 for the mugshot
    for (int row = 0; row < 8; ++row)
        QTest::addRow("sound row %d", row) << row;
    QTest::newRow("mugshot") << -1;
}

void TestAttributesForm::fileNamesArePlainText()
{
    QFETCH(int, row);
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    // A name that opens with a tag, so a label that reads its text as markup would not show it as
    // written.
    const QString name = QStringLiteral("<b>boom.wav");
    QLabel* label = nullptr;
    if (row < 0) {
        dialogs.openFileAnswers.enqueue("/snd/" + name);
        QTest::mousePress(w.skinMugshotButton, Qt::LeftButton);
        label = w.skinMugshotName;
    } else {
        dialogs.openFilesAnswers.enqueue({"/snd/" + name});
        QTest::mousePress(soundRow(w, row).button, Qt::LeftButton);
        label = soundRow(w, row).names;
    }
    // Shown as written, brackets and tag included.
    QCOMPARE(label->text(), "[" + name + "]");
    // Automatic format would take the name for markup and show "boom.wav" in bold, brackets lost.
    QVERIFY(Qt::mightBeRichText(label->text()));
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

// A full application object, since the slots build and click real widgets.
QTEST_MAIN(TestAttributesForm)
#include "tst_attributesform.moc"
