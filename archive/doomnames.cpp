// SPDX-License-Identifier: GPL-3.0-or-later
// Doom's known names, as its games ship them.
#include "archive/doomnames.h"

#include <QSet>

// The list is built once, on the first call, and every later call returns the same one. Its order
// follows the literal, and contains() on it compares case-sensitively, so callers look names up in
// upper case.
const QStringList& DoomNames::sprites()
{
    // The names are split on single spaces, so each entry is exactly four characters.
    static const QStringList names =
        QStringLiteral(
            "TROO SHTG PUNG PISG PISF SHTF SHT2 CHGG CHGF MISG MISF SAWG PLSG PLSF BFGG BFGF BLUD "
            "PUFF BAL1 BAL2 PLSS PLSE MISL BFS1 BFE1 BFE2 TFOG IFOG PLAY POSS SPOS VILE FIRE FATB "
            "FBXP SKEL MANF FATT CPOS SARG HEAD BAL7 BOSS BOS2 SKUL SPID BSPI APLS APBX CYBR PAIN "
            "SSWV KEEN BBRN BOSF ARM1 ARM2 BAR1 BEXP FCAN BON1 BON2 BKEY RKEY YKEY BSKU RSKU YSKU "
            "STIM MEDI SOUL PINV PSTR PINS MEGA SUIT PMAP PVIS CLIP AMMO ROCK BROK CELL CELP SHEL "
            "SBOX BPAK BFUG MGUN CSAW LAUN PLAS SHOT SGN2 COLU SMT2 GOR1 POL2 POL5 POL4 POL3 POL1 "
            "POL6 GOR2 GOR3 GOR4 GOR5 SMIT COL1 COL2 COL3 COL4 CAND CBRA COL6 TRE1 TRE2 ELEC CEYE "
            "FSKU COL5 TBLU TGRN TRED SMBT SMGT SMRT HDB1 HDB2 HDB3 HDB4 HDB5 HDB6 POB1 POB2 BRS1 "
            "TLMP TLP2")
            .split(QLatin1Char(' '));
    return names;
}

// Only the DS-prefixed lump name matches, in any case: "dspistol" is a sound, "pistol" is not.
bool DoomNames::isSound(const QString& name)
{
    // Doom's sound effects, each in a lump of its name after "DS".
    static const QSet<QString> sounds = [] {
        // The set is filled once, from this list of effect names.
        const QStringList effects =
            QStringLiteral(
                "pistol shotgn sgcock dshtgn dbopn dbcls dbload plasma bfg sawup sawidl sawful "
                "sawhit rlaunc rxplod firsht firxpl pstart pstop doropn dorcls stnmov swtchn "
                "swtchx "
                "plpain dmpain popain vipain mnpain pepain slop itemup wpnup oof telept posit1 "
                "posit2 posit3 bgsit1 bgsit2 sgtsit cacsit brssit cybsit spisit bspsit kntsit "
                "vilsit mansit pesit sklatk sgtatk skepch vilatk claw skeswg pldeth pdiehi podth1 "
                "podth2 podth3 bgdth1 bgdth2 sgtdth cacdth skldth brsdth cybdth spidth bspdth "
                "vildth kntdth pedth skedth posact bgact dmact bspact bspwlk vilact noway barexp "
                "punch hoof metal chgun tink bdopn bdcls itmbk flame flamst getpow bospit boscub "
                "bossit bospn bosdth manatk mandth sssit ssdth keenpn keendt skeact skesit skeatk "
                "radio")
                .split(QLatin1Char(' '));
        QSet<QString> lumps;
        for (const QString& effect : effects)
            lumps << QStringLiteral("DS") + effect.toUpper();
        return lumps;
    }();
    // Upper-casing here makes the lookup case-blind.
    return sounds.contains(name.toUpper());
}

// The face prefix is used as given, not upper-cased. Nine names come from each level 0 to 4, then
// two more, 47 in all. For "STF" at level 2: STFST20, STFST21, STFST22, STFTR20, STFTL20,
// STFKILL2, STFOUCH2, STFEVL2, STFARNO2.
QStringList DoomNames::faceNames(const QString& face)
{
    QStringList names;
    for (int level = 0; level < 5; ++level) {
        const QString l = QString::number(level);
        for (const QString& state :
             {QStringLiteral("ST") + l + QLatin1Char('0'),
              QStringLiteral("ST") + l + QLatin1Char('1'),
              QStringLiteral("ST") + l + QLatin1Char('2'),
              QStringLiteral("TR") + l + QLatin1Char('0'),
              QStringLiteral("TL") + l + QLatin1Char('0'), QStringLiteral("KILL") + l,
              QStringLiteral("OUCH") + l, QStringLiteral("EVL") + l, QStringLiteral("ARNO") + l})
            names << face + state;
    }
    names << face + QStringLiteral("GOD0") << face + QStringLiteral("DEAD0");
    return names;
}

// Accepts one or two frame and rotation pairs after a listed sprite name, in any case: "trooa1"
// and "TROOA2A8" pass; "TROOA" fails on length and "XXXXA1" on the prefix.
bool DoomNames::isSpriteFrame(const QString& name)
{
    const QString upper = name.toUpper();
    if ((upper.size() != 6 && upper.size() != 8) || !sprites().contains(upper.left(4)))
        return false;
    // The length is 6 or 8, always even, so at + 1 stays in range.
    for (int at = 4; at < upper.size(); at += 2) {
        const QChar frame = upper.at(at), rotation = upper.at(at + 1);
        // The frame runs from 'A' to ']', so '[' and '\' also count, while '^' fails.
        if (frame < QLatin1Char('A') || frame > QLatin1Char(']'))
            return false;
        // The rotation is '0' to '9' or 'A' to 'G'; 'H' fails.
        if (!(rotation >= QLatin1Char('0') && rotation <= QLatin1Char('9'))
            && !(rotation >= QLatin1Char('A') && rotation <= QLatin1Char('G')))
            return false;
    }
    return true;
}
