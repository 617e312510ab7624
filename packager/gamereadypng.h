// SPDX-License-Identifier: GPL-3.0-or-later
// Images the program can read but the game cannot (a 16-bit PNG, say) go
// into the skin re-encoded, so that the game shows what the preview shows.
#pragma once

#include <QByteArray>
#include <QString>

class GameReadyPng {
public:
    // The bytes to put into the archive for a PNG that the program reads:
    // the same bytes when the game reads them as they are, otherwise the
    // image as Qt shows it, reduced to 8-bit RGBA, with the draw offsets
    // of the source's grAb chunk. False with *reason (worded for
    // messagetext::cannotRead) when the image cannot be re-encoded.
    static bool mend(const QByteArray& png, QByteArray* out, QString* reason);
};
