// SPDX-License-Identifier: GPL-3.0-or-later
// The attributes column of the main window: text fields, sound rows, the
// mugshot row and the gender choice.

#include "app/dialogs.h"
#include "app/filenamelabel.h"
#include "app/mainwindow.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Builds one validated text field. A maxLength of 0, which the author and class rows pass, skips
// setMaxLength and leaves QLineEdit's own limit in place.
QLineEdit* textField(int maxLength, const QString& placeholder, const QString& text = QString())
{
    auto* field = new QLineEdit;
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    // A tab or another control character pasted in would be saved into a
    // project that no longer opens.
    static const QRegularExpression noControlCharacters(
        QStringLiteral("[^\\x{0}-\\x{1f}\\x{7f}]*"));
    // The validator wants the whole text to match, so one character from U+0000 to U+001F or
    // U+007F anywhere in a typed or pasted string rejects that edit. It is parented to the field
    // and goes with it.
    field->setValidator(new QRegularExpressionValidator(noControlCharacters, field));
    field->setPlaceholderText(placeholder);
    field->setText(text);
    return field;
}

// Turns a list of paths into one bracketed file name per line, as skinproject::fileNameOf gives
// it. Two paths give two lines joined by a newline. An empty list gives an empty string; the
// callers show their default text instead in that case.
QString bracketedNames(const QStringList& paths)
{
    QStringList lines;
    for (const QString& path : paths)
        lines << "[" + skinproject::fileNameOf(path) + "]";
    return lines.join('\n');
}

}  // namespace

void MainWindow::buildAttributesColumn()
{
    skinAttributesLayout = new QVBoxLayout;

    // Each member is a reference to the window's own pointer, so the loop below assigns the
    // window's fields through the row. The array stays const while the pointers it names change.
    struct TextRow {
        QHBoxLayout*& layout;
        QLabel*& label;
        QLineEdit*& field;
        const char* caption;
        int maxLength;
        const char* placeholder;
        QString text;
    };
    // clang-format off
    const TextRow textRows[] = {
        {skinAuthorLayout, skinAuthorNameLabel, skinAuthorName, "Author Name:", 0, "Grimblewick", {}},
        {skinDisplayLayout, skinDisplayNameLabel, skinDisplayName, "*Skin Display Name:", 16, "Blues", {}},
        {skinSpriteLayout, skinSpriteNameLabel, skinSpriteName, "*Sprite Name:", 4, "BLS7", {}},
        {skinCrouchSpriteLayout, skinCrouchSpriteNameLabel, skinCrouchSpriteName,
         "Crouching Sprite Name:", 4, "BLSC", {}},
        {skinClassLayout, skinClassLabel, skinClassName, "*Class:", 0, "Megaman",
         skinproject::defaultClassName},
    };
    // clang-format on
    for (const TextRow& row : textRows) {
        // Assigning through the references here fills the named member. After the loop every text
        // row's layout, label and field is set, so later code such as the accessible names and the
        // Tab order can use them.
        row.layout = new QHBoxLayout;
        row.label = new QLabel(QString::fromLatin1(row.caption));
        row.field = textField(row.maxLength, QString::fromLatin1(row.placeholder), row.text);
        row.layout->addWidget(row.label);
        row.layout->addWidget(row.field);
        skinAttributesLayout->addLayout(row.layout);
    }

    // Like TextRow, but list refers to the window's QStringList that keeps the full paths a sound
    // row has picked.
    struct SoundRow {
        QHBoxLayout*& layout;
        QLabel*& label;
        QLabel*& names;
        QPushButton*& button;
        QStringList& list;
    };
    // clang-format off
    const SoundRow soundRows[skinproject::soundCategoryCount] = {
        {skinLandLayout, skinLandLabel, skinLandName, skinLandButton, skinLandTrueName},
        {skinHLandLayout, skinHLandLabel, skinHLandName, skinHLandButton, skinHLandTrueName},
        {skinPainLayout, skinPainLabel, skinPainName, skinPainButton, skinPainTrueName},
        {skinCritLayout, skinCritLabel, skinCritName, skinCritButton, skinCritTrueName},
        {skinDeathLayout, skinDeathLabel, skinDeathName, skinDeathButton, skinDeathTrueName},
        {skinCritDieLayout, skinCritDieLabel, skinCritDieName, skinCritDieButton, skinCritDieTrueName},
        {skinJumpLayout, skinJumpLabel, skinJumpName, skinJumpButton, skinJumpTrueName},
        {skinTauntLayout, skinTauntLabel, skinTauntName, skinTauntButton, skinTauntTrueName},
    };
    // clang-format on
    for (int i = 0; i < skinproject::soundCategoryCount; ++i) {
        // Rows and categories are paired by index only. The order of soundRows has to follow the
        // order of skinproject::soundCategories(), or a button would fill another row's label and
        // list.
        const SoundRow& row = soundRows[i];
        const skinproject::SoundCategory& category = skinproject::soundCategories()[i];
        // A rebuild starts each row with no sounds, matching the default text its label gets
        // below.
        row.list.clear();
        row.layout = new QHBoxLayout;
        row.label = new QLabel(category.caption);
        row.names = newFileNameLabel(category.defaultText);
        row.button = new QPushButton(QStringLiteral("Add Sound(s)"));
        // The lambda captures copies of the label pointer and the list's address, not the row. The
        // row is a stack struct that ends with this function, while both pointers lead to members
        // that live as long as the window.
        QLabel* names = row.names;
        QStringList* list = &row.list;
        connect(row.button, &QPushButton::pressed, this, [this, category, names, list] {
            // The category is captured by value, so its word and default text are still there when
            // the button is pressed.
            addSoundsDialog(category.word, names, *list, category.defaultText);
        });
        row.layout->addWidget(row.label);
        row.layout->addWidget(row.names);
        row.layout->addWidget(row.button);
        skinAttributesLayout->addLayout(row.layout);
    }

    skinMugshotSpriteLayout = new QHBoxLayout;
    skinMugshotSpriteLabel = new QLabel(QStringLiteral("Mugshot Sprite Name:"));
    skinMugshotSpriteName = textField(3, QStringLiteral("FCE"));
    skinMugshotSpriteLayout->addWidget(skinMugshotSpriteLabel);
    skinMugshotSpriteLayout->addWidget(skinMugshotSpriteName);
    skinAttributesLayout->addLayout(skinMugshotSpriteLayout);

    // Starts with no mugshot file, matching the "[None]" label below.
    skinMugshotTrueName.clear();
    skinMugshotLayout = new QHBoxLayout;
    skinMugshotLabel = new QLabel(QStringLiteral("Mugshot Sprite:"));
    skinMugshotName = newFileNameLabel(QStringLiteral("[None]"));
    skinMugshotButton = new QPushButton(QStringLiteral("Add Sprite"));
    connect(skinMugshotButton, &QPushButton::pressed, this,
            [this] { addMugshotSpriteDialog(skinMugshotName, QStringLiteral("[None]")); });
    skinMugshotLayout->addWidget(skinMugshotLabel);
    skinMugshotLayout->addWidget(skinMugshotName);
    skinMugshotLayout->addWidget(skinMugshotButton);
    skinAttributesLayout->addLayout(skinMugshotLayout);

    // genderChoice gets its default here directly. The Male button is checked before any toggled
    // connection exists, so updateGender does not run for it.
    genderChoice = skinproject::defaultGender;
    genderLayout = new QHBoxLayout;
    genderLabel = new QLabel(QStringLiteral("*Gender:"));
    const QStringList& genders = skinproject::genderWords();
    // genderWords() must hold at least three words. The button ids 0 to 2 below index the same
    // list in updateGender.
    genderMale = new QRadioButton(genders.at(0));
    genderFemale = new QRadioButton(genders.at(1));
    genderOther = new QRadioButton(genders.at(2));
    // A group of their own, so the rotation buttons never take the selection.
    // Each button's id is the index of its word: a desktop may put an
    // accelerator "&" into the captions at run time.
    buttongroup1 = new QButtonGroup(this);
    buttongroup1->addButton(genderMale, 0);
    buttongroup1->addButton(genderFemale, 1);
    buttongroup1->addButton(genderOther, 2);
    // This is checked before the connect loop, so it emits toggled to no handler.
    genderMale->setChecked(true);
    for (QRadioButton* button : {genderMale, genderFemale, genderOther})
        connect(button, &QRadioButton::toggled, this, [this, button] { updateGender(button); });
    genderLayout->addWidget(genderLabel);
    genderLayout->addWidget(genderMale);
    genderLayout->addWidget(genderFemale);
    genderLayout->addWidget(genderOther);
    skinAttributesLayout->addLayout(genderLayout);
}

