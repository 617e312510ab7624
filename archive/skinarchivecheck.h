// SPDX-License-Identifier: GPL-3.0-or-later
// Judges a skin archive by the rules the game loads it by. The rules come in
// groups, one file pair each under checks/, run in turn over one reading of
// the archive.
#pragma once

#include "archive/archivecontents.h"
#include "archive/checks/checkcontext.h"
#include "archive/finding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class SkinArchiveCheck {
public:
    using Options = ArchiveCheckOptions;

    // A skin of the archive as the game lists it.
    struct Skin {
        int number = 0;  // counting the archive's skins from 1, in the game's order
        QString name;    // as the game lists it
        QString entry;   // where it is defined
        int line = 0;    // of its block there; 0 for an S_SKIN lump
        bool hidden = false;
        bool removed = false;  // the game removes it
        // `skin "NAME" (ENTRY line N)`, as Finding::skinLabel words it.
        QString label() const;
    };
    struct Result {
        QList<Finding> findings;  // worst first
        QList<Skin> skins;        // in the game's order
    };

    // Every check, worst finding first.
    static QList<Finding> run(const ArchiveContents& contents, Options options = {});
    // Loads the archive first; an archive that does not open is a finding.
    static QList<Finding> runFile(const QString& path, Options options = {});
    // The same with the skins the findings are about.
    static Result check(const ArchiveContents& contents, Options options = {});
    static Result checkFile(const QString& path, Options options = {});
    // The finding for a file that is not opened at all; `error` says why
    // ("Cannot open '<path>': <reason>").
    static QList<Finding> unopened(const QString& error, const QByteArray& head = {},
                                   const QString& archiveName = {});
    // The finding for a check that ran out of memory on the way.
    static QList<Finding> outOfMemory();

    // The 47 names of the status bar's face pictures for a face of 3
    // characters, level digit filled in.
    static QStringList doomFaceNames(const QString& face);
};
