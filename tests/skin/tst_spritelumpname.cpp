// SPDX-License-Identifier: GPL-3.0-or-later
// Sprite lump names read backwards, and the grid slots a set of them fills.
#include "skin/spritelayout.h"
#include "skin/spritelumpname.h"
#include "skin/spritenames.h"

#include <QtTest>

class TestSpriteLumpName : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void angleDigitInvertsTheForwardNaming();
    void layout_data();
    void layout();
    void layoutOfWhatTheModesWrite_data();
    void layoutOfWhatTheModesWrite();
};

void TestSpriteLumpName::parse_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("parsed");  // "SPRT F r [F r]", empty: not a name
    QTest::newRow("single") << "BLS7A1"
                            << "BLS7 A 1";
    QTest::newRow("lower case") << "bls7c0"
                                << "BLS7 C 0";
    QTest::newRow("mirrored") << "BLS7a2a8"
                              << "BLS7 A 2 A 8";
    QTest::newRow("mirrored to another frame") << "BLS7A3B7"
                                               << "BLS7 A 3 B 7";
    QTest::newRow("backslash frame") << "BLS7^5"
                                     << "BLS7 ^ 5";
    QTest::newRow("brackets") << "BLS7[8]2"
                              << "BLS7 [ 8 ] 2";
    QTest::newRow("too short") << "BLS7A"
                               << "";
    QTest::newRow("seven characters") << "BLS7A1A"
                                      << "";
    QTest::newRow("sixteen-view rotation") << "BLS7A9"
                                           << "";
    QTest::newRow("no frame") << "BLS7_1"
                              << "";
    QTest::newRow("mirror of rotation 0") << "BLS7A0A1"
                                          << "";
    QTest::newRow("mirror to rotation 0") << "BLS7A1A0"
                                          << "";
    QTest::newRow("blank in the sprite") << "BL 7A1"
                                         << "";
    QTest::newRow("name with a word") << "hero_walk"
                                      << "";
}

void TestSpriteLumpName::parse()
{
    QFETCH(QString, stem);
    QFETCH(QString, parsed);
    const std::optional<SpriteLumpName> name = SpriteLumpName::parse(stem);
    QString text;
    if (name) {
        text = QStringLiteral("%1 %2 %3").arg(name->sprite, name->frame).arg(name->rotation);
        if (name->hasMirror())
            text += QStringLiteral(" %1 %2").arg(name->mirrorFrame).arg(name->mirrorRotation);
    }
    QCOMPARE(text, parsed);
}

void TestSpriteLumpName::angleDigitInvertsTheForwardNaming()
{
    for (int digit = 0; digit < 8; ++digit)
        QCOMPARE(SpriteLumpName::angleDigitOf(SpriteNames::rotationOf(digit)), digit);
}

namespace {

QList<SpriteLumpName> parsedAll(const QStringList& stems)
{
    QList<SpriteLumpName> names;
    for (const QString& stem : stems)
        names.append(*SpriteLumpName::parse(stem));
    return names;
}

// "A0=A1 A7=~A2A8": slot A0 from the name A1, slot A7 from A2A8 flipped.
QString fillsText(const SpriteLayout& layout, const QStringList& stems)
{
    QStringList fills;
    for (const SpriteLayout::Fill& fill : layout.fills)
        fills << fill.key + '=' + (fill.flipped ? "~" : "") + stems.at(fill.source).mid(4);
    return fills.join(' ');
}

}  // namespace

void TestSpriteLumpName::layout_data()
{
    QTest::addColumn<QStringList>("stems");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QString>("fills");
    QTest::newRow("rotation 0 fills every angle")
        << QStringList{"BLS7A0", "BLS7B0"} << 1 << false << "AB"
        << "A0=A0 A1=A0 A2=A0 A3=A0 A4=A0 A5=A0 A6=A0 A7=A0 "
           "B0=B0 B1=B0 B2=B0 B3=B0 B4=B0 B5=B0 B6=B0 B7=B0";
    QTest::newRow("mirrors from the high half: invert off")
        << QStringList{"BLS7A1", "BLS7A8A2", "BLS7A7A3", "BLS7A6A4", "BLS7A5"} << 5 << false << "A"
        << "A0=A1 A1=A8A2 A2=A7A3 A3=A6A4 A4=A5 A5=~A6A4 A6=~A7A3 A7=~A8A2";
    QTest::newRow("mirrors from the low half: invert on")
        << QStringList{"BLS7A5", "BLS7A4A6", "BLS7A3A7", "BLS7A2A8", "BLS7A1"} << 5 << true << "A"
        << "A0=A1 A1=~A2A8 A2=~A3A7 A3=~A4A6 A4=A5 A5=A4A6 A6=A3A7 A7=A2A8";
    QTest::newRow("own image beats a mirrored one")
        << QStringList{"BLS7A2A8", "BLS7A8"} << 5 << true << "A"
        << "A1=A8 A7=A2A8";
    QTest::newRow("eight alone") << QStringList{"BLS7C1", "BLS7C5", "BLS7C3"} << 8 << false << "C"
                                 << "C0=C1 C4=C5 C6=C3";
    QTest::newRow("mirrors from both halves")
        << QStringList{"BLS7A2A8", "BLS7A6A4"} << 8 << false << "A"
        << "A1=~A2A8 A3=A6A4 A5=~A6A4 A7=A2A8";
    QTest::newRow("mirrored into another frame") << QStringList{"BLS7A3B7"} << 5 << true << "AB"
                                                 << "A6=A3B7 B2=~A3B7";
}

void TestSpriteLumpName::layout()
{
    QFETCH(QStringList, stems);
    const SpriteLayout layout = SpriteLayout::of(parsedAll(stems));
    QTEST(layout.rotationMode, "mode");
    QTEST(layout.invert, "invert");
    QTEST(layout.frames.join(QString()), "frames");
    QTEST(fillsText(layout, stems), "fills");
}

void TestSpriteLumpName::layoutOfWhatTheModesWrite_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("invert");
    QTest::newRow("1") << 1 << false;
    QTest::newRow("5") << 5 << false;
    QTest::newRow("5 inverted") << 5 << true;
    QTest::newRow("8") << 8 << false;
}

// Whatever "Process Skin" writes reads back as the same mode, with every
// written view in the slot it came from.
void TestSpriteLumpName::layoutOfWhatTheModesWrite()
{
    QFETCH(int, mode);
    QFETCH(bool, invert);
    const QVector<SpriteNames::Rotation> views = SpriteNames::rotations(mode, invert);
    QStringList stems;
    for (const QChar frame : QStringLiteral("AB"))
        for (const SpriteNames::Rotation& view : views)
            stems << QStringLiteral("BLS7") + view.suffix(frame);
    const SpriteLayout layout = SpriteLayout::of(parsedAll(stems));
    QCOMPARE(layout.rotationMode, mode);
    QCOMPARE(layout.invert, mode == 5 && invert);
    for (const SpriteLayout::Fill& fill : layout.fills) {
        if (fill.flipped)
            continue;
        const SpriteNames::Rotation& view = views.at(fill.source % views.size());
        if (view.rotation != 0)
            QCOMPARE(fill.key.mid(1).toInt(), view.angleDigit);
    }
    QCOMPARE(layout.fills.size(), 16);
}

QTEST_APPLESS_MAIN(TestSpriteLumpName)
#include "tst_spritelumpname.moc"
