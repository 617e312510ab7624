// SPDX-License-Identifier: GPL-3.0-or-later
// The lumps the game makes of a skin archive's entries: their paths, order,
// namespaces and short names, and the game's lookups by name.
#pragma once

#include "archive/archivecontents.h"

#include <QHash>
#include <QList>
#include <QString>

class GameLumps {
public:
    struct Lump {
        int entry = -1;     // index into ArchiveContents::entries
        QString path;       // lower case, '/' separated
        QString space;      // top folder if it is a namespace, "" at the root
        bool named = true;  // has a short name (root or a namespace folder)
        QString shortName;  // upper case, at most 8 characters
    };

    // Which entries the game uses: no folders, no encrypted entries, and
    // only the compression methods it can unpack.
    static bool methodSupported(int method);
    static bool isNamespace(const QString& topFolder);
    // The short name of a file name: without its last suffix, upper case,
    // 8 characters at most.
    static QString shortNameOf(const QString& fileName);

    explicit GameLumps(const ArchiveContents& contents);

    const ArchiveContents& contents() const { return contents_; }
    // In the game's order: by path, ignoring case.
    const QList<Lump>& lumps() const { return lumps_; }
    // The lump's data as the game reads it, unpacked again when the
    // archive keeps only its first bytes (a large sound): a rule that needs
    // no more asks for firstBytes().
    QByteArray data(const Lump& lump) const;
    QByteArray firstBytes(const Lump& lump, int bytes) const;
    // The size the game reads, as the archive lists it.
    quint64 size(const Lump& lump) const;
    bool readable(const Lump& lump) const;

    // The last lump of that full path (ignoring case), or nullptr.
    const Lump* byPath(const QString& path) const;
    // The last lump of that short name in that namespace ("" for the
    // root), or nullptr.
    const Lump* byShortName(const QString& name, const QString& space) const;
    // Every lump with that short name, any namespace, in order.
    QList<const Lump*> allByShortName(const QString& name) const;

private:
    const ArchiveContents& contents_;
    QList<Lump> lumps_;
    QHash<QString, int> byPath_;
};
