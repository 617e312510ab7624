#include "tests/support/scripteddialogs.h"

ScriptedDialogs::ScriptedDialogs()
{
    Dialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    Dialogs::install(nullptr);
}

QStringList ScriptedDialogs::boxes() const
{
    QStringList result;
    for (const Shown& s : shown)
        if (s.kind == "critical" || s.kind == "warning" || s.kind == "information")
            result << s.kind + ": " + s.text;
    return result;
}

QMessageBox::StandardButton ScriptedDialogs::critical(QWidget* parent, const QString& title,
                                                      const QString& text,
                                                      QMessageBox::StandardButtons buttons)
{
    shown.append({"critical", title, text, buttons, parent});
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ScriptedDialogs::warning(QWidget* parent, const QString& title,
                                                     const QString& text,
                                                     QMessageBox::StandardButtons buttons)
{
    shown.append({"warning", title, text, buttons, parent});
    return warningAnswers.isEmpty() ? QMessageBox::Ok : warningAnswers.dequeue();
}

QMessageBox::StandardButton ScriptedDialogs::information(QWidget* parent, const QString& title,
                                                         const QString& text,
                                                         QMessageBox::StandardButtons buttons)
{
    shown.append({"information", title, text, buttons, parent});
    return QMessageBox::Ok;
}

QString ScriptedDialogs::getOpenFileName(QWidget* parent, const QString& caption,
                                         const QString& dir, const QString& filter)
{
    Q_UNUSED(dir);
    shown.append({"open", caption, filter, {}, parent});
    return openFileAnswers.isEmpty() ? QString() : openFileAnswers.dequeue();
}

QStringList ScriptedDialogs::getOpenFileNames(QWidget* parent, const QString& caption,
                                              const QString& dir, const QString& filter)
{
    Q_UNUSED(dir);
    shown.append({"openMany", caption, filter, {}, parent});
    return openFilesAnswers.isEmpty() ? QStringList() : openFilesAnswers.dequeue();
}

QString ScriptedDialogs::getExistingDirectory(QWidget* parent, const QString& caption,
                                              const QString& dir)
{
    Q_UNUSED(dir);
    shown.append({"directory", caption, QString(), {}, parent});
    return directoryAnswers.isEmpty() ? QString() : directoryAnswers.dequeue();
}
