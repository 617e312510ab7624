// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Keeps a user's copy of the base assets in step with the installed set.
//
// A manifest beside the copies records, for each file, the checksum of the
// version last installed from the package. A copy that still matches its
// record was never touched by the user and follows each upgrade; a copy that
// differs is the user's own edit and stays as it is. A missing copy is
// installed again, so deleting an edited file brings back the shipped one.
class BaseAssetSync {
public:
    // The manifest's name inside the copy folder, in the format of
    // sha256sum, so that `sha256sum -c` lists the files the user changed.
    static const QString manifestName;

    BaseAssetSync(QString installedFolder, QString copyFolder);

    // Brings the copy folder up to date; false with errorMessage() set when
    // a file cannot be read or written. The copy folder must exist.
    bool run();

    QString errorMessage() const { return error_; }
    // Copies kept in place although the installed version differs, reported
    // once for each new installed version.
    QStringList keptCopies() const { return kept_; }
    // Files written or removed by the last run.
    QStringList changedFiles() const { return changed_; }

private:
    using Manifest = QMap<QString, QByteArray>;  // file name -> hex SHA-256

    bool readInstalled(Manifest* installed);
    Manifest readManifest() const;
    bool writeManifest(const Manifest& manifest);
    bool copyIn(const QString& name);
    bool fail(const QString& message);

    QString installedFolder_;
    QString copyFolder_;
    QString error_;
    QStringList kept_;
    QStringList changed_;
};
