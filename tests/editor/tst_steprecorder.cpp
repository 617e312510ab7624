// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history's rule on plain project descriptions: which changes are
// steps, their names, which join.
#include "editor/steprecorder.h"

#include <QtTest>

// Each slot builds its own StepRecorder, drives it through reset, note and record (and hold,
// release or endBurst where needed), and checks the steps that record hands back.
class TestStepRecorder : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void joins_data();
    void joins();
    void stepOnlyForAChange();
    void causeIsUsedUp();
    void heldCommandIsOneStep();
    void thereAndBackIsNoStep();
};

namespace {

// Two states made this way differ only in authorName, so tests can tell states apart by the author
// string alone.
SkinInput withAuthor(const QString& author)
{
    SkinInput input;
    input.authorName = author;
    return input;
}

}  // namespace

// As the rows show, a trailing colon, a leading asterisk, the ampersand and a trailing ellipsis
// are dropped, while parentheses inside the caption stay, as in "Sound(s)".
void TestStepRecorder::names_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("button") << "Apply to All Frames"
                            << "Apply to All Frames";
    QTest::newRow("label with colon") << "Rotations:"
                                      << "Rotations";
    QTest::newRow("required label") << "*Gender:"
                                    << "Gender";
    QTest::newRow("mnemonic and ellipsis") << "&Import Sprites…"
                                           << "Import Sprites";
    QTest::newRow("sound row") << "Heavy Landing Sound(s):"
                               << "Heavy Landing Sound(s)";
}

void TestStepRecorder::names()
{
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QCOMPARE(StepRecorder::command(caption).name, name);
    // A command carries an empty mergeKey, which fits the "two commands" row of joins_data, where
    // two identical commands still do not join.
    QVERIFY(StepRecorder::command(caption).mergeKey.isEmpty());
}

// Typing joins only within one field and only while the focus stays. Nudges join for one sprite
// even across a focus move, but "A1s" and "A1c" count as different sprites. Offset fields join
// only for the same field.
void TestStepRecorder::joins_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("focusMoved");
    QTest::addColumn<bool>("joined");
    QTest::newRow("typing in one field") << "type Author"
                                         << "type Author" << false << true;
    QTest::newRow("typing after the focus moved") << "type Author"
                                                  << "type Author" << true << false;
    QTest::newRow("typing in two fields") << "type Author"
                                          << "type Class" << false << false;
    QTest::newRow("nudges of one sprite") << "nudge A1s"
                                          << "nudge A1s" << false << true;
    QTest::newRow("nudges of one sprite, focus moved") << "nudge A1s"
                                                       << "nudge A1s" << true << true;
    QTest::newRow("nudges of two sprites") << "nudge A1s"
                                           << "nudge A2s" << false << false;
    QTest::newRow("nudges of standing and crouching") << "nudge A1s"
                                                      << "nudge A1c" << false << false;
    QTest::newRow("offset field of one sprite") << "field X"
                                                << "field X" << false << true;
    QTest::newRow("offset fields X then Y") << "field X"
                                            << "field Y" << false << false;
    QTest::newRow("two commands") << "command Reset"
                                  << "command Reset" << false << false;
    QTest::newRow("nudge then command") << "nudge A1s"
                                        << "command Reset" << false << false;
}

