// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/skininput.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reads and writes the skin description of morvadel-pack, which is also the
// window's project file: a JSON object with the form's values, from which
// everything left out takes the window's start value. Reading checks the
// shape of the file (syntax, keys, types, values the form could not hold);
// the input checks of "Process Skin" come after.
namespace skinjson {

// A path from the file and where it stood ("sprites.A0.standing").
struct PathPlace {
    QString place;
    QString path;
};

struct Reading {
    bool ok = false;
    QString error;  // "<place>: <problem>"
    SkinInput input;
    // The paths the file gave, in the order the input checks test them.
    QList<PathPlace> paths;
};

// `folder`: relative paths in the file are taken relative to it (the JSON
// file's own folder). `baseAssets`: the folder of the placeholder images
// that the grid starts with; a path in the file that begins ".baseassets/"
// names one of them, wherever they are installed.
Reading read(const QByteArray& json, const QString& folder, const QString& baseAssets);

// The description of `input` for a file in `folder`, such that read() with
// the same folder and base-asset folder gives `input` back. Paths under the
// folder, or near it, are written relative to it, so that a project folder
// can move; images of `baseAssets` as ".baseassets/<name>"; grid slots that
// hold their start image are left out. Paths are expected absolute (as the
// file dialogs give them) or in `baseAssets`; any other relative path is
// taken relative to the working directory and written absolute.
QByteArray write(const SkinInput& input, const QString& folder, const QString& baseAssets);

// A grid start path (".baseassets/BLS7A1.png") in the folder `baseAssets`.
QString baseAssetPath(const QString& startPath, const QString& baseAssets);

// Where the path that a check message names (at its end, between single
// quotes) stood in the file; empty when the file did not give it.
QString placeOf(const Reading& reading, const QString& checkText);

}  // namespace skinjson
