// SPDX-License-Identifier: GPL-3.0-or-later
// Reading WAD files; the directory is read whole at open, lumps on demand.
#include "archive/wadfile.h"

#include "skin/messagetext.h"
#include "skin/regularfile.h"

#include <QFileInfo>
#include <QtEndian>

#include <cerrno>

namespace {

qint32 int32At(const QByteArray& bytes, qint64 pos)
{
    return qFromLittleEndian<qint32>(bytes.constData() + pos);
}

// The game's reading of a lump name: up to the first NUL, at most 8
// characters, upper case (ASCII letters only, as C's toupper).
QString lumpName(const char* raw)
{
    QString name;
    for (int i = 0; i < 8 && raw[i]; ++i) {
        const uchar c = uchar(raw[i]);
        name += QChar(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    }
    return name;
}

// A marker is named exactly, or with its first letter doubled ("SS_START"
// for "S_START").
bool isMarker(const QString& name, const QString& marker)
{
    return name == marker
           || (name.size() == marker.size() + 1 && name.at(0) == marker.at(0)
               && name.midRef(1) == marker);
}

}  // namespace

bool WadFile::open(const QString& path)
{
    path_ = path;
    lumps_.clear();
    const auto fail = [&](const QString& reason) {
        error_ = QStringLiteral("Cannot open %1: %2").arg(messagetext::quoted(path), reason);
        file_.close();
        return false;
    };
    // Tested before the file is opened: a FIFO would wait for a writer and
    // a device never ends.
    QString reason;
    if (!regularfile::check(path, &reason))
        return fail(QFileInfo(path).isDir() ? messagetext::systemReason(EISDIR) : reason);
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return fail(file_.errorString());
    fileSize_ = file_.size();
    if (fileSize_ > sizeLimit)
        return fail(QStringLiteral("it is larger than %1 bytes").arg(sizeLimit));
    const QByteArray header = file_.read(12);
    if (header.size() < 12 || !(header.startsWith("IWAD") || header.startsWith("PWAD")))
        return fail(QStringLiteral("it is no WAD file (it starts with neither IWAD nor PWAD)"));
    iwad_ = header.startsWith("IWAD");
    const qint32 count = int32At(header, 4);
    const qint32 directory = int32At(header, 8);
    if (count < 0)
        return fail(QStringLiteral("its lump count is negative (%1)").arg(count));
    if (directory < 0 || qint64(directory) + qint64(count) * 16 > fileSize_)
        return fail(QStringLiteral("its lump directory lies outside the file"));
    QByteArray entries;
    if (count > 0) {
        if (!file_.seek(directory))
            return fail(file_.errorString());
        entries = file_.read(qint64(count) * 16);
        if (entries.size() != qint64(count) * 16)
            return fail(file_.errorString());
    }
    lumps_.reserve(count);
    for (int i = 0; i < count; ++i) {
        Lump lump;
        lump.index = i;
        lump.pos = int32At(entries, qint64(i) * 16);
        lump.size = int32At(entries, qint64(i) * 16 + 4);
        lump.name = lumpName(entries.constData() + qint64(i) * 16 + 8);
        lumps_.append(lump);
    }
    // In the game's order: the first range that claims a lump keeps it.
    markSpace(QStringLiteral("S_START"), QStringLiteral("S_END"), Space::Sprites);
    markSpace(QStringLiteral("F_START"), QStringLiteral("F_END"), Space::Flats);
    error_.clear();
    return true;
}

void WadFile::markSpace(const QString& start, const QString& end, Space space)
{
    struct Marker {
        bool isEnd;
        int index;
    };
    QVector<Marker> markers;
    for (const Lump& lump : qAsConst(lumps_)) {
        if (isMarker(lump.name, start))
            markers.append({false, lump.index});
        else if (isMarker(lump.name, end))
            markers.append({true, lump.index});
    }
    int i = 0;
    while (i < markers.size()) {
        if (markers.at(i).isEnd) {
            ++i;  // an end without a start closes nothing
            continue;
        }
        const int first = markers.at(i++).index;
        // A start repeated counts from the first, and a run of ends closes
        // at the last; a start never closed runs to the end of the file.
        while (i < markers.size() && !markers.at(i).isEnd)
            ++i;
        while (i < markers.size() - 1 && markers.at(i).isEnd && markers.at(i + 1).isEnd)
            ++i;
        const int last = i < markers.size() ? markers.at(i++).index : lumps_.size();
        for (int j = first + 1; j < last; ++j) {
            Lump& lump = lumps_[j];
            // A sprite of fewer than 8 bytes, an old way of leaving a
            // picture empty, is no sprite to the game.
            if (lump.space == Space::Global && !(space == Space::Sprites && lump.size < 8))
                lump.space = space;
        }
    }
}

QString WadFile::lumpError(int index, const QString& reason) const
{
    const QString name = index >= 0 && index < lumps_.size() ? lumps_.at(index).name : QString();
    return QStringLiteral("Cannot read %1 in %2: %3")
        .arg(messagetext::quoted(name), messagetext::quoted(path_), reason);
}

bool WadFile::read(int index, QByteArray* bytes, QString* error, qint64 limit) const
{
    bytes->clear();
    if (!file_.isOpen() || index < 0 || index >= lumps_.size()) {
        *error = lumpError(index, QStringLiteral("no such lump"));
        return false;
    }
    const Lump& lump = lumps_.at(index);
    if (lump.pos < 0 || lump.size < 0 || lump.pos + lump.size > fileSize_) {
        *error = lumpError(index, QStringLiteral("its data lies outside the file"));
        return false;
    }
    if (lump.size > limit) {
        *error = lumpError(index, QStringLiteral("it is larger than %1 bytes").arg(limit));
        return false;
    }
    QByteArray data;
    if (lump.size > 0) {
        if (!file_.seek(lump.pos)) {
            *error = lumpError(index, file_.errorString());
            return false;
        }
        data = file_.read(lump.size);
        if (data.size() != lump.size) {
            *error = lumpError(index, file_.errorString());
            return false;
        }
    }
    *bytes = data;
    return true;
}

int WadFile::find(const QString& name, Space space) const
{
    const QString wanted = lumpName(name.toLatin1().constData());
    for (int i = lumps_.size() - 1; i >= 0; --i)
        if (lumps_.at(i).space == space && lumps_.at(i).name == wanted)
            return i;
    return -1;
}

bool WadFile::holds(const QString& name, Use use) const
{
    return find(name, use == Use::Sprite ? Space::Sprites : Space::Global) >= 0;
}