void TestStepRecorder::joins()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, focusMoved);
    QFETCH(bool, joined);
    StepRecorder recorder;
    recorder.reset(withAuthor(""));
    // The word after the first blank is the argument: "nudge A1s" becomes nudge("A1s"), and any
    // text not starting with type, nudge or field becomes a command.
    const auto cause = [&recorder](const QString& what) {
        const QString arg = what.section(' ', 1);
        if (what.startsWith("type"))
            return recorder.typing(arg);
        if (what.startsWith("nudge"))
            return StepRecorder::nudge(arg);
        if (what.startsWith("field"))
            return recorder.offsetField(arg, "A1s");
        return StepRecorder::command(arg);
    };
    // The first step goes from "" to "a" and the second from "a" to "ab", so a joined step has to
    // span "" to "ab".
    recorder.note(cause(first));
    const auto one = recorder.record(withAuthor("a"));
    QVERIFY(one);
    // endBurst between the two records stands for the focus leaving the field. It changes the
    // outcome for typing rows but not for nudge rows.
    if (focusMoved)
        recorder.endBurst();
    recorder.note(cause(second));
    const auto two = recorder.record(withAuthor("ab"));
    QVERIFY(two);
    // merges decides from the two finished steps alone, without the recorder.
    QCOMPARE(StepRecorder::merges(*one, *two), joined);
    if (joined) {
        const auto both = StepRecorder::merged(*one, *two);
        QVERIFY(both);
        QVERIFY(both->before == withAuthor(""));
        QVERIFY(both->after == withAuthor("ab"));
        // The joined step keeps the first step's cause name.
        QCOMPARE(both->cause.name, one->cause.name);
    }
}

void TestStepRecorder::stepOnlyForAChange()
{
    StepRecorder recorder;
    recorder.reset(withAuthor("a"));
    recorder.note(StepRecorder::command("Reset"));
    // Recording the state already shown gives no step.
    QVERIFY(!recorder.record(withAuthor("a")));
    const auto step = recorder.record(withAuthor("b"));
    QVERIFY(step);
    QVERIFY(step->before == withAuthor("a"));
    QVERIFY(step->after == withAuthor("b"));
    // shown follows the last recorded state.
    QVERIFY(recorder.shown() == withAuthor("b"));
    // Offsets count as a change as much as any field.
    SkinInput moved = withAuthor("b");
    // offsets is indexed by sprite ("A1") and then by a number, here 0. A change there alone is
    // enough for a step.
    moved.offsets["A1"][0] = SpriteOffset{3, 4};
    QVERIFY(recorder.record(moved));
}

// The noted cause is spent by the next record call, even when that call yields no step.
void TestStepRecorder::causeIsUsedUp()
{
    StepRecorder recorder;
    recorder.reset(withAuthor(""));
    recorder.note(StepRecorder::command("Drag Offsets"));
    QVERIFY(!recorder.record(withAuthor("")));  // a press that moved nothing
    const auto step = recorder.record(withAuthor("x"));
    QVERIFY(step);
    QCOMPARE(step->cause.name, QStringLiteral("Change"));
}

// Between hold and release, record returns no step, and a note made inside does not replace the
// held cause. release returns true, and the next record gives one step from the state at hold ("")
// to "abc", named after the held command.
void TestStepRecorder::heldCommandIsOneStep()
{
    StepRecorder recorder;
    recorder.reset(withAuthor(""));
    recorder.hold();
    recorder.note(StepRecorder::command("Import Sprites"));
    recorder.note(recorder.typing("Sprite Name:"));  // a move inside it
    QVERIFY(!recorder.record(withAuthor("a")));
    QVERIFY(!recorder.record(withAuthor("ab")));
    QVERIFY(recorder.release());
    const auto step = recorder.record(withAuthor("abc"));
    QVERIFY(step);
    QCOMPARE(step->cause.name, QStringLiteral("Import Sprites"));
    QVERIFY(step->before == withAuthor(""));
}

// Two nudges of one sprite that go from start to moved and back do merge. merged still returns
// nothing, because the joined step's before and after would both be start.
void TestStepRecorder::thereAndBackIsNoStep()
{
    StepRecorder recorder;
    SkinInput start;
    recorder.reset(start);
    SkinInput moved = start;
    moved.offsets["A1"][0] = SpriteOffset{1, 0};
    recorder.note(StepRecorder::nudge("A1s"));
    const auto there = recorder.record(moved);
    recorder.note(StepRecorder::nudge("A1s"));
    const auto back = recorder.record(start);
    QVERIFY(there && back);
    QVERIFY(StepRecorder::merges(*there, *back));
    QVERIFY(!StepRecorder::merged(*there, *back));
}

QTEST_GUILESS_MAIN(TestStepRecorder)
#include "tst_steprecorder.moc"
