// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A scratch working directory holding a copy of the base assets and an empty
// .tempassets/. It becomes the current directory while the object lives.
class WorkDir {
public:
    explicit WorkDir(bool withBaseAssets = true, bool withTempAssets = true);
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& relative) const { return dir_.filePath(relative); }

    // Writes a small opaque RGBA PNG of the given size, creating folders.
    static bool writePng(const QString& path, int width, int height, unsigned rgba = 0xff3366ccu);
    // A PNG whose signature and header are sound but whose image data is
    // not: cut off halfway through its IDAT chunk, or with bytes of the
    // compressed data changed (and the chunk's CRC made to match them, so
    // that only decoding finds the damage).
    enum class PngDamage { CutOff, CorruptData };
    static bool writeDamagedPng(const QString& path, int width, int height, PngDamage damage);
    static bool writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);
    // Every entry below the current directory with its size and time, sorted:
    // equal snapshots mean nothing was written, created or removed.
    static QStringList snapshot();

private:
    QTemporaryDir dir_;
    QString previous_;
};
