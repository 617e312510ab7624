// SPDX-License-Identifier: GPL-3.0-or-later
// morvadel-align: "Align to Anchors" on sprite files. Files that carry grAb
// offsets are the anchors; every other file of the same sprite gets offsets
// predicted from them.
#include "editor/offsetalign.h"
#include "packager/pngdecode.h"
#include "packager/pngoffset.h"
#include "skin/grabchunk.h"
#include "skin/messagetext.h"
#include "skin/skinproject.h"
#include "skin/spritelumpname.h"
#include "skin/wholefile.h"
#include "tools/toolcommandline.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSet>

namespace {

using namespace toolcommandline;

// One input file as it passes through load, alignAll, withOffsets and the final printing: load
// fills every field but result, and alignAll fills result.
struct SpriteFile {
    QString path;
    // run also uses this name as the key for catching two arguments that would write the same
    // output file.
    QString name;  // the file name, as written into the output folder
    SpriteLumpName lump;
    QByteArray bytes;
    QImage image;
    // Set only when the file already carries a grAb chunk, which makes the file an anchor whose
    // offsets are never changed.
    std::optional<SpriteOffset> grab;
    // For anchors and predicted files alike, its offset and estimate are printed, but only
    // non-anchors have it written into their bytes.
    OffsetAlign::Result result;
};

// Reads and checks one argument; empty when it can be aligned, else the
// message.
QString load(const QString& path, const QString& nameProblem, SpriteFile* file)
{
    // An empty path is rejected here, before inputFileProblem sees it, so the message names the
    // empty path itself.
    if (path.isEmpty())
        return messagetext::cannotOpen(path, QStringLiteral("the path is empty"));
    // A problem found with the name on the command line takes precedence over looking at the file,
    // since that name may not lead to the intended file.
    QString problem = nameProblem.isEmpty() ? inputFileProblem(path) : nameProblem;
    if (!problem.isEmpty())
        return messagetext::cannotOpen(path, problem);
    file->path = path;
    file->name = skinproject::fileNameOf(QDir::fromNativeSeparators(path));
    // The name must end in ".png" in any letter case, and chopped(4) drops those four characters
    // so that only the stem is parsed as a lump name.
    const std::optional<SpriteLumpName> lump =
        file->name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
            ? SpriteLumpName::parse(file->name.chopped(4))
            : std::nullopt;
    if (!lump)
        return QStringLiteral("Cannot align %1: a sprite file is named NAMEfr.png or "
                              "NAMEfrFR.png (sprite name, frame letter, rotation 0 to 8).")
            .arg(messagetext::quoted(path));
    file->lump = *lump;

    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return messagetext::cannotRead(path, in.errorString());
    file->bytes = in.readAll();
    // readAll does not report failure by itself, so a read that breaks partway is caught here
    // through error().
    if (in.error() != QFileDevice::NoError)
        return messagetext::cannotRead(path, in.errorString());

    // The PNG checks run over an in-memory buffer of the bytes already read, so the file is read
    // only once; the image is decoded by QImage only after the header and full decode both pass.
    QBuffer buffer(&file->bytes);
    buffer.open(QIODevice::ReadOnly);
    PngDecode decode(&buffer);
    problem = decode.readHeader();
    if (problem.isEmpty())
        problem = decode.decodeAll();
    if (problem.isEmpty()) {
        file->image = QImage::fromData(file->bytes, "PNG");
        if (file->image.isNull())
            problem = messagetext::damagedImageData();
    }
    if (!problem.isEmpty())
        return messagetext::cannotRead(path, problem);
    file->grab = GrabChunk::read(file->bytes);
    return QString();
}

// Each sprite name is a set of its own: a monster's anchors say nothing
// about another monster's frames.
void alignAll(QVector<SpriteFile>& files)
{
    // Records each sprite name in first-seen order, so the sets are aligned in argument order
    // rather than in QHash order.
    QStringList order;
    QHash<QString, QVector<int>> bySprite;
    for (int i = 0; i < files.size(); ++i) {
        const QString sprite = files.at(i).lump.sprite;
        if (!bySprite.contains(sprite))
            order << sprite;
        bySprite[sprite] << i;
    }
    for (const QString& sprite : order) {
        const QVector<int>& members = bySprite.value(sprite);
        QVector<AlignPicture> set;
        for (int i : members) {
            const SpriteFile& f = files.at(i);
            set << AlignPicture{f.image, f.lump.rotation, f.lump.frame, bool(f.grab),
                                f.grab.value_or(SpriteOffset{})};
        }
        // results.at(k) is matched to members.at(k), so this relies on align returning exactly one
        // result per picture, in the order given.
        const QVector<OffsetAlign::Result> results = OffsetAlign::align(set);
        for (int k = 0; k < members.size(); ++k)
            files[members.at(k)].result = results.at(k);
    }
}

// The file's bytes with its offsets: an anchor's exactly as read.
QByteArray withOffsets(const SpriteFile& file)
{
    if (file.grab)
        return file.bytes;
    const SpriteOffset& o = file.result.offset;
    const PngOffset::Edit edit = PngOffset::apply(file.bytes, o.x, o.y);
    // Any other status falls through to inserting a fresh chunk.
    if (edit.status == PngOffset::Status::Changed)
        return edit.bytes;
    // 0, 0 counts as already there without a chunk; the output carries one
    // all the same, so that it reads as aligned wherever it goes.
    QByteArray bytes = file.bytes;
    // Offset 33 is just past the 8-byte PNG signature and the 25-byte IHDR chunk (4 length + 4
    // type + 13 data + 4 CRC), where a new chunk may go.
    bytes.insert(33, PngOffset::chunk(o.x, o.y));
    return bytes;
}

int run(const QStringList& paths, const QStringList& nameProblems, const QString& outFolder)
{
    QVector<SpriteFile> files(paths.size());
    // value() yields a null string for a missing name, and load rejects empty paths, so a non-null
    // value means a duplicate.
    QHash<QString, QString> written;  // output name -> the argument it comes from
    for (int i = 0; i < paths.size(); ++i) {
        const QString error = load(paths.at(i), nameProblems.at(i), &files[i]);
        if (!error.isEmpty()) {
            printError(error);
            return failure;
        }
        const QString earlier = written.value(files.at(i).name);
        // Clashing names only matter when files are written; without --out both are loaded and
        // printed.
        if (!outFolder.isEmpty() && !earlier.isNull()) {
            printError(QStringLiteral("Cannot write %1 twice: %2 and %3 have the same name.")
                           .arg(messagetext::quoted(QDir(outFolder).filePath(files.at(i).name)),
                                messagetext::quoted(earlier), messagetext::quoted(paths.at(i))));
            return failure;
        }
        written.insert(files.at(i).name, paths.at(i));
    }
    // Alignment waits until every file is loaded, because all anchors of a sprite, from any
    // argument, inform its other files.
    alignAll(files);

    if (!outFolder.isEmpty()) {
        QString problem;
        // The folder is made only after all files load and align, so an earlier failure leaves
        // nothing on disk.
        if (!makeFolder(outFolder, &problem)) {
            printError(messagetext::cannotCreateFolder(outFolder, problem));
            return failure;
        }
        const QDir out(outFolder);
        // Files are written in argument order, and the first failed write stops the run with the
        // earlier files already written.
        for (const SpriteFile& file : files) {
            const QString target = out.filePath(file.name);
            if (!wholefile::write(target, withOffsets(file), &problem)) {
                printError(messagetext::cannotWrite(target, problem));
                return failure;
            }
        }
    }
    for (const SpriteFile& file : files)
        printResult(QStringLiteral("%1 %2 %3 %4")
                        .arg(file.name)
                        .arg(file.result.offset.x)
                        .arg(file.result.offset.y)
                        .arg(OffsetAlign::nameOf(file.result.estimate)));
    return success;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setUp(QStringLiteral("morvadel-align"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Predicts the draw offsets of sprite files from those that carry grAb offsets (the "
        "anchors), as \"Align to Anchors\" does, and prints them."));
    parser.addPositionalArgument(QStringLiteral("FILE.png"),
                                 QStringLiteral("Sprite files named NAMEfr.png or NAMEfrFR.png."),
                                 QStringLiteral("FILE.png..."));
    const QCommandLineOption out(
        QStringLiteral("out"),
        QStringLiteral("Writes every file into <DIR>, made if missing, with its offsets."),
        QStringLiteral("DIR"));
    parser.addOption(out);

    int exitCode = success;
    if (!parse(parser, app.arguments(), -1, {}, &exitCode))
        return exitCode;
    const QStringList paths = parser.positionalArguments();
    QStringList nameProblems;
    // Kept parallel to paths, so run can pair nameProblems.at(i) with paths.at(i).
    for (const QString& path : paths)
        nameProblems << undecodableName(argc, argv, path);
    // run reads an empty folder as "print only", so an --out given with an empty value must be
    // refused here, or nothing would be written without any message.
    if (parser.isSet(out) && parser.value(out).isEmpty()) {
        printError(messagetext::cannotCreateFolder(QString(), QStringLiteral("the path is empty")));
        return failure;
    }
    const QString outProblem =
        parser.isSet(out) ? undecodableFolder(argc, argv, parser.value(out)) : QString();
    if (!outProblem.isEmpty()) {
        printError(outProblem);
        return failure;
    }
    // Without --out, value() is empty and run only prints the offsets.
    return run(paths, nameProblems, parser.value(out));
}
