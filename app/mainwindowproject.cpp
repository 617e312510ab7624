// SPDX-License-Identifier: GPL-3.0-or-later
// The window's project commands: open and save a skin project, the recent
// projects, the question about unsaved changes and the title that shows the
// project file. The work on disk is done by project/.
#include "app/dialogs.h"
#include "app/filenamelabel.h"
#include "app/mainwindow.h"
#include "app/waitcursor.h"
#include "editor/anglerules.h"
#include "editor/framelist.h"
#include "project/archiveimport.h"
#include "project/projectfiles.h"
#include "skin/messagetext.h"
#include "skin/regularfile.h"
#include "skin/skinjson.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>
#include <QTemporaryDir>

namespace {

const QString projectFilter = QStringLiteral("Skin projects (*.json)");
const QString windowBaseAssets = QStringLiteral(".baseassets");
const QString recentKey = QStringLiteral("recentProjects");
constexpr int recentLimit = 8;

// Where the recent projects are kept; tests point QSettings elsewhere.
const QString settingsOrganization = QStringLiteral("Morvadel");
const QString settingsApplication = QStringLiteral("Morvadel");

QString bracketedNames(const QStringList& paths)
{
    QStringList lines;
    for (const QString& path : paths)
        lines << "[" + skinproject::fileNameOf(path) + "]";
    return lines.join('\n');
}

// Calls back after every mouse button or key let go anywhere in the
// program: by then the press that changed the project (a pick in the
// selector, a frame button) has run its handler.
class AfterUserInput : public QObject {
public:
    AfterUserInput(QObject* parent, std::function<void()> callback)
        : QObject(parent), callback_(std::move(callback))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease)
            callback_();
        return false;
    }

private:
    std::function<void()> callback_;
};

}  // namespace

void MainWindow::connectProjectCommands()
{
    // The form as built is the baseline, so a fresh window counts as unmodified until its input
    // differs from this snapshot.
    savedProject = skinInput();
    connect(openProjectAction, &QAction::triggered, this, [this] { openProject(); });
    connect(saveProjectAction, &QAction::triggered, this, [this] { saveProject(); });
    connect(saveProjectAsAction, &QAction::triggered, this, [this] { saveProjectAs(); });
    connect(openSkinArchiveAction, &QAction::triggered, this, [this] { openSkinArchive(); });
    // The menu is rebuilt each time it is about to open, so entries whose files have since
    // vanished drop out; the call below fills it once beforehand.
    connect(recentProjectsMenu, &QMenu::aboutToShow, this, &MainWindow::updateRecentProjectsMenu);
    updateRecentProjectsMenu();

    // The modified mark follows every change the user can make. Handlers
    // connected earlier have run by the time these do.
    const auto changed = [this] { updateModifiedMark(); };
    for (QLineEdit* field : findChildren<QLineEdit*>())
        connect(field, &QLineEdit::textChanged, this, changed);
    for (QPushButton* button : findChildren<QPushButton*>())
        connect(button, &QPushButton::pressed, this, changed);
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::stateChanged, this, changed);
    for (QButtonGroup* group : {buttongroup1, buttongroup2})
        connect(group, &QButtonGroup::idToggled, this, changed);
    // The filter is parented to the window, so it is deleted with it, and Qt then removes it from
    // the application.
    new AfterUserInput(this, changed);
}

// The whole project is compared by value with the snapshot from the last open or save, so changing
// a field and changing it back clears the mark again.
bool MainWindow::projectModified() const
{
    return skinInput() != savedProject;
}

void MainWindow::updateModifiedMark()
{
    // A skin never saved keeps the program's name until it is changed.
    const bool modified = projectModified();
    if (projectFilePath.isEmpty())
        setWindowTitle(modified ? QStringLiteral("Untitled[*] - Morvadel")
                                : QStringLiteral("Morvadel"));
    // With a file path set, the title is left empty and Qt builds it from the file's name;
    // setWindowModified only switches the [*] mark.
    setWindowModified(modified);
}

void MainWindow::showProjectFile(const QString& path)
{
    // The path is stored before updateModifiedMark runs, because that method reads it to decide
    // whether to set the untitled title. An empty path means an unsaved project.
    projectFilePath = path;
    setWindowFilePath(path);
    // A title of its own would hide the file's name.
    setWindowTitle(path.isEmpty() ? QStringLiteral("Morvadel") : QString());
    updateModifiedMark();
}

