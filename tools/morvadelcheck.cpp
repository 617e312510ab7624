// SPDX-License-Identifier: GPL-3.0-or-later
// morvadel-check: judges skin archives by the rules the game loads them by,
// one line per finding, or the same as JSON.
#include "archive/skinarchivecheck.h"
#include "skin/messagetext.h"
#include "tools/toolcommandline.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

using namespace toolcommandline;

// Exit statuses beyond the shared ones: something does not show or play.
constexpr int damaged = 2;

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString findingLine(const QString& archive, const Finding& f)
{
    QString line = archive + QStringLiteral(": ");
    if (!f.entry.isEmpty())
        line += f.entry + QStringLiteral(": ");
    return line + Finding::severityWord(f.severity) + QStringLiteral(": ") + oneLine(f.problem)
           + QStringLiteral(" — in the game: ") + oneLine(f.consequence);
}

QJsonObject findingObject(const Finding& f)
{
    return QJsonObject{
        {QStringLiteral("entry"), f.entry},
        {QStringLiteral("severity"), Finding::severityWord(f.severity)},
        {QStringLiteral("rule"), f.rule},
        {QStringLiteral("problem"), f.problem},
        {QStringLiteral("consequence"), f.consequence},
    };
}

void printOut(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setUp(QStringLiteral("morvadel-check"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Checks skin archives by the rules the game loads them by."));
    parser.addPositionalArgument(QStringLiteral("SKIN.pk3"),
                                 QStringLiteral("The skin archives to check."),
                                 QStringLiteral("SKIN.pk3..."));
    const QCommandLineOption game(QStringLiteral("game"),
                                  QStringLiteral("Also checks what <GAME> needs of its player; "
                                                 "known: doom."),
                                  QStringLiteral("GAME"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Prints the findings as JSON."));
    parser.addOptions({game, json});

    // Any number of archives, at least one.
    QCommandLineParser counting;
    counting.addOptions({game, json});
    counting.addHelpOption();
    counting.addVersionOption();
    counting.parse(app.arguments());
    const int archives = qMax(1, counting.positionalArguments().size());

    int exitCode = success;
    if (!parse(parser, app.arguments(), archives, {}, &exitCode))
        return exitCode;
    SkinArchiveCheck::Options options;
    if (parser.isSet(game)) {
        if (parser.value(game).compare(QLatin1String("doom"), Qt::CaseInsensitive) != 0) {
            printError(QStringLiteral("unknown game '%1' (known: doom)").arg(parser.value(game)));
            return failure;
        }
        options.doom = true;
    }

    Finding::Severity worst = Finding::Severity::Note;
    QJsonArray results;
    for (const QString& archive : parser.positionalArguments()) {
        // A name the locale cannot read back names another file or none.
        const QString nameProblem = undecodableName(argc, argv, archive);
        const QList<Finding> findings =
            nameProblem.isEmpty()
                ? SkinArchiveCheck::runFile(archive, options)
                : SkinArchiveCheck::unopened(QStringLiteral("Cannot open %1: %2")
                                                 .arg(messagetext::quoted(archive), nameProblem));
        worst = std::max(worst, Finding::worst(findings));
        if (parser.isSet(json)) {
            QJsonArray list;
            for (const Finding& f : findings)
                list.append(findingObject(f));
            results.append(QJsonObject{{QStringLiteral("archive"), archive},
                                       {QStringLiteral("findings"), list}});
            continue;
        }
        if (findings.isEmpty())
            printOut(archive + QStringLiteral(": no findings"));
        for (const Finding& f : findings)
            printOut(findingLine(archive, f));
    }
    if (parser.isSet(json))
        printOut(
            QString::fromUtf8(QJsonDocument(results).toJson(QJsonDocument::Indented)).trimmed());

    switch (worst) {
    case Finding::Severity::Fatal:
    case Finding::Severity::Dropped: return failure;
    case Finding::Severity::Damaged: return damaged;
    case Finding::Severity::Note: break;
    }
    return success;
}
