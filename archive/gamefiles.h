// SPDX-License-Identifier: GPL-3.0-or-later
// What the game's own files hold: the lumps it loads before a skin archive
// (the IWAD), by which names the archive lacks may still be found.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class GameFiles {
public:
    // What a name is looked up for.
    enum class Use { Patch, Sound, Face, Sprite };
    enum class Answer {
        Holds,    // the game finds it there
        Lacks,    // it is known not to be there
        MayHold,  // nothing is known either way
    };

    // Nothing known of the game's files: they may hold any name.
    GameFiles() = default;
    // Doom's names that the rules of the game list: its actors' sprites
    // (and so their frames as patches), its sound lumps and its status-bar
    // face STF. Another face or sprite is none of Doom's; any other patch
    // or sound may be.
    static GameFiles doom();
    // The lumps of a WAD file: every name is known, there or not. Nothing,
    // with *error "Cannot open '<path>': <reason>", when it does not open.
    static std::optional<GameFiles> fromWad(const QString& path, QString* error);

    // A Doom IWAD installed where Debian's game-data packages put them,
    // the first found of: doom2.wad, doom.wad, plutonia.wad, tnt.wad (game-
    // data-packager), freedoom2.wad, freedoom1.wad (freedoom), doom1.wad
    // (doom-wad-shareware), freedm.wad. `title` names the game for the
    // user: "Freedoom: Phase 2 (/usr/share/games/doom/freedoom2.wad)".
    struct Installed {
        QString path;
        QString title;
    };
    static std::optional<Installed>
    findInstalledDoom(const QStringList& folders = {QStringLiteral("/usr/share/games/doom"),
                                                    QStringLiteral("/usr/local/share/games/doom")});

    Answer holds(const QString& name, Use use) const;
    // Whether anything is known of the game's files.
    bool known() const { return kind_ != Kind::Unknown; }
    // What the answers come from, as a finding names it: "" when nothing
    // is known, "Doom's own files", or the WAD's file name.
    QString source() const { return source_; }

private:
    enum class Kind { Unknown, Doom, Wad };
    Kind kind_ = Kind::Unknown;
    QString source_;
    // A WAD's names, upper case: its global lumps, where the game looks up
    // patches, sounds and faces alike; its sprites; and the wall textures
    // its TEXTURE1 and TEXTURE2 define, which TEXTURES may use as patches.
    QSet<QString> global_, sprites_, flats_, textures_;
};