// Returns true when the caller may go on and replace or close the project. A failed or cancelled
// save returns false through saveProject, and so does closing the question.
bool MainWindow::settleUnsavedChanges()
{
    if (!projectModified())
        return true;
    switch (Dialogs::current().question(
        this, QStringLiteral("Morvadel"), QStringLiteral("Save changes to the skin project?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    case QMessageBox::Save: return saveProject();
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

void MainWindow::showSkinInput(const SkinInput& in)
{
    skinAuthorName->setText(in.authorName);
    skinDisplayName->setText(in.displayName);
    skinSpriteName->setText(in.spriteName);
    skinCrouchSpriteName->setText(in.crouchSpriteName);
    skinClassName->setText(in.className);
    skinMugshotSpriteName->setText(in.mugshotSpriteName);
    // An unknown gender word gives index -1, for which the group has no button, so no radio button
    // changes, but genderChoice still takes the word.
    const int gender = skinproject::genderWords().indexOf(in.genderWord);
    if (QAbstractButton* button = buttongroup1->button(gender))
        button->setChecked(true);
    genderChoice = in.genderWord;

    // The two arrays run in the same order as skinproject::soundCategories(); the loop pairs them
    // by index up to soundCategoryCount. An empty category shows its default text, and a filled
    // one shows each file name bracketed on its own line.
    QStringList* lists[] = {&skinLandTrueName, &skinHLandTrueName, &skinPainTrueName,
                            &skinCritTrueName, &skinDeathTrueName, &skinCritDieTrueName,
                            &skinJumpTrueName, &skinTauntTrueName};
    QLabel* labels[] = {skinLandName,  skinHLandName,   skinPainName, skinCritName,
                        skinDeathName, skinCritDieName, skinJumpName, skinTauntName};
    for (int i = 0; i < skinproject::soundCategoryCount; ++i) {
        *lists[i] = in.sounds[size_t(i)];
        labels[i]->setText(in.sounds[size_t(i)].isEmpty()
                               ? skinproject::soundCategories()[size_t(i)].defaultText
                               : bracketedNames(in.sounds[size_t(i)]));
    }
    skinMugshotTrueName = in.mugshotPath;
    skinMugshotName->setText(in.mugshotPath.isEmpty() ? QStringLiteral("[None]")
                                                      : bracketedNames({in.mugshotPath}));

    skinDictionary = in.grid;
    skinOffsets = in.offsets;
    showReference(in.referencePath);

    // The controls take their new state quietly; one refresh at the end
    // shows the first frame at the front view.
    {
        const QSignalBlocker frames(skinFrame);
        const QSignalBlocker angles(skinAngle);
        const QSignalBlocker one(skinRotations1);
        const QSignalBlocker five(skinRotations5);
        const QSignalBlocker eight(skinRotations8);
        const QSignalBlocker invert(skinInvert);
        // The frame slider starts at the first frame. The angle range follows that frame's kind,
        // or the rotation mode when there are no frames.
        skinFrameButton = in.frames;
        skinFrame->setRange(0, framelist::sliderMaximumFor(skinFrameButton.size()));
        skinFrame->setValue(0);
        skinRotationChoice = in.rotationMode;
        skinFrameKinds = in.frameKinds;
        buttongroup2->button(in.rotationMode)->setChecked(true);
        skinInvert->setChecked(in.invert);
        const int kind = in.frames.isEmpty() ? in.rotationMode : in.kindOf(in.frames.first());
        const anglerules::Range range = anglerules::angleRange(kind, in.invert);
        skinAngle->setRange(range.minimum, range.maximum);
        // 360 degrees on the inverted half shows the same front view as 0.
        skinAngle->setValue(kind == 5 && in.invert ? range.maximum : range.minimum);
    }
    // The blockers are gone by now, so these refresh calls run their normal updates once, with all
    // the new values in place.
    updateSkinFrameButtons();
    skinFrameToAdd->clear();
    skinFrameToAdd->setPlaceholderText(framelist::nextFreeFrameCharacter(skinFrameButton));
    skinFrameChanged();

    // The selector belongs to the sheet of the project before.
    discardSelector();
}

void MainWindow::openProject()
{
    // The unsaved-changes question comes before the file dialog, so cancelling it leaves the
    // current project untouched. An empty path means the dialog was cancelled.
    if (!settleUnsavedChanges())
        return;
    const QString path = Dialogs::current().getOpenFileName(this, QStringLiteral("Open Project"),
                                                            QString(), projectFilter);
    if (!path.isEmpty())
        openProjectFile(path);
}

bool MainWindow::openProjectFile(const QString& path)
{
    // The path is made absolute so that saveProjectTo and the recent list compare it with
    // projectFilePath as the same string.
    const QString file = QFileInfo(path).absoluteFilePath();
    skinjson::Reading reading;
    QByteArray stamp;
    {
        WaitCursor wait;
        QFile json(file);
        QString reason;
        // Tested first: a FIFO would hold the open for good.
        if (!regularfile::check(file, &reason)) {
            reading.error = reason;
        } else if (!json.open(QIODevice::ReadOnly)) {
            reading.error = json.errorString();
        } else {
            const QByteArray bytes = json.readAll();
            reading = skinjson::read(bytes, QFileInfo(file).absolutePath(), windowBaseAssets);
            // The stamp is taken from the very bytes that were read; saveProjectTo compares it
            // with the file on disk to spot saves made elsewhere.
            stamp = ProjectFiles::stampOf(bytes);
        }
        // savedProject is set before startHistory, which calls updateModifiedMark, so the opened
        // project shows as unmodified. Resetting projectScratch drops this window's hold on an
        // opened archive's folder.
        if (reading.ok) {
            showSkinInput(reading.input);
            savedProject = reading.input;
            projectFileStamp = stamp;
            projectScratch.reset();
            showProjectFile(file);
            startHistory();
            rememberRecentProject(file);
        }
    }
    // The error box opens after the wait cursor's scope has ended. On failure the window keeps the
    // project it had.
    if (!reading.ok) {
        showError(this, QStringLiteral("Cannot open the project %1: %2")
                            .arg(messagetext::quoted(file), reading.error));
        return false;
    }
    // The project opens all the same; "Process Skin" stops at the first of
    // these as it would for any missing file.
    QStringList missing;
    for (const skinjson::PathPlace& given : reading.paths)
        if (!QFileInfo(given.path).isFile())
            missing << messagetext::quoted(given.path);
    // The same file may be named in several places of the project, and it is listed once.
    missing.removeDuplicates();
    if (!missing.isEmpty())
        Dialogs::current().warning(this, QStringLiteral("Warning!"),
                                   QStringLiteral("The project names files that are missing:\n")
                                       + missing.join('\n'),
                                   QMessageBox::Ok);
    return true;
}

bool MainWindow::saveProject()
{
    // An untitled project has no file to write to, so it goes through the Save As dialog.
    if (projectFilePath.isEmpty())
        return saveProjectAs();
    return saveProjectTo(projectFilePath);
}

bool MainWindow::saveProjectAsNew()
{
    // Reached when the user answers No to the question about a file changed elsewhere; no name is
    // suggested here.
    QString path = Dialogs::current().getSaveFileName(this, QStringLiteral("Save Project As"),
                                                      QString(), projectFilter);
    if (path.isEmpty())
        return false;
    // Only a missing suffix gets one: "skin" becomes "skin.json", while "skin.txt" stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".json");
    // The same file again would be the overwrite the user declined.
    if (QFileInfo(path).absoluteFilePath() == projectFilePath) {
        showError(this, QStringLiteral("Please choose another file than %1 for the new project.")
                            .arg(messagetext::quoted(projectFilePath)));
        return false;
    }
    return saveProjectTo(path);
}

bool MainWindow::saveProjectAs()
{
    QString suggested = projectFilePath;
    // An untitled project suggests its display name with spaces removed and in lower case: "My
    // Skin" gives "myskin.json". A blank display name suggests nothing.
    if (suggested.isEmpty() && !skinDisplayName->text().trimmed().isEmpty())
        suggested = skinDisplayName->text().remove(' ').toLower() + QStringLiteral(".json");
    QString path = Dialogs::current().getSaveFileName(this, QStringLiteral("Save Project As"),
                                                      suggested, projectFilter);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".json");
    return saveProjectTo(path);
}

bool MainWindow::saveProjectTo(const QString& path)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    // Another window or program may have saved the project since: its file
    // then names copies this window knows nothing of.
    if (file == projectFilePath) {
        const QByteArray onDisk = ProjectFiles::stampOnDisk(file);
        // An empty stamp on disk skips the question. Cancel is the default, so pressing Enter
        // writes nothing.
        if (!onDisk.isEmpty() && onDisk != projectFileStamp) {
            switch (Dialogs::current().question(
                this, QStringLiteral("Morvadel"),
                QStringLiteral("%1 was changed by another program since this window opened or "
                               "saved it.\nOverwrite it with this window's project? No saves "
                               "this window's project as a new project instead.")
                    .arg(messagetext::quoted(file)),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
            case QMessageBox::Yes: break;
            case QMessageBox::No: return saveProjectAsNew();
            default: return false;
            }
        }
    }
    // The project owns what would otherwise vanish: picks in the scratch
    // folder, an opened archive's files, and, saved under a new name, the
    // files of the project it was.
    QStringList owned{QDir(QStringLiteral(".tempassets")).absolutePath()};
    // The archive's temporary folder is owned only while the project came from an archive and has
    // not yet been saved.
    if (projectScratch)
        owned << projectScratch->path();
    // When the old and new files share a files folder, that folder is the target itself and is not
    // passed as something to take over.
    if (!projectFilePath.isEmpty()
        && ProjectFiles::filesFolder(projectFilePath) != ProjectFiles::filesFolder(file))
        owned << ProjectFiles::filesFolder(projectFilePath);

    ProjectFiles::Saved saved;
    {
        WaitCursor wait;
        saved = ProjectFiles::save(skinInput(), file, windowBaseAssets, owned);
    }
    if (!saved.ok) {
        showError(this, saved.error);
        return false;
    }
    // Same files, new places: nothing on screen changes.
    skinDictionary = saved.input.grid;
    skinMugshotTrueName = saved.input.mugshotPath;
    QStringList* lists[] = {&skinLandTrueName, &skinHLandTrueName, &skinPainTrueName,
                            &skinCritTrueName, &skinDeathTrueName, &skinCritDieTrueName,
                            &skinJumpTrueName, &skinTauntTrueName};
    for (int i = 0; i < skinproject::soundCategoryCount; ++i)
        *lists[i] = saved.input.sounds[size_t(i)];
    // The snapshot is taken after the moved paths are back in the members, so the project counts
    // as unmodified with its new paths.
    savedProject = skinInput();
    projectFileStamp = saved.stamp;
    // historySaved runs before projectScratch is reset, so an archive's folder is handed over to
    // the history first.
    historySaved();
    projectScratch.reset();
    showProjectFile(file);
    rememberRecentProject(file);
    return true;
}

// An entry is moved to the front, not added twice; matching is by exact string. For example,
// remembering b in [a, b, c] gives [b, a, c], and a ninth project pushes out the oldest.
void MainWindow::rememberRecentProject(const QString& path)
{
    QSettings store(settingsOrganization, settingsApplication);
    QStringList recent = store.value(recentKey).toStringList();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > recentLimit)
        recent.removeLast();
    store.setValue(recentKey, recent);
}

void MainWindow::updateRecentProjectsMenu()
{
    QSettings store(settingsOrganization, settingsApplication);
    QStringList recent;
    // Files that no longer exist are dropped, and the settings are written back only when
    // something was dropped.
    for (const QString& path : store.value(recentKey).toStringList())
        if (QFileInfo(path).isFile())
            recent << path;
    if (recent != store.value(recentKey).toStringList())
        store.setValue(recentKey, recent);

    recentProjectsMenu->clear();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent.at(i);
        // The number gives the entry its keyboard mnemonic, and each & in the path is doubled so
        // that it shows as a plain character.
        QAction* action = recentProjectsMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
            QDir::toNativeSeparators(path).replace('&', QStringLiteral("&&"))));
        action->setData(path);
        // The path is captured by value, so each entry opens its own file even after the list
        // changes. The unsaved-changes question comes first.
        connect(action, &QAction::triggered, this, [this, path] {
            if (settleUnsavedChanges())
                openProjectFile(path);
        });
    }
    if (recent.isEmpty())
        recentProjectsMenu->addAction(QStringLiteral("No Recent Projects"))->setEnabled(false);
}

