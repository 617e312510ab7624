// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs.h"

#include "app/boxtext.h"

#include <QApplication>
#include <QFileDialog>
#include <QProgressDialog>

namespace {

// QProgressDialog counts in int; every step is shown in thousandths.
constexpr int progressScale = 1000;

// Progress shown in a window-modal QProgressDialog held by value, so destroying this object
// destroys the dialog; step() starts each stage and moved() reports the bytes done within it.
class RealProgress final : public ProgressReport {
public:
    RealProgress(QWidget* parent, const QString& title) : dialog_(parent)
    {
        dialog_.setWindowTitle(title);
        dialog_.setWindowModality(Qt::WindowModal);
        // The caller decides when the dialog is worth showing, and closes it
        // by deleting it: no timer, reset or close of the dialog's own.
        dialog_.setMinimumDuration(0);
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        dialog_.setMinimumWidth(420);
        // A 0..0 range shows a busy indicator until step() brings a positive size.
        dialog_.setRange(0, 0);
        dialog_.show();
        // The wait cursor stays over the window; over the dialog the arrow
        // is back, since Cancel can be pressed.
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(Qt::BusyCursor);
    }
    void step(const QString& name, qint64 size) override
    {
        name_ = name;
        size_ = size;
        // A size of zero or below keeps the busy indicator for this stage, and moved() then only
        // updates the label.
        dialog_.setRange(0, size > 0 ? progressScale : 0);
        // Resets the label to the stage name alone and, for a sized stage, the bar to 0.
        moved(0, QString());
    }
    void moved(qint64 done, const QString& detail) override
    {
        // After Cancel the dialog is gone; setValue would show it again.
        if (dialog_.wasCanceled())
            return;
        // Example: name "a.wav" and detail "reading" give two lines, the name above the detail.
        const QString label = detail.isEmpty() ? name_ : name_ + QLatin1Char('\n') + detail;
        // Unchanged text is not set again, so frequent calls with the same detail leave the label
        // alone.
        if (dialog_.labelText() != label)
            dialog_.setLabelText(label);
        if (size_ > 0)
            dialog_.setValue(int(qBound<qint64>(0, done * progressScale / size_, progressScale)));
    }
    // With auto-reset off, this stays true from the press of Cancel for the rest of this object's
    // life.
    bool cancelled() override { return dialog_.wasCanceled(); }
    bool onScreen() const override { return dialog_.isVisible(); }

private:
    QProgressDialog dialog_;
    QString name_;
    qint64 size_ = 0;
};

// A box as QMessageBox's static functions make it, with a long list moved
// under "Show Details..." so that the box and its buttons stay on the
// screen.
QMessageBox::StandardButton showBox(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton)
{
    // When details come back empty (15 lines or fewer), the box gets no "Show Details..." button.
    const boxtext::Split split = boxtext::split(text);
    QMessageBox box(icon, title, split.text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (!split.details.isEmpty())
        box.setDetailedText(split.details);
    // exec() giving -1 is answered as Cancel instead of looking up a clicked button.
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    // Maps the clicked button back to its standard value; a button that is not a standard one
    // gives NoButton.
    return box.standardButton(box.clickedButton());
}

// Forwards every question to the Qt dialogs: message boxes through showBox, file choices straight
// to the QFileDialog statics.
class RealDialogs final : public Dialogs {
public:
    QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons) override
    {
        // No default button is set, so the box picks its own.
        return showBox(QMessageBox::Critical, parent, title, text, buttons, QMessageBox::NoButton);
    }
    QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons) override
    {
        return showBox(QMessageBox::Warning, parent, title, text, buttons, QMessageBox::NoButton);
    }
    QMessageBox::StandardButton information(QWidget* parent, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons) override
    {
        return showBox(QMessageBox::Information, parent, title, text, buttons,
                       QMessageBox::NoButton);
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
        return showBox(QMessageBox::Question, parent, title, text, buttons, defaultButton);
    }
    std::unique_ptr<ProgressReport> progress(QWidget* parent, const QString& title) override
    {
        // The caller owns the progress window; releasing the pointer closes it.
        return std::make_unique<RealProgress>(parent, title);
    }
};

// The instance used whenever nothing is installed; it lives for the program's whole run.
RealDialogs realDialogs;
// Not owned: whoever installs it must keep it alive until install(nullptr).
Dialogs* installed = nullptr;

}  // namespace

Dialogs& Dialogs::current()
{
    // Checked on each call, so an install takes effect from the next box on.
    return installed ? *installed : realDialogs;
}

void Dialogs::install(Dialogs* dialogs)
{
    installed = dialogs;
}

void showError(QWidget* parent, const QString& text)
{
    // The button pressed is ignored, since Ok is the only choice.
    Dialogs::current().critical(parent, QStringLiteral("Error!"), text, QMessageBox::Ok);
}

bool warningIgnored(QWidget* parent, const QString& text)
{
    // True only for Ignore; Ok, or a box closed and answered as Cancel, gives false.
    return Dialogs::current().warning(parent, QStringLiteral("Warning!"), text,
                                      QMessageBox::Ok | QMessageBox::Ignore)
           == QMessageBox::Ignore;
}

void showSuccess(QWidget* parent, const QString& text)
{
    // The result is ignored, as for showError.
    Dialogs::current().information(parent, QStringLiteral("Success!"), text, QMessageBox::Ok);
}
