// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/frameoffsets.h"
#include "editor/offsetpreview.h"
#include "editor/relativechange.h"
#include "editor/steprecorder.h"
#include "skin/skininput.h"
#include "slicer/box.h"

#include <QElapsedTimer>
#include <QHash>

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QAction;
class QMenu;
class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QEvent;
class QSpinBox;
class QTimer;
class QToolButton;
class QWidget;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMargins;
class QMouseEvent;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QVBoxLayout;
class SpritesheetWindow;
class QTemporaryDir;
class QUndoStack;

// The one window of the program. It holds the skin project as plain members
// beside its widgets; each operation reads the widgets, asks the rules in
// app/, editor/, slicer/ or packager/ and shows the result.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    void processSkin();
    void addSkinFrameButton();
    void removeSkinFrameButton();
    void skinFrameChanged();
    void updateFrame(QPushButton* button);
    void updateSkinFrameButtons();
    void updateInvert(int state);
    void updateRotations(QAbstractButton* b);
    void updateGender(QAbstractButton* b);
    void updateCrouch();
    void updateAngle(int unused);
    // A frame's own rotation kind (1, 5 or 8), or 0: the skin's mode again.
    void setFrameKind(const QString& frame, int kind);
    // The choices of setFrameKind for `frame`, the current one checked.
    void fillFrameKindMenu(QMenu* menu, const QString& frame);
    int currentFrameKind() const;
    void addMugshotSpriteDialog(QLabel* label, const QString& defaultText);
    void addSoundsDialog(const QString& sounds, QLabel* label, QStringList& reference,
                         const QString& defaultText);
    void addSpritesheetDialog();
    void processSpritesheet();
    void windowGetPixel(QMouseEvent* event);
    // The lumps each box of the sheet shown fills, by box index.
    QMap<int, QStringList> pickMarks() const;
    static bool setPNGOffset(const QString& imgPath, qint32 xOffset, qint32 yOffset);

    // The form and the project as "Process Skin" reads them.
    SkinInput skinInput() const;

    // Offsets, onion skin, animation and fast fill. refreshOffsetsView()
    // shows skinOffsets anew (after skinOffsets or the grid changed from
    // outside, e.g. a project was opened); every edit goes into skinOffsets.
    void refreshOffsetsView();
    void updateOffsetsShown(int state);
    void offsetFieldEdited();
    void nudgeOffsets(int dx, int dy);
    void resetOffsets();
    void copyOffsets();
    void pasteOffsets(int axes);  // OffsetEdits::Axes as an integer
    void applyOffsetsToAngles();
    void applyOffsetsToFrames();
    void playAnimation();  // "Play" and "Stop"
    void animationTick();
    // After a sprite pick into the current slot: the new image starts
    // without set offsets, and fast fill moves on.
    void spritePicked();
    // "Align to Anchors": predicts the offsets of every sprite that is no
    // anchor. placePickedSprite() places the sprite just picked into the
    // current slot, when "Align new picks" is on and its rotation has an
    // anchor.
    void alignToAnchors();
    void placePickedSprite();
    // The panel of further aids: presets on the current sprite, its frame's
    // angles or the frames of the range; frame copies; the reference
    // picture (empty path: none).
    void applyOffsetPreset();
    void copyFrameOffsets();
    void pasteFrameOffsets();
    void chooseReferencePicture();
    void setReferencePicture(const QString& path);
    // The same without reading the picture, as a project names it.
    void showReference(const QString& path);
    // "Import Sprites…" and files dropped on the window.
    void importSpritesDialog();
    void importSprites(const QStringList& paths);
    // "Check Skin Archive…": picks an archive and shows what the game would
    // find in it.
    void checkSkinArchive();
    // The "File" menu's project commands. The ones that ask first return
    // false when the user cancelled or the command failed.
    void openProject();
    bool openProjectFile(const QString& path);
    bool saveProject();
    bool saveProjectAs();
    // Save As for a project whose file another program changed: never that file.
    bool saveProjectAsNew();
    bool saveProjectTo(const QString& path);
    void openSkinArchive();
    bool openSkinArchiveFile(const QString& path);
    // Shows a whole project in the form, the frame list and the preview.
    void showSkinInput(const SkinInput& input);
    // Changes since the project was last saved or opened.
    bool projectModified() const;
    // Asks whether to save unsaved changes; false: the user cancelled.
    bool settleUnsavedChanges();
    void updateRecentProjectsMenu();
    // "New Project": the start values, after the unsaved-changes question.
    void newProject();

    // The undo history. Every change of skinInput() the user makes becomes
    // a step, named by the command noted before it. A command that changes
    // the project in several moves brackets them (beginStep/endStep), so
    // that they make one step.
    void beginStep(const QString& name);
    void endStep();
    // Keeps a step if skinInput() changed since the last one.
    void recordStep();
    // A new project is shown (opened, New): the history starts empty.
    void startHistory();
    // The project was saved: the history's clean state is here now.
    void historySaved();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static QPixmap readPreviewImage(const QString& path);
    void showPreviewImage();
    QSize previewSize() const;
    void previewResized();
    // The window's size on the screen for decorations `frame`: the layout's
    // own size where it fits, else all the room there is; and, if asked, the
    // layout's minimum within that room as the window's minimum (taken with
    // the offsets panel folded, which then never adds to it).
    QSize fitToScreen(const QMargins& frame, bool setMinimum);
    void buildAttributesColumn();
    void buildFrameRows();
    void buildPreviewRows();
    void buildSpritesheetRow();
    // Hides the selector window, if any, and deletes it once control is
    // back in the event loop.
    void discardSelector();
    void buildFileMenu();
    void buildOffsetRows();
    void buildAlignRows();
    void buildSpriteMenu();
    void buildToolsPanel();
    QStringList toolFrames() const;
    // The preview's extra layers under the sprite: the reference picture,
    // and the onion frames on both sides when chosen (then true: they
    // replace the single onion frame).
    bool addToolLayers(const GridSlot& slot, bool mirrored);
    qreal onionOpacity() const;
    // The angle digit an onion frame chosen by name is shown at.
    QString onionAngleDigit(const GridSlot& slot) const;
    void connectImportCommands();
    bool offsetsPreviewEvent(QEvent* event);
    bool windowDropEvent(QEvent* event);
    void connectCheckCommands();
    void connectProjectCommands();
    void updateModifiedMark();
    void showProjectFile(const QString& path);
    void rememberRecentProject(const QString& path);
    // The "Edit" and "Help" menus, the undo history and the keys.
    void buildEditAndHelpMenus();
    void buildEditMenu();
    void buildHelpMenu();
    void connectUndoCommands();
    void connectKeys();
    // Shows a project of the history: as an opened one is, but the frame,
    // angle and selector stay where they were where the project allows.
    void showSkinStep(const SkinInput& input);
    void showKeyboardShortcuts();
    void showAbout();

