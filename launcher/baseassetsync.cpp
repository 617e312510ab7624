// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/baseassetsync.h"

#include "skin/messagetext.h"
#include "skin/wholefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

const QString BaseAssetSync::manifestName = QStringLiteral(".installed.sha256");

namespace {

// Hex SHA-256 of a file; false with the system's reason, when given a
// place for it, when the file cannot be read.
bool checksum(const QString& path, QByteArray* hex, QString* reason = nullptr)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    *hex = hash.result().toHex();
    return true;
}

// Only plain names from the installed folder are ever written or removed,
// whatever a hand-edited manifest says.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.'))
           && !name.contains(QLatin1Char('/'));
}

}  // namespace

BaseAssetSync::BaseAssetSync(QString installedFolder, QString copyFolder)
    : installedFolder_(std::move(installedFolder)), copyFolder_(std::move(copyFolder))
{
}

bool BaseAssetSync::run()
{
    error_.clear();
    kept_.clear();
    changed_.clear();
    Manifest installed;
    if (!readInstalled(&installed))
        return false;
    const Manifest recorded = readManifest();
    const QDir copies(copyFolder_);

    for (auto it = installed.cbegin(); it != installed.cend(); ++it) {
        const QString& name = it.key();
        const QString copy = copies.filePath(name);
        QByteArray current;
        if (!QFileInfo::exists(copy)) {
            if (!copyIn(name))
                return false;
            continue;
        }
        QString reason;
        if (!checksum(copy, &current, &reason))
            return fail(messagetext::cannotRead(copy, reason));
        if (current == it.value())
            continue;
        const auto record = recorded.constFind(name);
        if (record != recorded.cend() && current == record.value()) {
            if (!copyIn(name))
                return false;
        } else if (record == recorded.cend() || record.value() != it.value()) {
            kept_ << name;
        }
    }

    // Files the package no longer ships go too, unless the user changed them.
    for (auto it = recorded.cbegin(); it != recorded.cend(); ++it) {
        if (installed.contains(it.key()))
            continue;
        const QString copy = copies.filePath(it.key());
        QByteArray current;
        if (checksum(copy, &current) && current == it.value()) {
            QFile file(copy);
            if (!file.remove())
                return fail(QStringLiteral("Cannot remove %1: %2.")
                                .arg(messagetext::quoted(copy), file.errorString()));
            changed_ << it.key();
        }
    }

    // Every installed file is recorded, kept copies too: the user has now
    // seen that version, and the next upgrade is compared against it.
    if (installed != recorded && !writeManifest(installed))
        return false;
    return true;
}

bool BaseAssetSync::readInstalled(Manifest* installed)
{
    const QDir folder(installedFolder_);
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    if (names.isEmpty())
        return fail(QStringLiteral("Cannot find the base assets in %1.")
                        .arg(messagetext::quoted(installedFolder_)));
    for (const QString& name : names) {
        QByteArray hex;
        QString reason;
        if (!checksum(folder.filePath(name), &hex, &reason))
            return fail(messagetext::cannotRead(folder.filePath(name), reason));
        installed->insert(name, hex);
    }
    return true;
}

BaseAssetSync::Manifest BaseAssetSync::readManifest() const
{
    Manifest manifest;
    QFile file(QDir(copyFolder_).filePath(manifestName));
    if (!file.open(QIODevice::ReadOnly))
        return manifest;
    // "<64 hex digits><two blanks><name>" per line; anything else is skipped.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const QByteArray hex = line.left(64);
        const QString name = QString::fromUtf8(line.mid(66));
        if (line.size() > 66 && line.mid(64, 2) == "  " && isPlainName(name)
            && QByteArray::fromHex(hex).toHex() == hex)
            manifest.insert(name, hex);
    }
    return manifest;
}

bool BaseAssetSync::writeManifest(const Manifest& manifest)
{
    const QString path = QDir(copyFolder_).filePath(manifestName);
    QByteArray text;
    for (auto it = manifest.cbegin(); it != manifest.cend(); ++it)
        text += it.value() + "  " + it.key().toUtf8() + '\n';
    QString reason;
    if (wholefile::write(path, text, &reason))
        return true;
    return fail(messagetext::cannotWrite(path, reason));
}

// Replaces the copy in one step, so that a program started meanwhile or a
// full disk never leaves a half-written image behind.
bool BaseAssetSync::copyIn(const QString& name)
{
    const QString source = QDir(installedFolder_).filePath(name);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(messagetext::cannotRead(source, in.errorString()));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return fail(messagetext::cannotRead(source, in.errorString()));
    const QString target = QDir(copyFolder_).filePath(name);
    QString reason;
    if (!wholefile::write(target, bytes, &reason))
        return fail(messagetext::cannotWrite(target, reason));
    changed_ << name;
    return true;
}

bool BaseAssetSync::fail(const QString& message)
{
    error_ = message;
    return false;
}