// Opens a multi-file picker for one sound row. The chosen paths are written through reference into
// the row's member list, and the label shows their bracketed names.
void MainWindow::addSoundsDialog(const QString& sounds, QLabel* label, QStringList& reference,
                                 const QString& defaultText)
{
    const QStringList chosen =
        Dialogs::current().getOpenFileNames(this, "Pick your " + sounds + " sound(s)", QString(),
                                            QStringLiteral("Sound Files (*.wav *.ogg *.mp3)"));
    // A pick replaces the row as a whole; a cancel forgets the earlier one.
    reference = chosen;
    // An empty result, from a cancel or from nothing picked, puts the row back to its default
    // text, and the list it just got is also empty.
    label->setText(chosen.isEmpty() ? defaultText : bracketedNames(chosen));
}

// The same pattern for the single mugshot file: the path goes into skinMugshotTrueName and the
// label shows it or the default.
void MainWindow::addMugshotSpriteDialog(QLabel* label, const QString& defaultText)
{
    const QString chosen =
        Dialogs::current().getOpenFileName(this, QStringLiteral("Pick your mugshot sprite"),
                                           QString(), QStringLiteral("PNG Files (*.png)"));
    // A cancel returns an empty string, which clears any mugshot picked before.
    skinMugshotTrueName = chosen;
    label->setText(chosen.isEmpty() ? defaultText : bracketedNames({chosen}));
}

// toggled fires on both the button turned off and the one turned on. Only the checked one passes,
// so genderChoice is written once per change.
void MainWindow::updateGender(QAbstractButton* b)
{
    if (b->isChecked())
        genderChoice = skinproject::genderWords().at(buttongroup1->id(b));
}
