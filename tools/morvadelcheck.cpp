// SPDX-License-Identifier: GPL-3.0-or-later
// morvadel-check: judges skin archives by the rules the game loads them by,
// one line per finding grouped by skin, or the same as JSON.
#include "archive/checkreport.h"
#include "archive/gamefiles.h"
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

// The skin and skinLine keys are added only for findings with a positive skinNumber; other
// findings carry only the five common keys.
QJsonObject findingObject(const Finding& f)
{
    QJsonObject object{
        {QStringLiteral("entry"), f.entry},
        {QStringLiteral("severity"), Finding::severityWord(f.severity)},
        {QStringLiteral("rule"), f.rule},
        {QStringLiteral("problem"), f.problem},
        {QStringLiteral("consequence"), f.consequence},
    };
    if (f.skinNumber > 0) {
        object.insert(QStringLiteral("skin"), f.skin);
        object.insert(QStringLiteral("skinLine"), f.skinLine);
    }
    return object;
}

QJsonArray findingArray(const QList<Finding>& findings)
{
    QJsonArray list;
    for (const Finding& f : findings)
        list.append(findingObject(f));
    return list;
}

// {"archive", "findings": every finding, worst first, as before skins were
// told apart, so that a reader of that list alone misses none; "skins":
// each skin with its own "findings"}.
QJsonObject archiveObject(const QString& archive, const SkinArchiveCheck::Result& result)
{
    QJsonObject object{{QStringLiteral("archive"), archive},
                       {QStringLiteral("findings"), findingArray(result.findings)}};
    QJsonArray skins;
    for (const CheckReport::Group& group : CheckReport::groups(result)) {
        // Groups without a skin are left out of "skins"; their findings are still in the top-level
        // "findings" list.
        if (!group.skin)
            continue;
        skins.append(QJsonObject{
            {QStringLiteral("name"), group.skin->name},
            {QStringLiteral("entry"), group.skin->entry},
            {QStringLiteral("line"), group.skin->line},
            {QStringLiteral("hidden"), group.skin->hidden},
            {QStringLiteral("removed"), group.skin->removed},
            {QStringLiteral("findings"), findingArray(group.findings)},
        });
    }
    object.insert(QStringLiteral("skins"), skins);
    return object;
}

void printOut(const QString& text)
{
    // Writes UTF-8 with a trailing newline straight to stdout, which is the path both the plain
    // lines and the single JSON document take.
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
}

// One line per finding: the archive's first, then each skin's after the
// skin's name and place.
void printPlain(const QString& archive, const SkinArchiveCheck::Result& result)
{
    // An archive with no findings still gets one line, so every archive named shows up in the
    // output.
    if (result.findings.isEmpty()) {
        printOut(archive + QStringLiteral(": no findings"));
        return;
    }
    for (const CheckReport::Group& group : CheckReport::groups(result)) {
        const QString before =
            archive + QStringLiteral(": ")
            + (group.skin ? group.skin->label() + QStringLiteral(": ") : QString());
        for (const Finding& f : group.findings)
            printOut(before + CheckReport::line(f));
    }
}

// Each name is wrapped in double quotes for the "its skins" list in the error about a missing
// skin.
QStringList skinNames(const SkinArchiveCheck::Result& result)
{
    QStringList names;
    for (const SkinArchiveCheck::Skin& skin : result.skins)
        names << QLatin1Char('"') + skin.name + QLatin1Char('"');
    return names;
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
    const QCommandLineOption iwad(QStringLiteral("iwad"),
                                  QStringLiteral("The game's own WAD <FILE>, whose lumps the game "
                                                 "loads before the archive."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption skin(QStringLiteral("skin"),
                                  QStringLiteral("Checks the skin <NAME> alone."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Prints the findings as JSON."));
    parser.addOptions({game, iwad, skin, json});

    // Any number of archives, at least one.
    QCommandLineParser counting;
    // This parser knows the same options as the real one, plus help and version, so an option's
    // value such as the word after --game is not counted as an archive; qMax makes an empty list
    // count as one expected archive.
    counting.addOptions({game, iwad, skin, json});
    counting.addHelpOption();
    counting.addVersionOption();
    counting.parse(app.arguments());
    const int archives = qMax(1, counting.positionalArguments().size());

    int exitCode = success;
    if (!parse(parser, app.arguments(), archives, {}, &exitCode))
        return exitCode;
    SkinArchiveCheck::Options options;
    if (parser.isSet(game)) {
        // The game name is compared ignoring case, so "Doom" and "DOOM" are accepted; any other
        // name stops the run before any archive is checked.
        if (parser.value(game).compare(QLatin1String("doom"), Qt::CaseInsensitive) != 0) {
            printError(QStringLiteral("unknown game '%1' (known: doom)").arg(parser.value(game)));
            return failure;
        }
        options.doom = true;
    }
    if (parser.isSet(iwad)) {
        const QString path = parser.value(iwad);
        const QString nameProblem = undecodableName(argc, argv, path);
        QString error;
        const std::optional<GameFiles> files =
            nameProblem.isEmpty() ? GameFiles::fromWad(path, &error) : std::nullopt;
        if (!files) {
            printError(nameProblem.isEmpty() ? error
                                             : QStringLiteral("Cannot open %1: %2")
                                                   .arg(messagetext::quoted(path), nameProblem));
            return failure;
        }
        options.gameFiles = *files;
    }

    // Starts at the mildest severity and rises with each archive; the switch below turns the worst
    // one into the exit status.
    Finding::Severity worst = Finding::Severity::Note;
    QJsonArray results;
    for (const QString& archive : parser.positionalArguments()) {
        // A name the locale cannot read back names another file or none.
        const QString nameProblem = undecodableName(argc, argv, archive);
        // An undecodable archive name becomes a result holding only the unopened finding and no
        // skins, so it is reported like any other finding and the loop goes on.
        SkinArchiveCheck::Result result =
            nameProblem.isEmpty()
                ? SkinArchiveCheck::checkFile(archive, options)
                : SkinArchiveCheck::Result{
                    SkinArchiveCheck::unopened(QStringLiteral("Cannot open %1: %2")
                                                   .arg(messagetext::quoted(archive), nameProblem)),
                    {}};
        if (parser.isSet(skin)) {
            const SkinArchiveCheck::Skin* chosen = nullptr;
            for (const SkinArchiveCheck::Skin& s : result.skins)
                if (!chosen && s.name.compare(parser.value(skin), Qt::CaseInsensitive) == 0)
                    chosen = &s;
            if (chosen) {
                result = CheckReport::forSkin(result, chosen->number);
            } else if (!result.skins.isEmpty() || !Finding::breaksSkin(result.findings)) {
                printError(QStringLiteral("%1 has no skin named '%2'%3")
                               .arg(messagetext::quoted(archive), parser.value(skin),
                                    result.skins.isEmpty()
                                        ? QString()
                                        : QStringLiteral(" (its skins: %1)")
                                              .arg(skinNames(result).join(QStringLiteral(", ")))));
                // A missing skin counts as Fatal, so the exit status is failure; continue skips
                // printing anything for this archive.
                worst = Finding::Severity::Fatal;
                continue;
            }
        }
        // std::max relies on the Severity enumerators being declared from mildest to worst.
        worst = std::max(worst, Finding::worst(result.findings));
        if (parser.isSet(json))
            results.append(archiveObject(archive, result));
        else
            printPlain(archive, result);
    }
    // All archives go into one array printed at the end, so the JSON output is a single document.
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
