// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs.h"

#include <QFileDialog>

namespace {

class RealDialogs final : public Dialogs {
public:
    QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons) override
    {
        return QMessageBox::critical(parent, title, text, buttons);
    }
    QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons) override
    {
        return QMessageBox::warning(parent, title, text, buttons);
    }
    QMessageBox::StandardButton information(QWidget* parent, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons) override
    {
        return QMessageBox::information(parent, title, text, buttons);
    }
    QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) override
    {
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    }
    QString getExistingDirectory(QWidget* parent, const QString& caption,
                                 const QString& dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override
    {
        return QMessageBox::question(parent, title, text, buttons, defaultButton);
    }
};

RealDialogs realDialogs;
Dialogs* installed = nullptr;

}  // namespace

Dialogs& Dialogs::current()
{
    return installed ? *installed : realDialogs;
}

void Dialogs::install(Dialogs* dialogs)
{
    installed = dialogs;
}

void showError(QWidget* parent, const QString& text)
{
    Dialogs::current().critical(parent, QStringLiteral("Error!"), text, QMessageBox::Ok);
}

bool warningIgnored(QWidget* parent, const QString& text)
{
    return Dialogs::current().warning(parent, QStringLiteral("Warning!"), text,
                                      QMessageBox::Ok | QMessageBox::Ignore)
           == QMessageBox::Ignore;
}

void showSuccess(QWidget* parent, const QString& text)
{
    Dialogs::current().information(parent, QStringLiteral("Success!"), text, QMessageBox::Ok);
}
