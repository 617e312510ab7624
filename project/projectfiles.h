// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a skin project: its description as JSON, and the files it owns in
// a folder beside it, whole or not at all.
#pragma once

#include "skin/skininput.h"

#include <QString>
#include <QStringList>

// A project owns the files that live only in places that go away: the
// sprites picked into the scratch folder (emptied when the window closes),
// the files of an opened archive, another project's files folder when it is
// saved under a new name. Saving copies those into "<name>-files/" beside
// the JSON file ("blues.json" -> "blues-files/"), under stable names
// ("A0-standing.png", "sounds/boots.wav", "mugshot/MUGSHOT1.png"), and
// names every other file where it is.
//
// The copies never replace a file that is there: a name in use gets a
// number. They are complete before the JSON that names them replaces the
// old one, so a save that fails on the way removes what it copied and
// leaves the old project file and its folder as they were. Only once the
// new JSON is in place are the files this program wrote into the folder
// and neither the project nor the file it replaced names removed; the
// folder keeps a list of them (writtenListName), each named there before
// it is made, so that a file someone else put there is never touched and a
// copy left by a save cut short goes with a later one.
class ProjectFiles {
public:
    struct Saved {
        bool ok = false;
        QString error;  // the text of the error box when not ok
        // The project as saved: owned files at their copies, every path
        // absolute but the placeholders'. The window shows this from now on.
        SkinInput input;
        QByteArray stamp;  // stampOf() the JSON written
    };

    static const QString writtenListName;  // ".morvadel-written"

    // "<folder>/blues-files" for "<folder>/blues.json".
    static QString filesFolder(const QString& jsonPath);

    // The files folder of some project that `path` would lie in (a folder
    // "<name>-files" beside "<name>.json" or holding writtenListName), as
    // the file system resolves it; empty when none. save() refuses such a
    // place.
    static QString filesFolderHolding(const QString& path);

    // What a project file held, to tell whether another program has
    // written it since: a hash of its bytes. stampOnDisk() is empty when
    // the file is not there or does not read.
    static QByteArray stampOf(const QByteArray& json);
    static QByteArray stampOnDisk(const QString& jsonPath);

    // `ownedFolders`: folders whose files the project owns. `baseAssets`:
    // the folder of the placeholder images, written by name. A project
    // naming a copy of its files folder that is gone, and that the project
    // file on disk does not name either (another window's save removed
    // it), is refused: the JSON would name a missing file.
    static Saved save(const SkinInput& input, const QString& jsonPath, const QString& baseAssets,
                      const QStringList& ownedFolders);
};
