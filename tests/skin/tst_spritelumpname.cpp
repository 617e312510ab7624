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
    void ofFile_data();
    void ofFile();
    void angleDigitInvertsTheForwardNaming();
    void layout_data();
    void layout();
    void layoutOfWhatTheModesWrite_data();
    void layoutOfWhatTheModesWrite();
    void frameKinds_data();
    void frameKinds();
};

void TestSpriteLumpName::parse_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("parsed");  // "SPRT F r [F r]", empty: not a name
    // A stem is a four-character sprite, a frame character and a rotation digit, optionally
    // followed by a second frame and digit for the mirrored view. Lower-case letters come back
    // upper case.
    QTest::newRow("single") << "BLS7A1"
                            << "BLS7 A 1";
    QTest::newRow("lower case") << "bls7c0"
                                << "BLS7 C 0";
    QTest::newRow("mirrored") << "BLS7a2a8"
                              << "BLS7 A 2 A 8";
    QTest::newRow("mirrored to another frame") << "BLS7A3B7"
                                               << "BLS7 A 3 B 7";
    // Frame characters outside A to Z, such as ^, [ and ], are accepted as frames.
    QTest::newRow("backslash frame") << "BLS7^5"
                                     << "BLS7 ^ 5";
    QTest::newRow("brackets") << "BLS7[8]2"
                              << "BLS7 [ 8 ] 2";
    QTest::newRow("too short") << "BLS7A"
                               << "";
    // Seven characters is neither the six of a single view nor the eight of a pair, so it is
    // rejected.
    QTest::newRow("seven characters") << "BLS7A1A"
                                      << "";
    // Rotation digits stop at 8, so 9 is rejected.
    QTest::newRow("sixteen-view rotation") << "BLS7A9"
                                           << "";
    QTest::newRow("no frame") << "BLS7_1"
                              << "";
    // Rotation 0 cannot take part in a mirror pair, on either side.
    QTest::newRow("mirror of rotation 0") << "BLS7A0A1"
                                          << "";
    QTest::newRow("mirror to rotation 0") << "BLS7A1A0"
                                          << "";
    // A blank inside the sprite part rejects the whole name.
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
        // Builds the same space-separated form as the table, adding the mirror pair only when
        // hasMirror is true. A failed parse leaves text empty, which matches the empty expected
        // value.
        text = QStringLiteral("%1 %2 %3").arg(name->sprite, name->frame).arg(name->rotation);
        if (name->hasMirror())
            text += QStringLiteral(" %1 %2").arg(name->mirrorFrame).arg(name->mirrorRotation);
    }
    QCOMPARE(text, parsed);
}

// A file's name as the game reads it: the stem, upper case, its first
// eight characters.
void TestSpriteLumpName::ofFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parsed");
    QTest::newRow("lower-case frame letter") << "art/DGUNa1.png"
                                             << "DGUN A 1";
    QTest::newRow("any extension") << "DGUNB1.lmp"
                                   << "DGUN B 1";
    // Dots in folder names do not count as a suffix, and the lower-case dgunc0 reads as DGUN C 0.
    QTest::newRow("no extension") << "/tmp/x.d/dgunc0"
                                  << "DGUN C 0";
    // Only .png is stripped, which leaves DGUNA1.lmp. Its first eight characters, DGUNA1.l, are
    // not a name.
    QTest::newRow("only the last suffix goes") << "DGUNA1.lmp.png"
                                               << "";
    // The stem DGUNA2A8 (copy) cut to eight characters is DGUNA2A8, a mirrored pair.
    QTest::newRow("cut to eight characters") << "DGUNA2A8 (copy).png"
                                             << "DGUN A 2 A 8";
    // The cut gives DGUNA1_o, whose second frame character _ is not a frame, as in the no-frame
    // parse row.
    QTest::newRow("cut into no name") << "DGUNA1_old.png"
                                      << "";
}

void TestSpriteLumpName::ofFile()
{
    QFETCH(QString, path);
    QFETCH(QString, parsed);
    const std::optional<SpriteLumpName> name = SpriteLumpName::ofFile(path);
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
    // angleDigitOf undoes rotationOf for each of the eight digits, so slot digits and lump
    // rotations convert both ways without loss.
    for (int digit = 0; digit < 8; ++digit)
        QCOMPARE(SpriteLumpName::angleDigitOf(SpriteNames::rotationOf(digit)), digit);
}