void MainWindow::openSkinArchive()
{
    if (!settleUnsavedChanges())
        return;
    const QString path =
        Dialogs::current().getOpenFileName(this, QStringLiteral("Open Skin Archive"), QString(),
                                           QStringLiteral("Skin archives (*.pk3 *.zip)"));
    if (!path.isEmpty())
        openSkinArchiveFile(path);
}

bool MainWindow::openSkinArchiveFile(const QString& path)
{
    // The archive's files live here until the project is saved.
    QSharedPointer<QTemporaryDir> scratch(
        new QTemporaryDir(QDir::temp().filePath(QStringLiteral("morvadel-archive-XXXXXX"))));
    if (!scratch->isValid()) {
        showError(this, messagetext::cannotCreateFolder(scratch->path(), scratch->errorString()));
        return false;
    }
    ArchiveImport::Result result;
    {
        WaitCursor wait;
        // The archive's files are unpacked into the temporary folder, and the input that comes
        // back names them there.
        result = ArchiveImport::open(path, scratch->path());
        if (result.ok) {
            showSkinInput(result.input);
            // A new project, not yet saved: the archive is what it was
            // opened from, so closing it as it is asks nothing.
            savedProject = result.input;
            projectScratch = scratch;
            // An empty path marks the project as untitled, so the next save asks for a file.
            showProjectFile(QString());
            startHistory();
        }
    }
    if (!result.ok) {
        showError(this, result.error);
        return false;
    }
    // Parts left out do not stop the opening; they are listed once the project is shown.
    if (!result.leftOut.isEmpty())
        Dialogs::current().warning(
            this, QStringLiteral("Warning!"),
            QStringLiteral("The project cannot hold these parts of %1; they are left out:\n")
                    .arg(messagetext::quoted(path))
                + result.leftOut.join('\n'),
            QMessageBox::Ok);
    return true;
}
