// SPDX-License-Identifier: GPL-3.0-or-later
// "Process Skin": the window asks the questions and shows the boxes; the
// packager core does the work on plain values.
#include "app/dialogs.h"
#include "app/mainwindow.h"
#include "app/progressrun.h"
#include "app/waitcursor.h"
#include "packager/ownspritechecks.h"
#include "packager/pngoffset.h"
#include "packager/skinchecks.h"
#include "packager/skinpackager.h"

#include <QFileInfo>

namespace {

// Shows the boxes of the input checks on the window.
class WindowCheckReporter : public CheckReporter {
public:
    explicit WindowCheckReporter(QWidget* window) : window_(window) {}
    void error(const QString& text) override { showError(window_, text); }
    bool ignoreWarning(const QString& text) override { return warningIgnored(window_, text); }

private:
    QWidget* window_;
};

// Crouching sprites that are not the placeholders: picks, and after a
// project was saved or opened, the project's own copies of them too.
QStringList ownCrouchingSprites(const SkinInput& input)
{
    const SkinGrid placeholders = skinproject::defaultGrid();
    QStringList keys;
    for (auto it = input.grid.begin(); it != input.grid.end(); ++it)
        if (it->second != placeholders.value(it.key()).second)
            keys << it.key();
    return keys;
}

}  // namespace

void MainWindow::processSkin()
{
    const SkinInput input = skinInput();
    WindowCheckReporter reporter(this);
    if (!runOwnSpriteChecks(input, ownCrouchingSprites(input), reporter))
        return;

    const QString folder = Dialogs::current().getExistingDirectory(
        this, QStringLiteral("Select skin destination"), QString());
    if (folder.isEmpty()) {
        showError(this, QStringLiteral("Please provide a directory for the skin."));
        return;
    }
    const QString filePath = SkinPackager::destinationPath(folder, input.displayName);
    const QString refused = SkinPackager::destinationProblem(filePath);
    if (!refused.isEmpty()) {
        showError(this, refused);
        return;
    }

    // The old archive stays until the new one is complete; here it is only
    // made sure, with the work, that it can be replaced then.
    const bool replacing = QFileInfo(filePath).isFile();
    if (replacing
        && !warningIgnored(this, QStringLiteral("Destination skin already exists. Ignore to "
                                                "overwrite previous skin of same name.")))
        return;

    QString replaceProblem;
    SkinPackager::Result result;
    {
        // The questions are answered; the rest is waiting, with a progress
        // dialog when it takes a while. The cursor is back before any box
        // opens.
        WaitCursor wait;
        if (replacing)
            replaceProblem = SkinPackager::replaceProblem(filePath);
        if (replaceProblem.isEmpty())
            ProgressRun::run(this, QStringLiteral("Process Skin"), [&](WorkProgress& progress) {
                result = SkinPackager::package(input, filePath, SkinPackager::stagingPath,
                                               SkinPackager::scratchPath(), &progress);
            });
    }
    if (!replaceProblem.isEmpty()) {
        showError(this, QStringLiteral("Unable to remove old skin file. File is in use.\n")
                            + replaceProblem);
        return;
    }
    if (!result.ok) {
        showError(this, result.error);
        return;
    }
    showSuccess(this, QStringLiteral("Skin generated successfully at '%1'.").arg(filePath));
}

bool MainWindow::setPNGOffset(const QString& imgPath, qint32 xOffset, qint32 yOffset)
{
    QString error;
    return PngOffset::setInFile(imgPath, xOffset, yOffset, &error) == PngOffset::Result::Written;
}