namespace {

// Each parse result is dereferenced, so every stem passed in must be a valid name. All stems given
// in the tests below are.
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
    // When only rotation-0 lumps are given, the mode is 1 and each frame's single lump fills all
    // eight of its slots.
    QTest::newRow("rotation 0 fills every angle")
        << QStringList{"BLS7A0", "BLS7B0"} << 1 << false << "AB"
        << "A0=A0 A1=A0 A2=A0 A3=A0 A4=A0 A5=A0 A6=A0 A7=A0 "
           "B0=B0 B1=B0 B2=B0 B3=B0 B4=B0 B5=B0 B6=B0 B7=B0";
    // As these rows show, the slot digit for rotation r is (9 − r) mod 8: rotation 1 is 0, 2 is 7,
    // 8 is 1. A pair fills its first rotation's slot as drawn and its second's flipped, so A8A2
    // gives A1 as drawn and A7 flipped. Drawn pairs from the high half leave invert off.
    QTest::newRow("mirrors from the high half: invert off")
        << QStringList{"BLS7A1", "BLS7A8A2", "BLS7A7A3", "BLS7A6A4", "BLS7A5"} << 5 << false << "A"
        << "A0=A1 A1=A8A2 A2=A7A3 A3=A6A4 A4=A5 A5=~A6A4 A6=~A7A3 A7=~A8A2";
    // The same set drawn from the low half puts the drawn views in A5 to A7 and the flips in A1 to
    // A3. That is the case that turns invert on.
    QTest::newRow("mirrors from the low half: invert on")
        << QStringList{"BLS7A5", "BLS7A4A6", "BLS7A3A7", "BLS7A2A8", "BLS7A1"} << 5 << true << "A"
        << "A0=A1 A1=~A2A8 A2=~A3A7 A3=~A4A6 A4=A5 A5=A4A6 A6=A3A7 A7=A2A8";
    // A2A8 already fills A7 as drawn, so the lone A8 gets no slot and only two fills remain.
    QTest::newRow("a pair's mirror beats a view drawn alone")
        << QStringList{"BLS7A2A8", "BLS7A8"} << 5 << true << "A"
        << "A1=~A2A8 A7=A2A8";
    // Three lone views with no pair give mode 8, and only their own slots are filled: rotation 3
    // lands in C6 by the (9 − r) mod 8 rule.
    QTest::newRow("eight alone") << QStringList{"BLS7C1", "BLS7C5", "BLS7C3"} << 8 << false << "C"
                                 << "C0=C1 C4=C5 C6=C3";
    QTest::newRow("mirrors from both halves")
        << QStringList{"BLS7A2A8", "BLS7A6A4"} << 8 << false << "A"
        << "A1=~A2A8 A3=A6A4 A5=~A6A4 A7=A2A8";
    // A3B7 fills frame A's rotation-3 slot, A6, as drawn and frame B's rotation-7 slot, B2,
    // flipped. One name therefore brings two frames into the layout.
    QTest::newRow("mirrored into another frame") << QStringList{"BLS7A3B7"} << 8 << false << "AB"
                                                 << "A6=A3B7 B2=~A3B7";
}

void TestSpriteLumpName::layout()
{
    QFETCH(QStringList, stems);
    const SpriteLayout layout = SpriteLayout::of(parsedAll(stems));
    // QTEST reads the named column of the current row itself, so mode, invert, frames and fills
    // are never fetched.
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
    // The views are the ones this mode and invert write for a single frame. Stems are listed for
    // frame A and then frame B in the same view order.
    const QVector<SpriteNames::Rotation> views = SpriteNames::rotations(mode, invert);
    QStringList stems;
    for (const QChar frame : QStringLiteral("AB"))
        for (const SpriteNames::Rotation& view : views)
            stems << QStringLiteral("BLS7") + view.suffix(frame);
    const SpriteLayout layout = SpriteLayout::of(parsedAll(stems));
    QCOMPARE(layout.rotationMode, mode);
    // The expected invert is true only for mode 5 with invert asked. The other rows never ask for
    // it.
    QCOMPARE(layout.invert, mode == 5 && invert);
    for (const SpriteLayout::Fill& fill : layout.fills) {
        if (fill.flipped)
            continue;
        // Both frames list the views in the same order, so the index modulo the view count
        // recovers the view: stem 5 of a 5-view mode is B's view 0.
        const SpriteNames::Rotation& view = views.at(fill.source % views.size());
        // A rotation-0 view fills every slot, so only views with a rotation are tied to a single
        // slot digit.
        if (view.rotation != 0)
            QCOMPARE(fill.key.mid(1).toInt(), view.angleDigit);
    }
    // 16 is two frames times eight slots, each filled exactly once whatever the mode.
    QCOMPARE(layout.fills.size(), 16);
}

