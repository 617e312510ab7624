// SPDX-License-Identifier: GPL-3.0-or-later
// Which picture formats the game takes a lump for, judged by its first
// bytes as the game's texture loaders judge them.
#pragma once

#include <QByteArray>

class ImageFormat {
public:
    enum class Kind { None, Png, Jpeg, Dds, Pcx, Tga, Imgz, DoomPatch };
    static Kind of(const QByteArray& data);
    // The size a Doom patch declares, when it is one.
    static bool doomPatchSize(const QByteArray& data, int* width, int* height);
};
