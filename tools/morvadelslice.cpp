// SPDX-License-Identifier: GPL-3.0-or-later
// morvadel-slice: cuts a spritesheet into one file per sprite, with the same
// segmentation as "Open Spritesheet" and the same crop as a pick, and lists
// the boxes in boxes.json.
#include "skin/messagetext.h"
#include "skin/skinproject.h"
#include "skin/wholefile.h"
#include "slicer/sheetslicer.h"
#include "tools/progressline.h"
#include "tools/toolcommandline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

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
        const QImage piece = sheetslicer::crop(result.transparent, result.boxes.at(i));
        if (!sheetslicer::writePiece(piece, out.filePath(pieceName(stem, i)), error))
            return -1;
    }
    if (!writeFile(out.filePath(QStringLiteral("boxes.json")),
                   boxesJson(sheetName, result.transparent.size(), result.boxes, stem), error))
        return -1;
    return count;
}

int slice(const QString& sheetPath, const QString& outFolder, bool scratch)
{
    if (!QFileInfo(sheetPath).isFile()) {
        printError(QStringLiteral("No spritesheet selected."));
        return failure;
    }
    if (!QDir().mkpath(outFolder)) {
        printError(messagetext::cannotCreateFolder(outFolder));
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
    return slice(parser.positionalArguments().first(), parser.value(out), parser.isSet(scratch));
}
