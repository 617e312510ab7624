// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The per-user folder the program works in: where it lives and how it is
// made ready, with the base assets copied in and a scratch folder.
class WorkingFolder {
public:
    // ${XDG_DATA_HOME:-$HOME/.local/share}/morvadel. Relative values count as
    // unset, as the XDG base directory rules ask; without a usable HOME the
    // home folder from the password database is used. Empty when none is known.
    static QString locate(const QByteArray& xdgDataHome, const QByteArray& home,
                          const QString& passwordHome);

    explicit WorkingFolder(QString path);

    QString path() const { return path_; }

    // Creates the folder itself, with its parents, and nothing in it: the
    // place for the lock that must be held before anything inside changes.
    // False with errorMessage() set when that fails.
    bool create();

    // Creates the folder with .baseassets/ and .tempassets/ and brings the
    // base assets up to date from installedAssets. False with errorMessage()
    // set when that fails.
    bool prepare(const QString& installedAssets);

    QString errorMessage() const { return error_; }
    // One line for each user's copy of a base asset left in place although
    // a different version is installed.
    QStringList notices() const { return notices_; }

private:
    bool makeFolder(const QString& path);

    QString path_;
    QString error_;
    QStringList notices_;
};
