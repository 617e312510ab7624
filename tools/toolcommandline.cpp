// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/toolcommandline.h"

#include "skin/messagetext.h"
#include "skin/regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextCodec>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace toolcommandline {

namespace {

// Appends the newline, converts to the locale's 8-bit encoding and flushes at once, so a message
// is out before the process exits and stays in order with the other stream.
void print(std::FILE* stream, const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Prints "<tool>: <problem>" and a pointer to --help, and returns failure so a caller can store
// the exit status in the same statement.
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
    // Replaces Qt's default handler: debug, info, warning and critical messages are dropped, and
    // only a fatal one is printed before Qt aborts.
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
    // Not addHelpOption(): it also lists --help-all, whose extra lines are
    // Qt's own options, and a tool without a window or QML has none that
    // serve.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    if (!parser.parse(arguments)) {
        *exitCode = usageError(parser.errorText());
        return false;
    }
    if (parser.isSet(help)) {
        // The usage line names the program as it was called; the name reads better.
        QString text = parser.helpText().trimmed();
        // arguments.first() is the program as called, for example "./bin/skintool"; when the help
        // text contains it, that text is swapped for the application name, otherwise the help is
        // printed as Qt wrote it.
        const int program = text.indexOf(arguments.first());
        if (program >= 0)
            text.replace(program, arguments.first().size(), QCoreApplication::applicationName());
        print(stdout, text);
        *exitCode = success;
        return false;
    }
    if (parser.isSet(version)) {
        print(stdout,
              QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion()
                  + QStringLiteral("\nLicense GPL-3.0-or-later: GNU GPL version 3 or later "
                                   "<https://gnu.org/licenses/gpl.html>.\n"
                                   "This is free software: you are free to change and "
                                   "redistribute it.\n"
                                   "There is NO WARRANTY, to the extent permitted by law."));
        *exitCode = success;
        return false;
    }
    const int given = parser.positionalArguments().size();
    // A negative count means "at least": -1 gives least 1 and no upper bound, while 2 gives least
    // 2 and, through the second test below, at most 2.
    const int least = positionals < 0 ? -positionals : positionals;
    // With positionals 1 and two given, the error quotes positionalArguments().at(1), the first
    // argument past the allowed ones.
    if (given < least || (positionals >= 0 && given > positionals)) {
        *exitCode =
            usageError(given < least ? QStringLiteral("missing argument")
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
    // An empty name is no file: made absolute it would be the working
    // folder, and a folder made from it the file system's root.
    for (const QString& positional : parser.positionalArguments()) {
        if (positional.isEmpty()) {
            *exitCode = usageError(QStringLiteral("Empty path argument."));
            return false;
        }
    }
    for (const QString& option : parser.optionNames()) {
        // values() holds an empty string for an option written as "--out=" or followed by an empty
        // quoted argument.
        if (parser.values(option).contains(QString())) {
            *exitCode = usageError(QStringLiteral("Empty value after '--%1'.").arg(option));
            return false;
        }
    }
    return true;
}

QString inputFileProblem(const QString& path)
{
    QString reason;
    return regularfile::check(path, &reason) ? QString() : reason;
}

QString undecodableName(int argc, char** argv, const QString& argument)
{
    // Starts at 1 to skip the program's own name in argv[0].
    for (int i = 1; i < argc; ++i) {
        QByteArray raw(argv[i]);
        // An option's value may come in the same argument: --out=DIR.
        const int equals = raw.indexOf('=');
        // "--out=dir" checked against "dir" is cut to "dir". An argument that already decodes to
        // the whole of `argument` is left uncut, so a positional name that contains '=' is still
        // matched.
        if (raw.startsWith("--") && equals > 0 && QFile::decodeName(raw) != argument)
            raw = raw.mid(equals + 1);
        // Decoding matches but re-encoding gives other bytes, so the original bytes did not
        // survive the round trip; the first such argument decides.
        if (QFile::decodeName(raw) == argument && QFile::encodeName(argument) != raw)
            return QStringLiteral("the name is not valid %1")
                .arg(QString::fromLatin1(QTextCodec::codecForLocale()->name()));
    }
    return QString();
}

QString undecodableFolder(int argc, char** argv, const QString& folder)
{
    const QString problem = undecodableName(argc, argv, folder);
    return problem.isEmpty() ? problem : messagetext::cannotCreateFolder(folder, problem);
}

bool makeFolder(const QString& path, QString* reason)
{
    // QDir::mkpath() says only that it failed; each level is made here to
    // learn why.
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // Starting at 1 skips the leading '/', so for "/home/u/out" the levels made are "/home", then
    // "/home/u", then "/home/u/out".
    int from = 1;
    while (true) {
        const int slash = absolute.indexOf(QLatin1Char('/'), from);
        const QString level = slash < 0 ? absolute : absolute.left(slash);
        const QByteArray name = QFile::encodeName(level);
        // Mode 0777 is narrowed by the process umask.
        if (::mkdir(name.constData(), 0777) != 0) {
            // A folder that is there already is fine, whatever mkdir says.
            const int error = errno;
            struct stat st;
            // mkdir's errno is kept before stat() can overwrite it. A level that exists as
            // something other than a folder fails with EEXIST, which is reported as ENOTDIR
            // because "not a directory" names the actual problem.
            if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                *reason = messagetext::systemReason(error == EEXIST ? ENOTDIR : error);
                return false;
            }
        }
        // The last level has no slash after it, so the whole path now exists.
        if (slash < 0)
            return true;
        from = slash + 1;
    }
}

void printError(const QString& text)
{
    print(stderr, QCoreApplication::applicationName() + QStringLiteral(": ") + text);
}

void printWarning(const QString& text)
{
    print(stderr, QCoreApplication::applicationName() + QStringLiteral(": warning: ") + text);
}

// Results go to stdout and every message goes to stderr, so a script can capture the result alone.
void printResult(const QString& text)
{
    print(stdout, text);
}

}  // namespace toolcommandline