namespace {

// The lumps "Process Skin" writes for the layout's frames, sorted: "A1 A2A8 E0".
QString writtenLumps(const SpriteLayout& layout)
{
    // kindOf gives each frame its own mode, so frames of one layout can write different numbers of
    // lumps, such as the five of A beside the eight of E.
    QStringList lumps;
    for (const QString& frame : layout.frames)
        for (const SpriteNames::Rotation& view :
             SpriteNames::rotations(layout.kindOf(frame), layout.invert))
            lumps << view.suffix(frame.at(0));
    lumps.sort();
    return lumps.join(' ');
}

// Alongside the names, this records each stem's posture by index: 1 for a BLSC sprite, crouching,
// and 0 otherwise.
QList<SpriteLumpName> parsedAll(const QStringList& stems, QList<int>* postures)
{
    QList<SpriteLumpName> names;
    for (const QString& stem : stems) {
        names.append(*SpriteLumpName::parse(stem));
        postures->append(stem.startsWith("BLSC") ? 1 : 0);
    }
    return names;
}

}  // namespace

// Mixed sets: the kind of each frame, the names left out, and the lumps the
// kinds write back.
void TestSpriteLumpName::frameKinds_data()
{
    QTest::addColumn<QStringList>("stems");  // BLSC...: crouching
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QString>("kinds");   // frames of their own: "E8 H1"
    QTest::addColumn<QString>("unused");  // "A8:mirrored"
    QTest::addColumn<QString>("lumps");

    // Frames A and B drawn as five mode-5 views from the low half, reused by several rows below.
    const QStringList walk{"BLS7A1", "BLS7A2A8", "BLS7A3A7", "BLS7A4A6", "BLS7A5",
                           "BLS7B1", "BLS7B2B8", "BLS7B3B7", "BLS7B4B6", "BLS7B5"};
    const QString walkLumps = "A1 A2A8 A3A7 A4A6 A5 B1 B2B8 B3B7 B4B6 B5";
    QTest::newRow("pairs beside eight drawn views and rotation 0")
        << walk + QStringList{"BLS7E1", "BLS7E2", "BLS7E3", "BLS7E4", "BLS7E5",
                              "BLS7E6", "BLS7E7", "BLS7E8", "BLS7H0", "BLS7I0"}
        << 5 << true << "E8 H1 I1"
        << "" << walkLumps + " E1 E2 E3 E4 E5 E6 E7 E8 H0 I0";
    // A3 and A7 drawn apart beside pairs put the layout in mode 8, so all of frame A is written as
    // eight single views.
    QTest::newRow("pairs beside views drawn apart in one frame")
        << QStringList{"BLS7A1", "BLS7A2A8", "BLS7A3", "BLS7A7", "BLS7A4A6", "BLS7A5", "BLS7B0"}
        << 8 << false << "B1"
        << ""
        << "A1 A2 A3 A4 A5 A6 A7 A8 B0";
    // A1D1 gives frame D its rotation 1 from a frame-A lump, so D cannot be written as pairs and
    // gets kind 8.
    QTest::newRow("a lump serving two frames")
        << QStringList{"BLS7A1D1", "BLS7A2A8", "BLS7A3A7", "BLS7A4A6", "BLS7A5",
                       "BLS7D2D8", "BLS7D3D7", "BLS7D4D6", "BLS7D5"}
        << 5 << true << "D8"
        << ""
        << "A1 A2A8 A3A7 A4A6 A5 D1 D2 D3 D4 D5 D6 D7 D8";
    // C's pairs come from the high half while the walk, with invert on, comes from the low half. C
    // cannot share that invert, so it is written as eight single views.
    QTest::newRow("pairs from the other half than most frames")
        << walk + QStringList{"BLS7C1", "BLS7C8C2", "BLS7C7C3", "BLS7C6C4", "BLS7C5"} << 5 << true
        << "C8"
        << "" << walkLumps + " C1 C2 C3 C4 C5 C6 C7 C8";
    // A8 is already supplied flipped by A2A8, so it is reported unused as mirrored and frame A
    // stays in mode 5.
    QTest::newRow("a view drawn alone beside the pair that mirrors it")
        << QStringList{"BLS7A1", "BLS7A2A8", "BLS7A3A7", "BLS7A4A6", "BLS7A5", "BLS7A8", "BLS7B0"}
        << 5 << true << "B1"
        << "BLS7A8:mirrored"
        << "A1 A2A8 A3A7 A4A6 A5 B0";
    QTest::newRow("eight drawn apart, one of them a pair")
        << QStringList{"BLS7A1", "BLS7A2A8", "BLS7A3", "BLS7A4",
                       "BLS7A5", "BLS7A6",   "BLS7A7", "BLS7A8"}
        << 8 << false << ""
        << ""
        << "A1 A2 A3 A4 A5 A6 A7 A8";
    // Of the two identical A0 names, exactly one is reported as taken. The other, with A1 and A5,
    // still fills all eight slots of frame A.
    QTest::newRow("rotation 0 beside views of the same frame")
        << QStringList{"BLS7A0", "BLS7A1", "BLS7A5", "BLS7A0"} << 8 << false << ""
        << "BLS7A0:taken"
        << "A1 A2 A3 A4 A5 A6 A7 A8";
    // The crouching A drawn as eight lone views sets mode 8 for the whole layout, so the standing
    // walk pairs are also written as single views, B1 to B8.
    QTest::newRow("crouching drawn in eight, standing in five")
        << walk + QStringList{"BLSCA1", "BLSCA2", "BLSCA3", "BLSCA4", "BLSCA5",
                              "BLSCA6", "BLSCA7", "BLSCA8", "BLSCB0"}
        << 8 << false << ""
        << ""
        << "A1 A2 A3 A4 A5 A6 A7 A8 B1 B2 B3 B4 B5 B6 B7 B8";
}

