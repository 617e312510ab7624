// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/skininput.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reads the skin description of morvadel-pack: a JSON object with the
// form's values, from which everything left out takes the window's start
// value. Reading checks the shape of the file (syntax, keys, types, values
// the form could not hold); the input checks of "Process Skin" come after.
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
// that the grid starts with.
Reading read(const QByteArray& json, const QString& folder, const QString& baseAssets);

// A grid start path (".baseassets/BLS7A1.png") in the folder `baseAssets`.
QString baseAssetPath(const QString& startPath, const QString& baseAssets);

// Where the path that a check message names (at its end, between single
// quotes) stood in the file; empty when the file did not give it.
QString placeOf(const Reading& reading, const QString& checkText);

}  // namespace skinjson
