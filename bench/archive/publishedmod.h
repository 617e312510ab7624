// SPDX-License-Identifier: GPL-3.0-or-later
// A skin mod of the size and make-up published mods have: many skins in one
// SKININFO, each with its own folder of sprites and sounds, and a few large
// files beside them.
#pragma once

#include <QRandomGenerator>
#include <QString>

namespace publishedmod {

struct Size {
    int skins = 20;
    int soundsPerSkin = 10;
    int soundBytes = 1300 * 1024;
    int musicFiles = 3;
    int musicBytes = 10 << 20;
};

// Writes the mod as a ZIP archive at `path`: per skin 23 frames of five
// rotations (mirrored pairs, as most mods name them) and 8 crouching frames,
// sprites of 64 x 80, Ogg-looking sounds stored as they are, a face in
// TEXTURES; music in music/. About 300 MB with the default size.
bool write(const QString& path, QRandomGenerator& random, const Size& size, QString* error);

}  // namespace publishedmod
