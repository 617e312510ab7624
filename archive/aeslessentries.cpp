// SPDX-License-Identifier: GPL-3.0-or-later
// Reads archives that libzip refuses for method 99 entries without the AES
// field. The central directory is walked here because libzip, the library
// that reads everything else, does not open such an archive at all.
#include "archive/aeslessentries.h"

#include "skin/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

constexpr quint16 aesMethod = 99;
// A method libzip lists but does not unpack, and neither does the game:
// the entry stays skipped until its own number is given back.
constexpr quint16 standIn = 97;
constexpr quint16 aesField = 0x9901;

quint16 le16(const QByteArray& d, qint64 at)
{
    return qFromLittleEndian<quint16>(d.constData() + at);
}

quint32 le32(const QByteArray& d, qint64 at)
{
    return qFromLittleEndian<quint32>(d.constData() + at);
}

bool hasAesField(const QByteArray& extra)
{
    for (int at = 0; at + 4 <= extra.size(); at += 4 + le16(extra, at + 2))
        if (le16(extra, at) == aesField)
            return true;
    return false;
}

}  // namespace

QList<AesLessEntries::Place> AesLessEntries::find(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The end record, with a comment of up to 64 KiB after it.
    const qint64 tailSize = qMin(file.size(), qint64(65535 + 22));
    file.seek(file.size() - tailSize);
    const QByteArray tail = file.read(tailSize);
    const int end = tail.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > tail.size())
        return {};
    const int count = le16(tail, end + 10);
    const quint32 size = le32(tail, end + 12), offset = le32(tail, end + 16);
    if (offset == 0xffffffffu || qint64(offset) + size > file.size())
        return {};
    file.seek(offset);
    const QByteArray directory = file.read(size);
    QList<Place> found;
    qint64 at = 0;
    for (int i = 0; i < count; ++i) {
        if (at + 46 > directory.size() || le32(directory, at) != 0x02014b50u)
            return {};
        const int nameLength = le16(directory, at + 28), extraLength = le16(directory, at + 30),
                  commentLength = le16(directory, at + 32);
        if (at + 46 + nameLength + extraLength > directory.size())
            return {};
        if (le16(directory, at + 10) == aesMethod
            && !hasAesField(directory.mid(int(at + 46 + nameLength), extraLength)))
            found.append({i, offset + at, qint64(le32(directory, at + 42))});
        at += 46 + nameLength + extraLength + commentLength;
    }
    return found;
}

bool AesLessEntries::load(const QString& path, ArchiveContents* contents)
{
    // Only a ZIP archive in a regular file: a FIFO would wait for a writer.
    QString reason;
    if (!contents->head.startsWith(QByteArray("PK\x03\x04", 4))
        || !regularfile::check(path, &reason))
        return false;
    const QList<Place> places = find(path);
    if (places.isEmpty())
        return false;
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QFileInfo(path).fileName());
    if (!scratch.isValid() || !QFile::copy(path, copy))
        return false;
    {
        QFile file(copy);
        if (!file.open(QIODevice::ReadWrite))
            return false;
        uchar method[2];
        qToLittleEndian(standIn, method);
        for (const Place& place : places) {
            // The method stands at byte 10 of a central header and byte 8
            // of a local one.
            if (!file.seek(place.central + 10)
                || file.write(reinterpret_cast<char*>(method), 2) != 2
                || !file.seek(place.local + 8)
                || file.write(reinterpret_cast<char*>(method), 2) != 2)
                return false;
        }
    }
    QString error;
    if (!ArchiveContents::load(copy, contents, &error))
        return false;
    for (const Place& place : places)
        if (place.index < contents->entries.size())
            contents->entries[place.index].method = aesMethod;
    return true;
}
