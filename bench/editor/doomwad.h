// SPDX-License-Identifier: GPL-3.0-or-later
// Just enough of a Doom WAD to read hand-offset sprites from it: the lump
// directory, the first palette of PLAYPAL, and pictures in the column-post
// format with their left and top offsets.
#pragma once

#include "skin/skininput.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

class DoomWad {
public:
    struct Sprite {
        QString name;  // the lump's name, "TROOA2A8"
        QImage image;  // ARGB32, transparent where no post covers it
        SpriteOffset offset;
    };

    // Empty with *error set when the file is no WAD.
    static DoomWad read(const QString& path, QString* error);

    // The pictures between the sprite markers whose names start with
    // `prefix`, in directory order.
    QVector<Sprite> sprites(const QString& prefix) const;

private:
    struct Lump {
        QString name;
        qint64 pos = 0, size = 0;
    };
    QByteArray data_;
    QVector<Lump> lumps_;
    QVector<QRgb> palette_;

    QByteArray lump(const Lump& l) const { return data_.mid(int(l.pos), int(l.size)); }
    bool picture(const QByteArray& bytes, Sprite* sprite) const;
};
