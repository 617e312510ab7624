// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/toolcommandline.h"

#include <QCoreApplication>

#include <cstdio>

namespace toolcommandline {

namespace {

void print(std::FILE* stream, const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

int usageError(const QString& problem)
{
    const QString name = QCoreApplication::applicationName();
    print(stderr,
          QStringLiteral("%1: %2\nTry '%1 --help' for more information.").arg(name, problem));
    return failure;
}

}  // namespace

void setUp(const QString& name)
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg)
            print(stderr, text);
    });
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(QStringLiteral(MORVADEL_VERSION));
}

bool parse(QCommandLineParser& parser, const QStringList& arguments, int positionals,
           const QStringList& required, int* exitCode)
{
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    if (!parser.parse(arguments)) {
        *exitCode = usageError(parser.errorText());
        return false;
    }
    if (parser.isSet(help)) {
        // The usage line names the program as it was called; the name reads better.
        QString text = parser.helpText().trimmed();
        const int program = text.indexOf(arguments.first());
        if (program >= 0)
            text.replace(program, arguments.first().size(), QCoreApplication::applicationName());
        print(stdout, text);
        *exitCode = success;
        return false;
    }
    if (parser.isSet(version)) {
        print(stdout,
              QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion());
        *exitCode = success;
        return false;
    }
    const int given = parser.positionalArguments().size();
    if (given != positionals) {
        *exitCode = usageError(given < positionals
                                   ? QStringLiteral("missing argument")
                                   : QStringLiteral("unexpected argument '%1'")
                                         .arg(parser.positionalArguments().at(positionals)));
        return false;
    }
    for (const QString& option : required) {
        if (!parser.isSet(option)) {
            *exitCode = usageError(QStringLiteral("missing option --%1").arg(option));
            return false;
        }
    }
    return true;
}

void printError(const QString& text)
{
    print(stderr, QCoreApplication::applicationName() + QStringLiteral(": ") + text);
}

void printWarning(const QString& text)
{
    print(stderr, QCoreApplication::applicationName() + QStringLiteral(": warning: ") + text);
}

void printResult(const QString& text)
{
    print(stdout, text);
}

}  // namespace toolcommandline
