// SPDX-License-Identifier: GPL-3.0-or-later
// "Check Skin Archive…" in the File menu, and beside it the same check with
// what Doom's player needs: the window picks the archive and shows the
// findings; the archive checks do the judging.
#include "app/dialogs.h"
#include "app/mainwindow.h"
#include "app/waitcursor.h"
#include "archive/skinarchivecheck.h"

#include <QAction>
#include <QMenu>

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

// Picks an archive and shows what the game makes of it; with `doom`, as
// morvadel-check --game doom judges it.
void checkArchive(QWidget* parent, bool doom)
{
    const QString path = Dialogs::current().getOpenFileName(
        parent,
        doom ? QStringLiteral("Check Skin Archive for Doom") : QStringLiteral("Check Skin Archive"),
        QString(), QStringLiteral("Skin archives (*.pk3 *.zip);;All files (*)"));
    if (path.isEmpty())
        return;
    SkinArchiveCheck::Options options;
    options.doom = doom;
    QList<Finding> findings;
    {
        WaitCursor wait;
        findings = SkinArchiveCheck::runFile(path, options);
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
            parent,
            QStringLiteral("The game would not load the skin in %1.\n\n%2").arg(quoted, list));
        return;
    case Finding::Severity::Damaged:
        Dialogs::current().warning(
            parent, QStringLiteral("Warning!"),
            QStringLiteral("The game loads the skin in %1, but not all of it works.\n\n%2")
                .arg(quoted, list),
            QMessageBox::Ok);
        return;
    case Finding::Severity::Note: break;
    }
    showSuccess(
        parent,
        findings.isEmpty()
            ? QStringLiteral("The game loads the skin in %1 as it is.").arg(quoted)
            : QStringLiteral("The game loads the skin in %1 as it is.\n\n%2").arg(quoted, list));
}

}  // namespace

void MainWindow::connectCheckCommands()
{
    connect(checkSkinArchiveAction, &QAction::triggered, this, &MainWindow::checkSkinArchive);
    // Right after the plain check, so that the menu reads as before for
    // whoever never uses it.
    auto* forDoom = new QAction(QStringLiteral("Check Skin Archive for &Doom…"), fileMenu);
    forDoom->setObjectName(QStringLiteral("checkSkinArchiveForDoom"));
    const QList<QAction*> actions = fileMenu->actions();
    fileMenu->insertAction(actions.value(actions.indexOf(checkSkinArchiveAction) + 1), forDoom);
    connect(forDoom, &QAction::triggered, this, [this] { checkArchive(this, true); });
}

void MainWindow::checkSkinArchive()
{
    checkArchive(this, false);
}