void TestSpriteLumpName::frameKinds()
{
    QFETCH(QStringList, stems);
    QList<int> postures;
    // Postures are passed beside the names, one per name and in the same order.
    const SpriteLayout layout = SpriteLayout::of(parsedAll(stems, &postures), postures);
    QTEST(layout.rotationMode, "mode");
    QTEST(layout.invert, "invert");
    QStringList kinds;
    for (auto it = layout.frameKinds.begin(); it != layout.frameKinds.end(); ++it)
        kinds << it.key() + QString::number(it.value());
    QTEST(kinds.join(' '), "kinds");
    QStringList unused;
    for (const SpriteLayout::Unused& u : layout.unused)
        unused << stems.at(u.source) + ':'
                      + (u.why == SpriteLayout::Unused::Why::DrawnMirrored ? "mirrored" : "taken");
    QTEST(unused.join(' '), "unused");
    QTEST(writtenLumps(layout), "lumps");
    // Every view of every frame is filled in each posture the names give.
    for (const int posture : {0, 1}) {
        // A posture with no names in the set is skipped, since nothing is expected to fill it.
        if (!postures.contains(posture))
            continue;
        for (const QString& frame : layout.frames) {
            int filled = 0;
            for (const SpriteLayout::Fill& fill : layout.fills)
                filled += fill.key.startsWith(frame) && postures.at(fill.source) == posture;
            bool named = false;
            for (int i = 0; i < stems.size(); ++i)
                named |= postures.at(i) == posture
                         && (stems.at(i).mid(4, 1) == frame || stems.at(i).mid(6, 1) == frame);
            if (named)
                QCOMPARE(filled, 8);
        }
    }
}

QTEST_APPLESS_MAIN(TestSpriteLumpName)
#include "tst_spritelumpname.moc"
