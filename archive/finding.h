// SPDX-License-Identifier: GPL-3.0-or-later
// One fault the game would find in a skin archive: where, what, what the
// game then does, how bad that is, and the rule it comes from.
#pragma once

#include <QList>
#include <QString>

struct Finding {
    enum class Severity {
        Note,     // worth knowing; the game shows and plays everything
        Damaged,  // something does not show or play
        Dropped,  // the game removes the skin
        Fatal,    // the game stops
    };

    QString entry;  // the entry's name as stored; empty for the archive itself
    QString problem;
    QString consequence;  // what the game does, quoting its message where it prints one
    Severity severity = Severity::Note;
    int rule = 0;  // the rule's number in the list of how the game loads a skin
    // The skin it is about, counting the archive's skins from 1 in the
    // game's order; 0 for the archive as a whole. With it, the name the game
    // lists the skin under, and where its definition begins.
    int skinNumber = 0;
    QString skin;
    QString skinEntry;
    int skinLine = 0;

    // "note", "damaged", "dropped", "fatal".
    static QString severityWord(Severity severity);
    // Fatal or dropped: the game does not have the skin.
    static bool breaksSkin(const QList<Finding>& findings);
    static Severity worst(const QList<Finding>& findings);
    // Worst first; equal ones keep their order.
    static void sortWorstFirst(QList<Finding>* findings);
    // `skin "NAME" (ENTRY line N)` for a finding about a skin, "" else.
    static QString skinLabel(const Finding& finding);
};
