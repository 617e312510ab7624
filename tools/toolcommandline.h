// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// What the command-line tools share: their name and version, the parsing
// of the standard options, and where their messages go.
namespace toolcommandline {

// Exit statuses.
constexpr int success = 0;
constexpr int failure = 1;

// Names the application (as --version and messages show it), gives it the
// project's version, and keeps the libraries' own diagnostics (such as the
// image decoder's complaints about a broken file) off the terminal: every
// failure reaches the user as the tool's one message.
void setUp(const QString& name);

// Parses `arguments` with `parser`, which already holds the tool's own
// options, and checks that exactly `positionals` positional arguments (at
// least -`positionals` when it is negative) and every option in `required`
// were given, and that no argument or option value is empty. Prints the help
// or the version and sets *exitCode to success when asked for them; prints
// the problem and sets *exitCode to failure when the command line is wrong.
// True when the tool should run.
bool parse(QCommandLineParser& parser, const QStringList& arguments, int positionals,
           const QStringList& required, int* exitCode);

// Why `path` cannot serve as an input file: the system's words ("No such
// file or directory") or "it is not a regular file" for a folder, a FIFO or
// a device; empty when it names a regular file (following links).
QString inputFileProblem(const QString& path);

// Empty when the command-line argument `argument` (or an option's value,
// also given as --option=value) came in bytes that the locale's encoding
// reads and writes back unchanged; otherwise why not. A file name that
// fails this reaches the tool altered and names another file or none.
QString undecodableName(int argc, char** argv, const QString& argument);
// The message for an output folder whose name fails undecodableName(), or
// empty when it passes: such a folder would be made under another name.
QString undecodableFolder(int argc, char** argv, const QString& folder);

// Makes the folder and any missing parent; false with the system's reason.
bool makeFolder(const QString& path, QString* reason);

// "<tool>: <text>" on stderr; the text as the window's boxes word it.
void printError(const QString& text);
// "<tool>: warning: <text>" on stderr.
void printWarning(const QString& text);
// The result of a run, one line on stdout.
void printResult(const QString& text);

}  // namespace toolcommandline