public:
    // Frame of the window.
    QGridLayout* layout = nullptr;
    QWidget* widget = nullptr;
    QScrollArea* scrollArea = nullptr;  // holds `widget`; scrolls on small screens
    QVBoxLayout* skinAttributesLayout = nullptr;
    QPushButton* processSkinButton = nullptr;
    QVBoxLayout* skinRotator = nullptr;
    QHBoxLayout* spritesheetLayout = nullptr;

    // The skin project.
    QList<Box> boundingBoxes;
    QHash<QString, int> skinPickedBoxes;  // a picture cut from the sheet -> its box
    QPointer<SpritesheetWindow> w;
    QPixmap spritesheet;
    const QStringList baseSounds = skinproject::baseSounds();
    QStringList skinLandTrueName;
    QStringList skinHLandTrueName;
    QStringList skinPainTrueName;
    QStringList skinCritTrueName;
    QStringList skinDeathTrueName;
    QStringList skinCritDieTrueName;
    QStringList skinJumpTrueName;
    QStringList skinTauntTrueName;
    QString skinMugshotTrueName;
    QString genderChoice;
    SkinGrid skinDictionary;
    SkinOffsets skinOffsets;
    QString skinFrameName;
    QStringList skinFrameButton;
    QPixmap skinImgTrue;
    int skinRotationChoice = skinproject::defaultRotationMode;
    QMap<QString, int> skinFrameKinds;  // frames of a rotation kind of their own
    QString spritesheetNameTrue;

    // Attributes column.
    QHBoxLayout* skinAuthorLayout = nullptr;
    QLabel* skinAuthorNameLabel = nullptr;
    QLineEdit* skinAuthorName = nullptr;
    QHBoxLayout* skinDisplayLayout = nullptr;
    QLabel* skinDisplayNameLabel = nullptr;
    QLineEdit* skinDisplayName = nullptr;
    QHBoxLayout* skinSpriteLayout = nullptr;
    QLabel* skinSpriteNameLabel = nullptr;
    QLineEdit* skinSpriteName = nullptr;
    QHBoxLayout* skinCrouchSpriteLayout = nullptr;
    QLabel* skinCrouchSpriteNameLabel = nullptr;
    QLineEdit* skinCrouchSpriteName = nullptr;
    QHBoxLayout* skinClassLayout = nullptr;
    QLabel* skinClassLabel = nullptr;
    QLineEdit* skinClassName = nullptr;

    QHBoxLayout* skinLandLayout = nullptr;
    QLabel* skinLandLabel = nullptr;
    QLabel* skinLandName = nullptr;
    QPushButton* skinLandButton = nullptr;
    QHBoxLayout* skinHLandLayout = nullptr;
    QLabel* skinHLandLabel = nullptr;
    QLabel* skinHLandName = nullptr;
    QPushButton* skinHLandButton = nullptr;
    QHBoxLayout* skinPainLayout = nullptr;
    QLabel* skinPainLabel = nullptr;
    QLabel* skinPainName = nullptr;
    QPushButton* skinPainButton = nullptr;
    QHBoxLayout* skinCritLayout = nullptr;
    QLabel* skinCritLabel = nullptr;
    QLabel* skinCritName = nullptr;
    QPushButton* skinCritButton = nullptr;
    QHBoxLayout* skinDeathLayout = nullptr;
    QLabel* skinDeathLabel = nullptr;
    QLabel* skinDeathName = nullptr;
    QPushButton* skinDeathButton = nullptr;
    QHBoxLayout* skinCritDieLayout = nullptr;
    QLabel* skinCritDieLabel = nullptr;
    QLabel* skinCritDieName = nullptr;
    QPushButton* skinCritDieButton = nullptr;
    QHBoxLayout* skinJumpLayout = nullptr;
    QLabel* skinJumpLabel = nullptr;
    QLabel* skinJumpName = nullptr;
    QPushButton* skinJumpButton = nullptr;
    QHBoxLayout* skinTauntLayout = nullptr;
    QLabel* skinTauntLabel = nullptr;
    QLabel* skinTauntName = nullptr;
    QPushButton* skinTauntButton = nullptr;

    QHBoxLayout* skinMugshotSpriteLayout = nullptr;
    QLabel* skinMugshotSpriteLabel = nullptr;
    QLineEdit* skinMugshotSpriteName = nullptr;
    QHBoxLayout* skinMugshotLayout = nullptr;
    QLabel* skinMugshotLabel = nullptr;
    QLabel* skinMugshotName = nullptr;
    QPushButton* skinMugshotButton = nullptr;
    QHBoxLayout* genderLayout = nullptr;
    QLabel* genderLabel = nullptr;
    QRadioButton* genderMale = nullptr;
    QRadioButton* genderFemale = nullptr;
    QRadioButton* genderOther = nullptr;
    QButtonGroup* buttongroup1 = nullptr;

    // Frame list.
    QLabel* skinFrameLabel = nullptr;
    QSlider* skinFrame = nullptr;
    QGridLayout* skinFrameButtons = nullptr;
    QList<QPushButton*> skinFrameButtonList;
    QHBoxLayout* skinFrameAdders = nullptr;
    QPushButton* skinFrameAddButton = nullptr;
    QLineEdit* skinFrameToAdd = nullptr;
    QPushButton* skinFrameRemoveButton = nullptr;

    // Angle, rotation mode and preview.
    QHBoxLayout* skinCrouchingLayout = nullptr;
    QLabel* skinCrouchingLabel = nullptr;
    QCheckBox* skinCrouchingShown = nullptr;
    QLabel* skinImg = nullptr;
    QLabel* skinAngleLabel = nullptr;
    QLabel* skinLumpLabel = nullptr;  // rotation and lump name of the slot shown
    QSlider* skinAngle = nullptr;
    QHBoxLayout* skinRotationsLayout = nullptr;
    QLabel* skinRotationsLabel = nullptr;
    QRadioButton* skinRotations1 = nullptr;
    QRadioButton* skinRotations5 = nullptr;
    QRadioButton* skinRotations8 = nullptr;
    QButtonGroup* buttongroup2 = nullptr;
    QHBoxLayout* skinInvertLayout = nullptr;
    QLabel* skinInvertLabel = nullptr;
    QCheckBox* skinInvert = nullptr;

    // The "File" menu: projects, archives and sprite files.
    QMenu* fileMenu = nullptr;
    QAction* openProjectAction = nullptr;
    QAction* saveProjectAction = nullptr;
    QAction* saveProjectAsAction = nullptr;
    QAction* openSkinArchiveAction = nullptr;
    QAction* importSpritesAction = nullptr;
    QAction* checkSkinArchiveAction = nullptr;
    QMenu* recentProjectsMenu = nullptr;
    QAction* quitAction = nullptr;
    QAction* newProjectAction = nullptr;

    // The "Edit" menu, the undo history and the keys of the editor.
    QMenu* editMenu = nullptr;
    QUndoStack* undoStack = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    StepRecorder stepRecorder;
    bool showingStep = false;
    QAction* nextFrameAction = nullptr;
    QAction* previousFrameAction = nullptr;
    QAction* nextAngleAction = nullptr;
    QAction* previousAngleAction = nullptr;
    QAction* playAction = nullptr;
    QAction* copyOffsetsAction = nullptr;
    QAction* pasteOffsetsAction = nullptr;
    QAction* processSkinAction = nullptr;
    QAction* openSpritesheetAction = nullptr;
    // The "Help" menu.
    QMenu* helpMenu = nullptr;
    QAction* keyboardShortcutsAction = nullptr;
    QAction* aboutAction = nullptr;
    QPointer<QWidget> keyboardShortcutsWindow;

    // The project file: empty until saved or opened; the project as it was
    // then; an opened archive's files until the project is saved.
    QString projectFilePath;
    SkinInput savedProject;
    QSharedPointer<QTemporaryDir> projectScratch;
    // What the project file held when this window read or wrote it last.
    QByteArray projectFileStamp;
    // The start values, for "New Project"; archives' files a step of the
    // history may still name, kept until the window closes.
    SkinInput startProject;
    QList<QSharedPointer<QTemporaryDir>> historyScratch;

    // Spritesheet row.
    QLabel* spritesheetLabel = nullptr;
    QPushButton* spritesheetButton = nullptr;
    QPushButton* spritesheetButton2 = nullptr;

    // Offsets, onion skin, animation and fast fill, below the invert row:
    // one row of switches, and a panel that opens with its toggle.
    QHBoxLayout* skinOffsetsLayout = nullptr;
    QToolButton* skinOffsetsToggle = nullptr;
    QCheckBox* skinOffsetsShown = nullptr;
    QCheckBox* skinAdvanceAfterPick = nullptr;
    QWidget* skinOffsetsPanel = nullptr;
    QSpinBox* skinOffsetX = nullptr;
    QSpinBox* skinOffsetY = nullptr;
    QLabel* skinOffsetSource = nullptr;
    QPushButton* skinOffsetReset = nullptr;
    QPushButton* skinOffsetCopy = nullptr;
    QPushButton* skinOffsetPaste = nullptr;
    QPushButton* skinOffsetPasteX = nullptr;
    QPushButton* skinOffsetPasteY = nullptr;
    QPushButton* skinApplyAngles = nullptr;
    QPushButton* skinApplyFrames = nullptr;
    QRadioButton* skinApplyAbsolute = nullptr;
    QRadioButton* skinApplyRelative = nullptr;
    QLabel* skinOffsetChange = nullptr;
    QComboBox* skinApplyFrom = nullptr;  // the frames "Apply to All Frames" reaches
    QComboBox* skinApplyTo = nullptr;
    QCheckBox* skinApplyOtherKinds = nullptr;  // also frames of another rotation kind
    QCheckBox* skinOnionShown = nullptr;
    QComboBox* skinOnionFrame = nullptr;  // "Previous Frame", then the frame list
    QCheckBox* skinMirrorShown = nullptr;
    QPushButton* skinPlayButton = nullptr;
    QSpinBox* skinPlayTics = nullptr;
    QComboBox* skinPlayFrom = nullptr;
    QComboBox* skinPlayTo = nullptr;
    QTimer* skinPlayTimer = nullptr;

    // What the preview draws with offsets shown, and the edit in progress.
    QList<PreviewLayer> skinOffsetLayers;
    int skinOffsetScale = 8;
    std::optional<SpriteOffset> skinOffsetClipboard;
    RelativeChange skinOffsetChangeMade;  // what "Relative" applies
    bool skinOffsetDragging = false;
    QPoint skinOffsetDragFrom;
    SpriteOffset skinOffsetDragStart;
    // The animation: its frames at the current angle and posture, the
    // clock it keeps pace by, and the position shown.
    QList<PreviewLayer> skinPlayLayers;
    QElapsedTimer skinPlayClock;
    int skinPlayShown = -1;

    // "Align to Anchors", in the offsets panel and the "Sprite" menu, and
    // the offsets it predicted that nobody changed since (by slot, "A10").
    QPushButton* skinAlignButton = nullptr;
    QCheckBox* skinAlignNewPicks = nullptr;
    QLabel* skinAlignStatus = nullptr;
    QMenu* spriteMenu = nullptr;
    QAction* alignAnchorsAction = nullptr;
    QMenu* frameKindMenu = nullptr;  // the current frame's rotations, in the Sprite menu
    QMap<QString, SpriteOffset> skinAlignPredicted;

    // The panel of further aids, opened by "More Tools".
    QToolButton* skinToolsToggle = nullptr;
    QWidget* skinToolsPanel = nullptr;
    QComboBox* skinRangeFrom = nullptr;
    QComboBox* skinRangeTo = nullptr;
    QComboBox* skinPresetKind = nullptr;    // OffsetPreset::Kind order
    QComboBox* skinPresetTarget = nullptr;  // this sprite, all angles, the frames
    QPushButton* skinPresetApply = nullptr;
    QPushButton* skinFrameCopy = nullptr;
    QPushButton* skinFramePaste = nullptr;
    QComboBox* skinFramePasteTarget = nullptr;  // this frame, the frames
    FrameOffsets::Copied skinFrameClipboard;
    QCheckBox* skinOnionBothSides = nullptr;
    QSpinBox* skinOnionCount = nullptr;
    QSlider* skinOnionOpacity = nullptr;  // percent
    QComboBox* skinOnionAngle = nullptr;  // "Same Angle", then the eight angles
    QPushButton* skinReferenceButton = nullptr;
    QPushButton* skinReferenceRemove = nullptr;
    QLabel* skinReferenceName = nullptr;
    QString skinReferencePath;
};
