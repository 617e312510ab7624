// SPDX-License-Identifier: GPL-3.0-or-later
// The values of a skin's text lumps (SKININFO, SNDINFO, TEXTURES), read with
// the game's tokenizer, for opening a finished skin archive again.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace skinarchivelumps {

// SKININFO: each "{ key = value ... }" block is one skin; text before the
// first "{" is ignored, as the game ignores it. Keys are lower-cased.
struct SkinInfo {
    QList<QList<QPair<QString, QString>>> skins;
    QString error;  // "line N: <problem>"; empty when read
};
SkinInfo readSkinInfo(const QByteArray& text);

// SNDINFO: sound definitions "name lump", "$random name { ... }" and
// "$playeralias class gender *alias name". Names are compared ignoring
// case, as the game does; they are kept as written.
struct SndInfo {
    struct Sound {
        QString name;
        QString lump;
        bool quoted = false;  // a path ("sounds/x.wav"), else a lump name
    };
    struct Alias {
        QString className, gender, alias, target;
    };
    QList<Sound> sounds;
    QMap<QString, QStringList> randoms;  // lower-cased name -> members
    QList<Alias> aliases;
    QStringList otherCommands;  // "$volume", ... as written
    QString error;
};
SndInfo readSndInfo(const QByteArray& text);

// TEXTURES: the definitions with their names and the patches they draw.
struct Textures {
    struct Definition {
        QString type;  // "graphic", "sprite", ... as written
        QString name;
        QStringList patches;
    };
    QList<Definition> definitions;
    QString error;
};
Textures readTextures(const QByteArray& text);

}  // namespace skinarchivelumps
