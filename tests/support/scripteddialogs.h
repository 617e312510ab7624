// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

// Dialogs for widget tests: records every box and file dialog and answers
// from queues. Installed on construction, removed on destruction.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        // "critical", "warning", "information", "question", "open", "openMany",
        // "directory", "save"
        QString kind;
        QString title;  // title of a box, caption of a file dialog
        QString text;   // text of a box, filter of a file dialog
        QMessageBox::StandardButtons buttons;
        QWidget* parent = nullptr;
        bool waitCursor = false;  // an override cursor was set when it opened
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers, taken in order; an empty queue answers Ok / cancel.
    QQueue<QMessageBox::StandardButton> warningAnswers;
    QQueue<QString> openFileAnswers;                      // "" = cancel
    QQueue<QStringList> openFilesAnswers;                 // empty list = cancel
    QQueue<QString> directoryAnswers;                     // "" = cancel
    QQueue<QString> saveFileAnswers;                      // "" = cancel
    QQueue<QMessageBox::StandardButton> questionAnswers;  // empty: Cancel

    QList<Shown> shown;
    // Kinds of box only: "critical: text", "warning: text", "information: text",
    // "question: text".
    QStringList boxes() const;
    void clear() { shown.clear(); }

    QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons) override;
    QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons) override;
    QMessageBox::StandardButton information(QWidget* parent, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons) override;
    QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
    QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) override;
    QString getExistingDirectory(QWidget* parent, const QString& caption,
                                 const QString& dir) override;
    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
};
