// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/scripteddialogs.h"

#include <QApplication>

namespace {

// A box or dialog is the user's turn: no wait cursor may stand over it.
bool overridden()
{
    // True while any override cursor, such as a wait cursor, is set. Each dialog records this as
    // waitCursor, so a test can check that no dialog opened under a wait cursor.
    return QApplication::overrideCursor() != nullptr;
}

}  // namespace

// Passes this to Dialogs::install. The destructor installs nullptr instead of any earlier object,
// so instances should not overlap.
ScriptedDialogs::ScriptedDialogs()
{
    Dialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    Dialogs::install(nullptr);
}

// Keeps only the four box kinds, in the order they were shown, and drops file and folder dialogs
// and titles. For example, a warning with the text "Disk full" gives "warning: Disk full".
QStringList ScriptedDialogs::boxes() const
{
    QStringList result;
    for (const Shown& s : shown)
        if (s.kind == "critical" || s.kind == "warning" || s.kind == "information"
            || s.kind == "question")
            result << s.kind + ": " + s.text;
    return result;
}

QMessageBox::StandardButton ScriptedDialogs::critical(QWidget* parent, const QString& title,
                                                      const QString& text,
                                                      QMessageBox::StandardButtons buttons)
{
    // A critical box always answers Ok and has no queue, whatever buttons it offered.
    shown.append({"critical", title, text, buttons, parent, overridden()});
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ScriptedDialogs::warning(QWidget* parent, const QString& title,
                                                     const QString& text,
                                                     QMessageBox::StandardButtons buttons)
{
    shown.append({"warning", title, text, buttons, parent, overridden()});
    // Answers are taken in order and never checked against the offered buttons, so a queued button
    // is returned even if the box lacked it. An empty queue gives Ok.
    return warningAnswers.isEmpty() ? QMessageBox::Ok : warningAnswers.dequeue();
}

QMessageBox::StandardButton ScriptedDialogs::information(QWidget* parent, const QString& title,
                                                         const QString& text,
                                                         QMessageBox::StandardButtons buttons)
{
    shown.append({"information", title, text, buttons, parent, overridden()});
    // An information box always answers Ok.
    return QMessageBox::Ok;
}

QString ScriptedDialogs::getOpenFileName(QWidget* parent, const QString& caption,
                                         const QString& dir, const QString& filter)
{
    Q_UNUSED(dir);
    // A file dialog stores its caption as the title and its filter as the text, with no buttons.
    // The start folder is ignored, so tests cannot check it.
    shown.append({"open", caption, filter, {}, parent, overridden()});
    return openFileAnswers.isEmpty() ? QString() : openFileAnswers.dequeue();
}

QStringList ScriptedDialogs::getOpenFileNames(QWidget* parent, const QString& caption,
                                              const QString& dir, const QString& filter)
{
    Q_UNUSED(dir);
    shown.append({"openMany", caption, filter, {}, parent, overridden()});
    // Once its queue is used up, this dialog acts as cancelled by returning an empty list.
    return openFilesAnswers.isEmpty() ? QStringList() : openFilesAnswers.dequeue();
}

QString ScriptedDialogs::getExistingDirectory(QWidget* parent, const QString& caption,
                                              const QString& dir)
{
    Q_UNUSED(dir);
    // A folder dialog has no filter, so the recorded text is empty.
    shown.append({"directory", caption, QString(), {}, parent, overridden()});
    return directoryAnswers.isEmpty() ? QString() : directoryAnswers.dequeue();
}

QString ScriptedDialogs::getSaveFileName(QWidget* parent, const QString& caption,
                                         const QString& dir, const QString& filter)
{
    Q_UNUSED(dir);
    shown.append({"save", caption, filter, {}, parent, overridden()});
    // When saveFileAnswers is empty, an empty name is returned, as when the user cancels.
    return saveFileAnswers.isEmpty() ? QString() : saveFileAnswers.dequeue();
}

QMessageBox::StandardButton ScriptedDialogs::question(QWidget* parent, const QString& title,
                                                      const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton)
{
    Q_UNUSED(defaultButton);
    shown.append({"question", title, text, buttons, parent, overridden()});
    // A question defaults to Cancel, unlike a warning's Ok. The defaultButton is ignored, so tests
    // do not see which one the code chose.
    return questionAnswers.isEmpty() ? QMessageBox::Cancel : questionAnswers.dequeue();
}
