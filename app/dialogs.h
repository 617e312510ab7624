// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// The one way the program asks the user anything: message boxes and file
// dialogs. The default forwards to the QMessageBox / QFileDialog statics;
// tests install a scripted one to read every box and answer every question.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual QMessageBox::StandardButton critical(QWidget* parent, const QString& title,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons) = 0;
    virtual QMessageBox::StandardButton warning(QWidget* parent, const QString& title,
                                                const QString& text,
                                                QMessageBox::StandardButtons buttons) = 0;
    virtual QMessageBox::StandardButton information(QWidget* parent, const QString& title,
                                                    const QString& text,
                                                    QMessageBox::StandardButtons buttons) = 0;
    virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = 0;
    virtual QStringList getOpenFileNames(QWidget* parent, const QString& caption,
                                         const QString& dir, const QString& filter) = 0;
    virtual QString getExistingDirectory(QWidget* parent, const QString& caption,
                                         const QString& dir) = 0;
    virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = 0;
    virtual QMessageBox::StandardButton question(QWidget* parent, const QString& title,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton) = 0;

    // The dialogs in use; the real ones unless a test installed others.
    static Dialogs& current();
    // Takes no ownership; nullptr restores the real dialogs.
    static void install(Dialogs* dialogs);
};

// The program's three kinds of box, with their fixed titles and buttons.
void showError(QWidget* parent, const QString& text);
bool warningIgnored(QWidget* parent, const QString& text);  // Ok / Ignore
void showSuccess(QWidget* parent, const QString& text);
