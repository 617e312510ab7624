// SPDX-License-Identifier: GPL-3.0-or-later
// morvadel-pack: builds the skin archive that "Process Skin" writes, from a
// skin description in JSON instead of the window's form, with the same input
// checks and the same packager.
#include "packager/ownspritechecks.h"
#include "packager/skinpackager.h"
#include "skin/skinjson.h"
#include "tools/progressline.h"
#include "tools/toolcheckreporter.h"
#include "tools/toolcommandline.h"

#include "skin/messagetext.h"
#include "skin/regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace toolcommandline;

// A warning of the input checks stopped the run.
constexpr int stoppedAtWarning = 2;

// The placeholder sprites that an installation puts beside the program.
QString installedBaseAssets()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QStringLiteral(MORVADEL_BASEASSETS_FROM_BINDIR));
}

// The grid keys whose crouching sprite the description gave.
QStringList ownCrouchingSprites(const skinjson::Reading& reading)
{
    QStringList keys;
    for (const skinjson::PathPlace& given : reading.paths)
        if (given.place.startsWith(QLatin1String("sprites."))
            && given.place.endsWith(QLatin1String(".crouching")))
            keys << given.place.mid(8, 2);
    return keys;
}

int pack(const QString& jsonPath, const QString& nameProblem, const QString& outFolder,
         const QString& baseAssets, bool ignoreWarnings)
{
    QFile file(jsonPath);
    QString problem = nameProblem.isEmpty() ? inputFileProblem(jsonPath) : nameProblem;
    if (problem.isEmpty() && !file.open(QIODevice::ReadOnly))
        problem = file.errorString();
    if (!problem.isEmpty()) {
        printError(messagetext::cannotOpen(jsonPath, problem));
        return failure;
    }
    const skinjson::Reading reading =
        skinjson::read(file.readAll(), QFileInfo(jsonPath).absolutePath(), baseAssets);
    file.close();
    if (!reading.ok) {
        printError(jsonPath + QStringLiteral(": ") + reading.error);
        return failure;
    }
    // A FIFO or a device named as a sprite, sound or mugshot would stop the
    // packager at its first read for good; a missing file is the checks'.
    for (const skinjson::PathPlace& given : reading.paths) {
        QString reason;
        if (!regularfile::check(given.path, &reason) && reason == messagetext::notRegularFile()) {
            printError(jsonPath + QStringLiteral(": ") + given.place + QStringLiteral(": ")
                       + messagetext::cannotOpen(given.path, reason));
            return failure;
        }
    }

    ToolCheckReporter reporter(ignoreWarnings, [&](const QString& text) {
        const QString place = skinjson::placeOf(reading, text);
        return place.isEmpty() ? place : jsonPath + QStringLiteral(": ") + place;
    });
    if (!runOwnSpriteChecks(reading.input, ownCrouchingSprites(reading), reporter))
        return reporter.stoppedAtWarning() ? stoppedAtWarning : failure;

    if (!makeFolder(outFolder, &problem)) {
        printError(messagetext::cannotCreateFolder(outFolder, problem));
        return failure;
    }
    const QString destination = SkinPackager::destinationPath(outFolder, reading.input.displayName);
    // A staging folder of this run's own: runs side by side, or beside the
    // window, never share one.
    QTemporaryDir staging;
    if (!staging.isValid()) {
        printError(QStringLiteral("Cannot create a temporary folder in %1: %2.")
                       .arg(messagetext::quoted(QDir::tempPath()), staging.errorString()));
        return failure;
    }
    SkinPackager::Result result;
    {
        ProgressLine progress(QStringLiteral("Packaging ")
                              + SkinPackager::archiveFileName(reading.input.displayName));
        // The tool has no scratch folder: a ".tempassets" in the working
        // directory is as good a place for the archive as any.
        result =
            SkinPackager::package(reading.input, destination, staging.filePath("skin"), QString());
    }
    if (!result.ok) {
        printError(result.error);
        return failure;
    }
    printResult(destination);
    return success;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setUp(QStringLiteral("morvadel-pack"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Builds the skin archive that \"Process Skin\" writes from a skin "
                       "description, with the same checks."));
    parser.addPositionalArgument(QStringLiteral("SKIN.json"),
                                 QStringLiteral("The skin description."));
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Writes the archive into <DIR>, made if missing."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption ignoreWarnings(
        QStringLiteral("ignore-warnings"),
        QStringLiteral("Goes on past the checks' warnings, leaving out what they warn about."));
    const QCommandLineOption baseAssets(
        QStringLiteral("base-assets"),
        QStringLiteral("Takes the placeholder sprites from <DIR> instead of the installed set."),
        QStringLiteral("DIR"));
    parser.addOptions({out, ignoreWarnings, baseAssets});

    int exitCode = success;
    if (!parse(parser, app.arguments(), 1, {QStringLiteral("out")}, &exitCode))
        return exitCode;
    const QString outProblem = undecodableFolder(argc, argv, parser.value(out));
    if (!outProblem.isEmpty()) {
        printError(outProblem);
        return failure;
    }
    const QString json = parser.positionalArguments().first();
    return pack(json, undecodableName(argc, argv, json), parser.value(out),
                parser.isSet(baseAssets) ? parser.value(baseAssets) : installedBaseAssets(),
                parser.isSet(ignoreWarnings));
}
