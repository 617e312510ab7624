// SPDX-License-Identifier: GPL-3.0-or-later
// "Check Skin Archive…" in the File menu: the window picks the archive and
// shows the findings; the archive checks do the judging.
#include "app/dialogs.h"
#include "app/mainwindow.h"
#include "app/waitcursor.h"
#include "archive/skinarchivecheck.h"

#include <QAction>

namespace {

// Enough to read in one box; the rest is counted.
constexpr int shownFindings = 25;

QString findingText(const Finding& f)
{
    QString line = Finding::severityWord(f.severity) + QStringLiteral(": ");
    if (!f.entry.isEmpty())
        line += f.entry + QStringLiteral(": ");
    return line + f.problem + QStringLiteral(" — in the game: ") + f.consequence;
}

}  // namespace

void MainWindow::connectCheckCommands()
{
    connect(checkSkinArchiveAction, &QAction::triggered, this, &MainWindow::checkSkinArchive);
}

void MainWindow::checkSkinArchive()
{
    const QString path = Dialogs::current().getOpenFileName(
        this, QStringLiteral("Check Skin Archive"), QString(),
        QStringLiteral("Skin archives (*.pk3 *.zip);;All files (*)"));
    if (path.isEmpty())
        return;
    QList<Finding> findings;
    {
        WaitCursor wait;
        findings = SkinArchiveCheck::runFile(path);
    }

    QStringList lines;
    for (int i = 0; i < findings.size() && i < shownFindings; ++i)
        lines << findingText(findings.at(i));
    if (findings.size() > shownFindings)
        lines << QStringLiteral("… and %1 more.").arg(findings.size() - shownFindings);
    const QString list = lines.join(QStringLiteral("\n\n"));
    const QString quoted = QStringLiteral("'%1'").arg(path);

    switch (Finding::worst(findings)) {
    case Finding::Severity::Fatal:
    case Finding::Severity::Dropped:
        showError(
            this,
            QStringLiteral("The game would not load the skin in %1.\n\n%2").arg(quoted, list));
        return;
    case Finding::Severity::Damaged:
        Dialogs::current().warning(
            this, QStringLiteral("Warning!"),
            QStringLiteral("The game loads the skin in %1, but not all of it works.\n\n%2")
                .arg(quoted, list),
            QMessageBox::Ok);
        return;
    case Finding::Severity::Note: break;
    }
    showSuccess(
        this,
        findings.isEmpty()
            ? QStringLiteral("The game loads the skin in %1 as it is.").arg(quoted)
            : QStringLiteral("The game loads the skin in %1 as it is.\n\n%2").arg(quoted, list));
}
