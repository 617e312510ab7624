// SPDX-License-Identifier: GPL-3.0-or-later
// morvadel-slice: cuts a spritesheet into one file per sprite, with the same
// segmentation as "Open Spritesheet" and the same crop as a pick, and lists
// the boxes in boxes.json.
#include "skin/messagetext.h"
#include "skin/skinproject.h"
#include "skin/wholefile.h"
#include "slicer/filestamp.h"
#include "slicer/sheetslicer.h"
#include "tools/progressline.h"
#include "tools/toolcommandline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

using namespace toolcommandline;

// A JSON string literal, escaped by the JSON library.
QByteArray jsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QString pieceName(const QString& stem, int index)
{
    return QStringLiteral("%1_%2.png").arg(stem).arg(index, 4, 10, QLatin1Char('0'));
}

// Written by hand rather than through QJsonObject, which sorts the keys: the
// keys stay in the order people read them, one box per line.
QByteArray boxesJson(const QString& sheetName, const QSize& size, const QList<Box>& boxes,
                     const QString& stem)
{
    QByteArray json = "{\n  \"sheet\": " + jsonString(sheetName)
                      + ",\n  \"width\": " + QByteArray::number(size.width()) + ",\n  \"height\": "
                      + QByteArray::number(size.height()) + ",\n  \"boxes\": [";
    for (int i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes.at(i);
        json += (i ? ",\n    " : "\n    ");
        json += "{\"minX\": " + QByteArray::number(b.minX) + ", \"maxX\": "
                + QByteArray::number(b.maxX) + ", \"minY\": " + QByteArray::number(b.minY)
                + ", \"maxY\": " + QByteArray::number(b.maxY)
                + ", \"file\": " + jsonString(pieceName(stem, i)) + '}';
    }
    json += boxes.isEmpty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QString reason;
    if (wholefile::write(path, bytes, &reason))
        return true;
    *error = QStringLiteral("Cannot write %1: %2.").arg(messagetext::quoted(path), reason);
    return false;
}

// Slices the sheet and writes the pieces and boxes.json into `outFolder`.
// Returns the number of sprites, or -1 with *error set.
int sliceInto(const QString& sheetPath, const QString& outFolder, bool scratch,
              ProgressLine& progress, QString* error)
{
    sheetslicer::SliceResult result =
        sheetslicer::slice(sheetPath, scratch ? outFolder : QString());
    if (!result.ok) {
        *error = result.error;
        return -1;
    }
    const QDir out(outFolder);
    const QString sheetName = skinproject::fileNameOf(QDir::fromNativeSeparators(sheetPath));
    const QString stem = skinproject::stemOf(sheetName);
    const int count = result.boxes.size();
    for (int i = 0; i < count; ++i) {
        progress.setText(QStringLiteral("Writing sprite %1 of %2").arg(i + 1).arg(count));
        const QImage piece = sheetslicer::crop(result.bordered, result.under, result.boxes.at(i));
        if (!sheetslicer::writePiece(piece, out.filePath(pieceName(stem, i)), error))
            return -1;
    }
    if (!writeFile(out.filePath(QStringLiteral("boxes.json")),
                   boxesJson(sheetName, result.bordered.size(), result.boxes, stem), error))
        return -1;
    return count;
}

// The file in `outFolder` that this run could write over and that is the
// sheet itself (also through a link, or a second name of the same file);
// empty when there is none. Pieces are told by their form, for their number
// is not known before the sheet is sliced.
QString outputThatIsTheSheet(const QString& sheetPath, const QString& outFolder, bool scratch)
{
    const FileStamp sheet = FileStamp::of(sheetPath);
    const QString stem =
        skinproject::stemOf(skinproject::fileNameOf(QDir::fromNativeSeparators(sheetPath)));
    const QRegularExpression pieceForm(
        QStringLiteral("^%1_(\\d{4,})\\.png$").arg(QRegularExpression::escape(stem)));
    QStringList candidates{QStringLiteral("boxes.json")};
    const QDir out(outFolder);
    for (const QString& name : out.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        const QRegularExpressionMatch piece = pieceForm.match(name);
        if (piece.hasMatch() && pieceName(stem, piece.captured(1).toInt()) == name)
            candidates << name;
    }
    QStringList paths;
    for (const QString& name : candidates)
        paths << out.filePath(name);
    if (scratch)
        paths << sheetslicer::transparentPath(outFolder) << sheetslicer::drawnPath(outFolder)
              << sheetslicer::borderedPath(outFolder);
    for (const QString& path : paths)
        if (FileStamp::of(path).isSameFile(sheet))
            return path;
    return QString();
}

int slice(const QString& sheetPath, const QString& nameProblem, const QString& outFolder,
          bool scratch)
{
    QString problem = nameProblem.isEmpty() ? inputFileProblem(sheetPath) : nameProblem;
    if (!problem.isEmpty()) {
        printError(messagetext::cannotOpen(sheetPath, problem));
        return failure;
    }
    const QString clash = outputThatIsTheSheet(sheetPath, outFolder, scratch);
    if (!clash.isEmpty()) {
        printError(QStringLiteral("Cannot write %1: it is the spritesheet %2 itself. Please "
                                  "choose another output folder.")
                       .arg(messagetext::quoted(clash), messagetext::quoted(sheetPath)));
        return failure;
    }
    if (!makeFolder(outFolder, &problem)) {
        printError(messagetext::cannotCreateFolder(outFolder, problem));
        return failure;
    }
    QString error;
    int count;
    {
        ProgressLine progress(QStringLiteral("Slicing ")
                              + skinproject::fileNameOf(QDir::fromNativeSeparators(sheetPath)));
        count = sliceInto(sheetPath, outFolder, scratch, progress, &error);
    }
    if (count < 0) {
        printError(error);
        return failure;
    }
    printResult(QString::number(count));
    return success;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setUp(QStringLiteral("morvadel-slice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Cuts a spritesheet into one PNG file per sprite, as \"Open Spritesheet\" "
                       "finds them and a pick crops them, and lists their boxes in boxes.json."));
    parser.addPositionalArgument(QStringLiteral("SHEET.png"), QStringLiteral("The spritesheet."));
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Writes the sprites into <DIR>, made if missing."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption scratch(
        QStringLiteral("scratch"),
        QStringLiteral("Also writes the transparent, drawn and bordered sheets into <DIR>."));
    parser.addOptions({out, scratch});

    int exitCode = success;
    if (!parse(parser, app.arguments(), 1, {QStringLiteral("out")}, &exitCode))
        return exitCode;
    const QString outProblem = undecodableFolder(argc, argv, parser.value(out));
    if (!outProblem.isEmpty()) {
        printError(outProblem);
        return failure;
    }
    const QString sheet = parser.positionalArguments().first();
    return slice(sheet, undecodableName(argc, argv, sheet), parser.value(out),
                 parser.isSet(scratch));
}
