// SPDX-License-Identifier: GPL-3.0-or-later
// The archive checks, rule by rule: a sound skin archive held in memory,
// broken in one way per row, and the findings the checks report for it.
#include "archive/gamefiles.h"
#include "archive/pngchunks.h"
#include "archive/skinarchivecheck.h"
#include "packager/pngoffset.h"
#include "packager/skinpackager.h"
#include "tests/packager/pngfixture.h"
#include "tests/support/doomfixture.h"
#include "tests/support/encodedimage.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"

#include <QImage>
#include <QtEndian>
#include <QtTest>

#include <functional>

#include <lzma.h>
#include <zip.h>
#include <zlib.h>

namespace {

// One archive entry as the tests build it. It holds the entry's bytes and the ZIP method number it
// is packed with, which is 8 (deflate) unless a row sets another. It also holds two flags that
// contentsOf copies into the entry, so the checks treat it as encrypted or as unpackable even
// though nothing is really encrypted or damaged.
struct File {
    QByteArray data;
    int method = 8;
    bool encrypted = false;
    bool corrupt = false;  // the packed data does not unpack
};
using Files = QMap<QString, File>;  // entry name -> file; a name ending in '/' is a folder
using Edit = std::function<void(Files&)>;

// A plain picture of one opaque colour, 8 or 16 bits per channel. It carries no grAb, so as a
// sprite frame it draws rule 43, which the "43 no grAb" row relies on.
QByteArray png(int width, int height, bool sixteenBit = false)
{
    QImage image(width, height, sixteenBit ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
    image.fill(QColor(200, 40, 90, 255));
    return encoded(image);
}

// Inserts the offset chunk after the first 33 bytes, which are the 8-byte PNG signature and the
// 25-byte IHDR chunk. That puts the grAb before any image data; the "grAb after the image data"
// row instead inserts it in front of IEND.
QByteArray withGrab(const QByteArray& bytes, qint32 x, qint32 y)
{
    return bytes.left(33) + PngOffset::chunk(x, y) + bytes.mid(33);
}

// A frame whose offset is the bottom middle of the picture: the default 20×30 picture gets the
// grAb (10, 29). Rows that replace a frame by hand write the same offset with withGrab(png(20,
// 30), 10, 29).
QByteArray sprite(int width = 20, int height = 30)
{
    return withGrab(png(width, height), width / 2, height - 1);
}

// The first 16 bytes of a WAV header with no samples after them. That is enough for a file to
// count as a sound; putting "plain text" in its place draws rule 34.
const QByteArray wave("RIFF\x24\x00\x00\x00WAVEfmt ", 16);

// Joins with '\n' and adds no final newline, then converts through Latin-1, so only text in that
// range survives. The typographic-quote row therefore writes its UTF-8 bytes straight into the
// QByteArray.
QByteArray lines(const QStringList& text)
{
    return text.join('\n').toLatin1();
}

// Builds the test skin's SKININFO block: the opening brace, six keys, any extra lines, then the
// closing brace with no newline after it. With no extras that makes eight lines, which
// findingsNameTheirSkin counts on. Extra lines land inside the block, which is how rows add keys
// such as hidden, scale or game.
QByteArray skinInfo(const QStringList& extra = {})
{
    return lines(QStringList{"{", "name = \"Blues\"", "sprite = BLS7", "class = \"Megaman\"",
                             "gender = Male", "crouchsprite = BLSC", "face = FCE"}
                 + extra + QStringList{"}"});
}

// Defines two sounds, wraps each in a $random and aliases them to the player sounds *land and
// *pain100 of the skin "Blues", gender Male. landFile changes only the file the first line points
// to, so a name not under sounds/ draws rule 30.
QByteArray sndInfo(const QString& landFile = "boots.wav")
{
    return lines({"skin/blues/land1 \"sounds/" + landFile + "\"",
                  "$random skin/blues/land { skin/blues/land1 }",
                  "$playeralias \"Blues\" Male *land skin/blues/land", "",
                  "skin/blues/pain1 \"sounds/pain.wav\"",
                  "$random skin/blues/pain { skin/blues/pain1 }",
                  "$playeralias \"Blues\" Male *pain100 skin/blues/pain"});
}

// Writes six 32×32 definitions named FCE plus a suffix, each scaled 4 in Y and `scale` in X over
// one patch. A scale of "0" yields the null x-scale error, and another patch name yields a patch
// the archive may lack. Five suffixes are status bar face names and QUAD is not, so the Doom check
// finds 5 of its 47 faces.
QByteArray textures(const QString& patch = "MUGSHOT1", const QString& scale = "4.0")
{
    QStringList text;
    for (const char* suffix : {"ST00", "ST01", "ST02", "GOD0", "DEAD0", "QUAD"})
        text << QStringLiteral("graphic FCE%1,32,32{XScale %2 YScale 4.0 Patch %3,0,0}")
                    .arg(suffix, scale, patch);
    return lines(text) + '\n';
}

// The five views of a five-rotation sprite: 1, 5 and three mirrored pairs. In each pair the letter
// A marks the frame and is replaced by it.
const QStringList fiveViews{"1", "2A8", "3A7", "4A6", "5"};

// Sprite files of five rotations, as the packager writes them.
void addSprites(Files& files, const QString& folder, const QString& name, const QString& frames)
{
    // Frame B turns "3A7" into "B3B7", so each frame gives five files: B1, B2B8, B3B7, B4B6 and
    // B5. For frame A the replace changes nothing.
    for (const QChar frame : frames)
        for (const QString& view : fiveViews) {
            QString suffix = QString(frame) + view;
            suffix.replace('A', frame);
            files[folder + name + suffix + ".png"] = {sprite()};
        }
}

// What the packager makes of a skin with every part: sprites and crouching
// sprites of two frames, a mugshot, a custom and a built-in sound.
Files soundSkin()
{
    Files files;
    // Folders are entries with no data whose names end in '/'. contentsOf and writeZip both turn
    // such names into directory entries.
    for (const char* folder :
         {"graphics/", "sounds/", "sprites/", "sprites/crouching/", "sprites/standing/"})
        files[folder] = {};
    files["SKININFO.txt"] = {skinInfo()};
    files["SNDINFO.txt"] = {sndInfo()};
    files["TEXTURES.txt"] = {textures()};
    // The README's text names no sprite. The "14 text file named after the sprite" row renames the
    // sprite to READ so that this file's name starts with it.
    files["README.txt"] = {"Skin author: \n"};
    files["graphics/MUGSHOT1.png"] = {png(32, 32)};
    files["sounds/boots.wav"] = {wave};
    files["sounds/pain.wav"] = {wave};
    // Two frames per sprite: the "18 only frame A" row shows that frame A alone drops the skin.
    addSprites(files, "sprites/standing/", "BLS7", "AB");
    addSprites(files, "sprites/crouching/", "BLSC", "AB");
    return files;
}

// Builds in memory what ArchiveContents would hold after reading the archive, without writing any
// ZIP file. Entries follow the map's key order, a name ending in '/' becomes a directory with
// method 0, and data is filled in only where a reader could have unpacked it. head defaults to the
// four bytes a ZIP file starts with; rows pass other bytes to stand for files that are no ZIP.
ArchiveContents contentsOf(const Files& files, const QByteArray& head = "PK\x03\x04")
{
    ArchiveContents contents;
    contents.archiveName = "blues-skin.pk3";
    contents.head = head;
    for (auto it = files.begin(); it != files.end(); ++it) {
        ArchiveContents::Entry entry;
        entry.name = it.key();
        entry.directory = it.key().endsWith('/');
        entry.method = entry.directory ? 0 : it->method;
        entry.encrypted = it->encrypted;
        entry.size = quint64(it->data.size());
        entry.corrupt = it->corrupt;
        // An entry counts as read only if it is a file, not encrypted, not marked corrupt, and
        // stored or deflated (methods 0 and 8). Any other method, such as 6 or 9, leaves its data
        // empty, as for an entry that was not unpacked.
        entry.dataRead = !entry.directory && !entry.encrypted && !it->corrupt
                         && (entry.method == 0 || entry.method == 8);
        if (entry.dataRead)
            entry.data = it->data;
        contents.entries.append(entry);
    }
    return contents;
}

// "severity rule entry" per finding, sorted.
QStringList rendered(const QList<Finding>& findings)
{
    // A finding with no entry ends in a space, as in "dropped 1 ", so expected strings for
    // archive-wide findings keep that trailing space. Sorting makes the comparison independent of
    // the order the checks return.
    QStringList out;
    for (const Finding& f : findings)
        out << QStringLiteral("%1 %2 %3")
                   .arg(Finding::severityWord(f.severity))
                   .arg(f.rule)
                   .arg(f.entry);
    out.sort();
    return out;
}

QString details(const QList<Finding>& findings)
{
    // Gives the same fields plus problem and consequence, one finding per line and unsorted. It
    // serves as the failure message of QVERIFY2 and as the text searched for the game's messages.
    QStringList out;
    for (const Finding& f : findings)
        out << QStringLiteral("%1 %2 %3: %4 — %5")
                   .arg(Finding::severityWord(f.severity))
                   .arg(f.rule)
                   .arg(f.entry, f.problem, f.consequence);
    return out.join('\n');
}

}  // namespace

// Writes the files as a ZIP archive with libzip, each in its method.
bool writeZip(const QString& path, const Files& files)
{
    int code = 0;
    // ZIP_TRUNCATE replaces any file already at the path. If opening fails the function returns
    // false and nothing is written.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (it.key().endsWith('/')) {
            zip_dir_add(zip, it.key().toUtf8().constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // libzip is told not to free the buffer, and it packs the data in zip_close, so the bytes
        // in `files` must outlive that call. The const reference held by the caller keeps them
        // alive.
        zip_source_t* source =
            zip_source_buffer(zip, it->data.constData(), zip_uint64_t(it->data.size()), 0);
        const zip_int64_t index =
            zip_file_add(zip, it.key().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // The method comes from File::method, so a row can store (0), deflate (8) or use bzip2. If
        // adding the entry or setting its method fails, zip_discard drops the whole archive and
        // the function returns false.
        if (index < 0
            || zip_set_file_compression(zip, zip_uint64_t(index), zip_int32_t(it->method), 0) < 0) {
            zip_discard(zip);
            return false;
        }
    }
    // zip_close is where the file is actually written; a nonzero result means the archive was not
    // saved.
    return zip_close(zip) == 0;
}

// Reads little-endian numbers, the byte order ZIP uses throughout. There is no bounds check, so
// the offset plus 2 (or 4 for le32) must lie inside d.
quint16 le16(const QByteArray& d, int at)
{
    return qFromLittleEndian<quint16>(d.constData() + at);
}
quint32 le32(const QByteArray& d, int at)
{
    return qFromLittleEndian<quint32>(d.constData() + at);
}

// The central directory record and local header of an entry, by name.
bool findEntry(const QByteArray& zip, const QString& name, int* central, int* local)
{
    // Finds the end record by its signature, searching from the back. From it the function reads
    // the entry count at offset 10 and the start of the central directory at offset 16, then walks
    // the records comparing each UTF-8 name byte for byte. On a match it returns the record's
    // position and the local header offset stored at byte 42 of the record. It returns false if
    // there is no end record or no entry of that name.
    const int end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return false;
    int at = int(le32(zip, end + 16));
    for (int i = 0; i < le16(zip, end + 10); ++i) {
        const int nameLength = le16(zip, at + 28);
        if (zip.mid(at + 46, nameLength) == name.toUtf8()) {
            *central = at;
            *local = int(le32(zip, at + 42));
            return true;
        }
        // Steps to the next record: 46 fixed bytes plus the name, extra field and comment, whose
        // lengths stand at offsets 28, 30 and 32.
        at += 46 + nameLength + le16(zip, at + 30) + le16(zip, at + 32);
    }
    return false;
}

// Gives an entry another method, and the CRC and size of what it unpacks
// to, in both headers; its packed bytes stay.
bool relabel(QByteArray* zip, const QString& name, quint16 method, quint32 crc, quint32 size)
{
    // Writes the method, CRC-32 and uncompressed size at offsets 10, 16 and 24 of the central
    // record and 8, 14 and 22 of the local header, so both headers agree. The packed size and
    // bytes stay as they are. This lets a test give stored bytes another method, as entryReading
    // does with LZMA data, or claim a size other than the real one.
    int central = 0, local = 0;
    if (!findEntry(*zip, name, &central, &local))
        return false;
    qToLittleEndian(method, zip->data() + central + 10);
    qToLittleEndian(crc, zip->data() + central + 16);
    qToLittleEndian(size, zip->data() + central + 24);
    qToLittleEndian(method, zip->data() + local + 8);
    qToLittleEndian(crc, zip->data() + local + 14);
    qToLittleEndian(size, zip->data() + local + 22);
    return true;
}

// Overwrites packed bytes of an entry, its CRC and sizes kept.
bool spoil(QByteArray* zip, const QString& name)
{
    int central = 0, local = 0;
    if (!findEntry(*zip, name, &central, &local))
        return false;
    // Packed data starts after the 30-byte local header and its name and extra field. The packed
    // size comes from the central record, offset 20.
    const int data = local + 30 + le16(*zip, local + 26) + le16(*zip, local + 28);
    const int packed = int(le32(*zip, central + 20));
    // Sets up to 16 bytes to 0xff, starting a quarter of the way into the packed data. With 400
    // packed bytes that is bytes 100 to 115. With 12 packed bytes the bound i < packed limits it
    // to bytes 3 to 11. The CRC and sizes stay, so only unpacking shows the damage.
    for (int i = packed / 4; i < packed / 4 + 16 && i < packed; ++i)
        (*zip)[data + i] = char(0xff);
    return true;
}

// What an archiver writes for an LZMA entry: its version, the size of the
// properties, the properties, the raw LZMA data.
QByteArray lzmaPacked(const QByteArray& data)
{
    // Encodes raw LZMA1 data with preset 6. In front of it goes the four-byte header named in the
    // comment above, then the five property bytes that lzma_properties_encode writes for these
    // options. An empty result means the encoder could not start or did not finish.
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    uint8_t properties[5];
    lzma_properties_encode(filters, properties);
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return {};
    // The output room is the input size plus 1024 bytes. If LZMA_FINISH cannot end the stream in
    // that space, ret is not LZMA_STREAM_END and the function returns empty.
    QByteArray out(data.size() + 1024, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(data.constData());
    stream.avail_in = size_t(data.size());
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = size_t(out.size());
    const lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
    // Trimmed to what the encoder wrote, before lzma_end frees the encoder's state.
    out.resize(int(stream.total_out));
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END)
        return {};
    return QByteArray("\x09\x14\x05\x00", 4)
           + QByteArray(reinterpret_cast<const char*>(properties), 5) + out;
}

quint32 crcOf(const QByteArray& data)
{
    // zlib's crc32 seeded with 0 gives the CRC-32 that ZIP headers store for unpacked bytes.
    // relabel takes it so a relabelled entry's checksum matches, or, once changed, deliberately
    // does not.
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// The face pictures as the status bar names them: the face, the state and
// the health level from 0 to 4.
QStringList faceNamesOf(const QString& face)
{
    // Nine states for each of five health levels make 45 names; GOD0 and DEAD0 bring the total to
    // 47. For "FDM", level 3 gives FDMST30, FDMST31, FDMST32, FDMTR30, FDMTL30, FDMKILL3,
    // FDMOUCH3, FDMEVL3 and FDMARNO3. faceNames compares this list, as a set, with the checker's
    // own.
    QStringList names;
    for (const char* level : {"0", "1", "2", "3", "4"})
        for (const QString& state :
             {"ST" + QString(level) + "0", "ST" + QString(level) + "1", "ST" + QString(level) + "2",
              "TR" + QString(level) + "0", "TL" + QString(level) + "0", "KILL" + QString(level),
              "OUCH" + QString(level), "EVL" + QString(level), "ARNO" + QString(level)})
            names << face + state;
    return names << face + "GOD0" << face + "DEAD0";
}

// A picture in Doom's own format: one post per column of palette index 5,
// its offsets in the header.
QByteArray doomPicture(int width, int height, qint16 left, qint16 top)
{
    // The header holds width, height and the left and top offsets as 16-bit little-endian numbers,
    // then one 32-bit offset per column. Each column is a single post: start row 0, its length, a
    // padding byte, the pixels, another padding byte, and 0xff to end the column. The length is
    // one byte, so heights up to 255 give whole columns.
    QByteArray d(8 + 4 * width, '\0');
    qToLittleEndian(quint16(width), d.data());
    qToLittleEndian(quint16(height), d.data() + 2);
    qToLittleEndian(left, d.data() + 4);
    qToLittleEndian(top, d.data() + 6);
    for (int x = 0; x < width; ++x) {
        // The offset written is the current size, which is where this column's bytes are about to
        // be appended. For 20 columns of height 30 the header is 88 bytes and each column 35
        // bytes, 788 bytes in all.
        qToLittleEndian(quint32(d.size()), d.data() + 8 + 4 * x);
        d += char(0);
        d += char(height);
        d += char(0);
        d += QByteArray(height, '\x05');
        d += char(0);
        d += char(0xff);
    }
    return d;
}

// Sets the packed size of an entry in both headers.
bool setPackedSize(QByteArray* zip, const QString& name, quint32 size)
{
    // Writes the packed size at offset 20 of the central record and offset 18 of the local header,
    // leaving the bytes in place. Together with relabel this lets the archive list fewer packed
    // bytes than the data really holds.
    int central = 0, local = 0;
    if (!findEntry(*zip, name, &central, &local))
        return false;
    qToLittleEndian(size, zip->data() + central + 20);
    qToLittleEndian(size, zip->data() + local + 18);
    return true;
}

// A WAV header and ten thousand bytes of a tone: it deflates to a tenth.
QByteArray longWave()
{
    // 16 header bytes plus 10,000 samples alternating in runs of 25 at 188 and 25 at 68, 10,016
    // bytes in all. The repeating pattern is what makes it deflate so well. Its length lets rows
    // claim a 1,000-byte prefix that is still a sound.
    QByteArray bytes = wave;
    for (int i = 0; i < 10000; ++i)
        bytes += char(128 + (i % 50 < 25 ? 60 : -60));
    return bytes;
}

using ZipEdit = std::function<bool(QByteArray*)>;

// A Doom-format picture of `width` columns, each one post of 250 pixels.
QByteArray doomPatch(int width)
{
    // Same layout as doomPicture, with height 250 and zero offsets, each column filled with its
    // own index. 256 columns give a header of 8 + 4·256 = 1,032 bytes plus 255 bytes per column,
    // 66,312 bytes in all. The column table therefore reaches past the first bytes that largeLumps
    // says are kept of an entry.
    QByteArray bytes(8 + 4 * width, '\0');
    qToLittleEndian(quint16(width), bytes.data());
    qToLittleEndian(quint16(250), bytes.data() + 2);
    for (int x = 0; x < width; ++x) {
        qToLittleEndian(quint32(bytes.size()), bytes.data() + 8 + 4 * x);
        bytes += QByteArray("\x00\xfa\x00", 3) + QByteArray(250, char(x)) + "\x00\xff";
    }
    return bytes;
}

// Registers the std::function types with Qt's meta-type system. QTest::addColumn and QFETCH need
// that to carry each row's edit through the data table.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(ZipEdit)

class TestSkinArchiveCheck : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs each private slot as a test. A slot ending in _data runs first and builds rows;
    // its namesake then runs once per row, reading that row's columns with QFETCH.
    void archiveRules_data();
    void archiveRules();
    void gameMessages();
    void secondRound_data();
    void secondRound();
    void entryReading();
    void entryAsTheGameReadsIt_data();
    void entryAsTheGameReadsIt();
    void largeLumps_data();
    void largeLumps();
    void unpackCap();
    void archiveFormats_data();
    void archiveFormats();
    void faceNames();
    void doomSummaries();
    void doomRules_data();
    void doomRules();
    void publishedMods_data();
    void publishedMods();
    void gameNumbers();
    void findingsNameTheirSkin();
    void unknownMethodOnly();
    void gameFiles_data();
    void gameFiles();
    void installedDoom();
    void packagedSkin();
    void unreadableArchive();
    void pixelData_data();
    void pixelData();
};

// clang-format off
void TestSkinArchiveCheck::archiveRules_data()
{
    // Each row pairs an edit of the sound skin with the bytes the archive starts with and the
    // findings expected. An empty list means the edited skin must draw no finding at all.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QStringList>("expected");
    const QByteArray zip("PK\x03\x04");
    // An empty head means the ZIP default, so no row can test an archive that starts with nothing.
    const auto row = [&](const char* name, Edit edit, QStringList expected, QByteArray head = {}) {
        QTest::newRow(name) << edit << (head.isEmpty() ? zip : head) << expected;
    };
    const QString a1 = "sprites/standing/BLS7A1.png";
    const QString a2 = "sprites/standing/BLS7A2A8.png";
    const QString a5 = "sprites/standing/BLS7A5.png";

    // The unedited skin must draw nothing, so every other row's expected list is exactly what its
    // one edit adds.
    row("sound skin", [](Files&) {}, {});
    row("sixteen views: 9 covers view 1", [=](Files& f) {
        // f.take removes A1 and stores its bytes under A9, leaving no view 1. The row expects no
        // finding.
        f["sprites/standing/BLS7A9.png"] = f.take(a1);
    }, {});
    row("S_SKIN instead of SKININFO", [](Files& f) {
        f["S_SKIN"] = {"name = Blues\nsprite = BLS7\ncrouchsprite = BLSC\nface = FCE\n"};
        f.remove("SKININFO.txt");
    }, {});

    // Rule 1.
    row("01 not a ZIP file", [](Files&) {}, {"dropped 1 "}, "MZ\x90\x00");
    // The encrypted sound is not read, which gives rule 39. The SNDINFO line pointing to it is
    // then damaged under rule 30, as if the file were missing.
    row("01 encrypted sound", [](Files& f) { f["sounds/boots.wav"].encrypted = true; },
        {"damaged 39 sounds/boots.wav", "damaged 30 SNDINFO.txt"});
    // Method 9 leaves the frame unread. Besides rule 39 on the entry, frame A falls short of its
    // rotations under rule 16, reported on A2A8.
    row("01 unsupported method", [=](Files& f) { f[a1].method = 9; },
        {"damaged 39 " + a1, "fatal 16 " + a2});
    // Method 6 is not read either, since contentsOf reads only 0 and 8, yet the row expects a
    // single note on the entry.
    row("01 implode is read by the game", [=](Files& f) { f[a1].method = 6; },
        {"note 1 " + a1});

    // Rules 2 to 5.
    row("04 no namespace", [](Files& f) { f["extras/BLS7C1.png"] = {sprite()}; },
        {"note 4 extras/BLS7C1.png"});
    row("05 same path in two cases", [=](Files& f) {
        f["Sprites/Standing/bls7a1.png"] = {sprite()};
    }, {"note 5 Sprites/Standing/bls7a1.png"});

    // Rules 6 to 13.
    row("06 no SKININFO", [](Files& f) { f.remove("SKININFO.txt"); },
        {"damaged 31 SNDINFO.txt", "damaged 31 SNDINFO.txt", "dropped 6 "});
    // Without the "=" the skin is dropped under rule 8. Both $playeralias lines then name a skin
    // that does not exist, giving two rule-31 findings, the same pair as when SKININFO is removed.
    row("08 key without =", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("sprite = BLS7", "sprite BLS7")};
    }, {"damaged 31 SNDINFO.txt", "damaged 31 SNDINFO.txt", "dropped 8 SKININFO.txt"});
    row("10 long sprite name", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("sprite = BLS7", "sprite = BLS7X")};
    }, {"note 10 SKININFO.txt"});
    // With the sprite key gone the finding is rule 54, not rule 10.
    row("10 no sprite key", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("sprite = BLS7\n", "")};
    }, {"note 54 SKININFO.txt"});
    row("10 short face", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("face = FCE", "face = FC")};
    }, {"note 10 SKININFO.txt"});
    row("13 hidden = false", [](Files& f) { f["SKININFO.txt"] = {skinInfo({"hidden = false"})}; },
        {"note 49 SKININFO.txt"});
    row("13 sound key before the name", [](Files& f) {
        // mid(2) drops the leading "{\n" of skinInfo, so the sound key is the first line of the
        // block, ahead of name.
        f["SKININFO.txt"] = {"{\n*land = \"sounds/boots.wav\"\n" + skinInfo().mid(2)};
    }, {"damaged 13 SKININFO.txt"});
    row("13 color of 16 characters", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo({"color = \"0123456789abcdef\""})};
    }, {"damaged 13 SKININFO.txt"});

    // Rules 14 to 19.
    row("14 sound named after the sprite", [](Files& f) { f["sounds/bls7ouch.wav"] = {wave}; },
        {"note 14 sounds/bls7ouch.wav"});
    row("14 frame that is no picture", [](Files& f) { f["graphics/BLS7C0.wav"] = {wave}; },
        {"damaged 14 graphics/BLS7C0.wav"});
    row("14 text file named after the sprite", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("BLS7", "READ")};
        // keys() copies the names before the loop, so removing and inserting inside it is allowed.
        // Every name with BLS7 moves to READ, and README.txt then starts with the sprite's name.
        for (const QString& name : f.keys())
            if (name.contains("BLS7"))
                f[QString(name).replace("BLS7", "READ")] = f.take(name);
    }, {"damaged 14 README.txt"});
    row("14 mugshot named after the sprite", [](Files& f) {
        // The one misplaced picture draws five findings. It is named after the sprite, lacks a
        // grAb and is counted as a frame beside the real ones.
        f["graphics/BLS7FACE.png"] = {png(32, 32)};
    }, {"note 14 graphics/BLS7FACE.png", "fatal 16 graphics/BLS7FACE.png",
        "fatal 16 graphics/BLS7FACE.png", "note 17 SKININFO.txt",
        "damaged 43 graphics/BLS7FACE.png"});
    row("15 bad frame characters", [](Files& f) {
        f["sprites/standing/BLS7AZ.png"] = {sprite()};
    }, {"damaged 15 sprites/standing/BLS7AZ.png"});
    row("16 a missing rotation", [](Files& f) { f.remove("sprites/standing/BLS7A3A7.png"); },
        {"fatal 16 " + a1});
    row("17 rotation 0 beside others", [](Files& f) {
        f["sprites/standing/BLS7A0.png"] = {sprite()};
    }, {"note 17 sprites/standing/BLS7A0.png"});
    row("18 only frame A", [](Files& f) {
        for (const QString& name : f.keys())
            if (name.startsWith("sprites/standing/BLS7B"))
                f.remove(name);
    }, {"dropped 18 SKININFO.txt"});
    row("18 frame B alone is enough", [](Files& f) {
        for (const QString& name : f.keys())
            if (name.startsWith("sprites/standing/BLS7A"))
                f.remove(name);
    }, {"note 17 SKININFO.txt"});
    row("19 crouching rotation missing", [](Files& f) {
        f.remove("sprites/crouching/BLSCB5.png");
    }, {"fatal 19 sprites/crouching/BLSCB1.png"});
    row("19 no crouching sprite", [](Files& f) {
        for (const QString& name : f.keys())
            if (name.startsWith("sprites/crouching/BLSC"))
                f.remove(name);
    }, {"damaged 19 SKININFO.txt"});

    // Rules 22 to 25.
    row("22 16-bit sprite", [=](Files& f) { f[a5] = {withGrab(png(20, 30, true), 10, 29)}; },
        {"damaged 22 " + a5, "fatal 16 " + a1});
    row("23 grAb after the image data", [=](Files& f) {
        const QByteArray plain = png(20, 30);
        // The last 12 bytes of the encoded PNG are the IEND chunk, so the grAb goes right in front
        // of it, after the image data.
        const int iend = plain.size() - 12;
        f[a5] = {plain.left(iend) + pngfixture::grab(10, 29) + plain.mid(iend)};
    }, {"damaged 23 " + a5});
    row("23 grAb offset out of range", [=](Files& f) { f[a5] = {withGrab(png(20, 30), 40000, 29)}; },
        {"damaged 23 " + a5});
    row("23 grAb of 12 bytes", [=](Files& f) {
        const QByteArray plain = png(20, 30);
        // A grAb chunk whose data is 12 zero bytes, placed where withGrab puts a sound one; rule
        // 23 rejects its size.
        f[a5] = {plain.left(33) + pngfixture::chunk("grAb", QByteArray(12, '\0')) + plain.mid(33)};
    }, {"damaged 23 " + a5});
    row("43 no grAb", [=](Files& f) { f[a5] = {png(20, 30)}; }, {"damaged 43 " + a5});
    // A 6-byte tRNS chunk on an RGB picture, with a proper grAb, so only rule 43 remains.
    row("43 tRNS on RGB", [=](Files& f) {
        QImage rgb(20, 30, QImage::Format_RGB888);
        rgb.fill(Qt::red);
        QByteArray bytes = encoded(rgb);
        bytes = bytes.left(33) + pngfixture::chunk("tRNS", QByteArray(6, '\0')) + bytes.mid(33);
        f[a5] = {withGrab(bytes, 10, 29)};
    }, {"damaged 43 " + a5});

    // Rules 26 and 27.
    row("26 null scale", [](Files& f) { f["TEXTURES.txt"] = {textures("MUGSHOT1", "0")}; },
        {"fatal 26 TEXTURES.txt"});
    row("26 TEXTURES in a folder", [](Files& f) {
        f["graphics/TEXTURES.txt"] = f.take("TEXTURES.txt");
    }, {"note 26 graphics/TEXTURES.txt"});
    // One finding per face definition: textures() writes six, so an unresolved patch is reported
    // six times.
    QStringList sixUnknown, sixMaybeTheGames;
    for (int i = 0; i < 6; ++i) {
        sixUnknown << "damaged 27 TEXTURES.txt";
        sixMaybeTheGames << "note 50 TEXTURES.txt";
    }
    // With no game files known, a patch the archive lacks is only a rule-50 note, once per
    // definition.
    row("27 a patch the archive lacks may be the game's", [](Files& f) {
        f["TEXTURES.txt"] = {textures("MUGSHOT2")};
    }, sixMaybeTheGames);
    // The six definitions each report the 16-bit mugshot under rule 27 as a patch they cannot use,
    // and the picture itself draws a rule-22 note.
    row("27 16-bit mugshot", [](Files& f) { f["graphics/MUGSHOT1.png"] = {png(32, 32, true)}; },
        sixUnknown + QStringList{"note 22 graphics/MUGSHOT1.png"});
    row("27 patch by full path", [](Files& f) {
        f["TEXTURES.txt"] = {textures("\"graphics/MUGSHOT1.png\"")};
    }, {});

    // Rules 29 to 31 and 34.
    row("30 sound file missing", [](Files& f) { f.remove("sounds/boots.wav"); },
        {"damaged 30 SNDINFO.txt"});
    row("31 double quote in a sound file name", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo("a\"b.wav")};
    }, {"fatal 31 SNDINFO.txt"});
    row("31 player sound as a plain name", [](Files& f) {
        f["SNDINFO.txt"] = {"*land \"sounds/boots.wav\"\n" + sndInfo()};
    }, {"fatal 31 SNDINFO.txt"});
    row("31 class is no skin's name", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo().replace("\"Blues\"", "\"Bluez\"")};
    }, {"damaged 31 SNDINFO.txt", "damaged 31 SNDINFO.txt"});
    row("34 no sound", [](Files& f) { f["sounds/boots.wav"] = {"plain text"}; },
        {"damaged 34 sounds/boots.wav"});

    // Rule 7: byte-order marks.
    const QByteArray mark("\xef\xbb\xbf");
    // The same byte-order mark gives a fatal finding in TEXTURES, damage in SNDINFO and only a
    // note in SKININFO. gameMessages checks the words the game prints for the TEXTURES case.
    row("07 mark in TEXTURES", [=](Files& f) { f["TEXTURES.txt"] = {mark + textures()}; },
        {"fatal 44 TEXTURES.txt"});
    row("07 mark in SNDINFO", [=](Files& f) { f["SNDINFO.txt"] = {mark + sndInfo()}; },
        {"damaged 7 SNDINFO.txt", "damaged 45 SNDINFO.txt"});
    row("07 mark in SKININFO", [=](Files& f) { f["SKININFO.txt"] = {mark + skinInfo()}; },
        {"note 7 SKININFO.txt"});
}
// clang-format on

void TestSkinArchiveCheck::archiveRules()
{
    QFETCH(Edit, edit);
    QFETCH(QByteArray, head);
    QFETCH(QStringList, expected);
    Files files = soundSkin();
    edit(files);
    const QList<Finding> findings = SkinArchiveCheck::run(contentsOf(files, head));
    // Sorted because rendered sorts, so a row may list its findings in any order.
    expected.sort();
    QVERIFY2(rendered(findings) == expected, qPrintable(details(findings)));
    // Worst first.
    for (int i = 1; i < findings.size(); ++i)
        QVERIFY(findings.at(i - 1).severity >= findings.at(i).severity);
}

// The game's own words where it prints any.
void TestSkinArchiveCheck::gameMessages()
{
    // Three faults in one archive, so one run yields several of the game's messages. Method 93 on
    // frame B5 makes the unsupported-compression message quote that number.
    Files files = soundSkin();
    files.remove("sprites/standing/BLS7A3A7.png");
    files["sounds/bls7ouch.wav"] = {wave};
    files["sprites/standing/BLS7B5.png"].method = 93;
    const QList<Finding> findings = SkinArchiveCheck::run(contentsOf(files));
    const QString all = details(findings);
    QVERIFY2(all.contains("\"R_InstallSprite: Sprite BLS7 frame A is missing rotations\""),
             qPrintable(all));
    QVERIFY2(all.contains("\"R_InstallSprite: Sprite BLS7 frame B is missing rotations\""),
             qPrintable(all));
    QVERIFY2(all.contains("\"Invalid data encountered for texture "
                          "blues-skin.pk3:sounds/bls7ouch.wav\""),
             qPrintable(all));
    QVERIFY2(all.contains("\"'sprites/standing/BLS7B5.png' uses an unsupported compression "
                          "algorithm (#93).\""),
             qPrintable(all));

    // A fresh skin for the second round. The expected script error names the lump in lower case,
    // textures.txt, and counts the skin from 1.
    files = soundSkin();
    files["TEXTURES.txt"] = {textures("MUGSHOT1", "0")};
    files["SKININFO.txt"] = {skinInfo().replace("sprite = BLS7", "sprite BLS7")};
    const QString more = details(SkinArchiveCheck::run(contentsOf(files)));
    QVERIFY2(more.contains("\"Script error, \"blues-skin.pk3:textures.txt\" line 1:\nTexture "
                           "FCEST00 is defined with null x-scale\""),
             qPrintable(more));
    QVERIFY2(more.contains("\"Bad format for skin 1: sprite\""), qPrintable(more));

    files = soundSkin();
    files["TEXTURES.txt"] = {"\xef\xbb\xbf" + textures()};
    const QString marked = details(SkinArchiveCheck::run(contentsOf(files)));
    QVERIFY2(marked.contains("\"Script error, \"blues-skin.pk3:textures.txt\" line 1:\nTexture "
                             "definition expected, found '\\ufeffgraphic'\""),
             qPrintable(marked));
}

// clang-format off
// What the game was seen to do with mistakes made when packing by hand.
void TestSkinArchiveCheck::secondRound_data()
{
    // Same form as archiveRules_data, except every row uses the ZIP head.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("expected");
    const auto row = [](const char* name, Edit edit, QStringList expected) {
        QTest::newRow(name) << edit << expected;
    };
    const QString a1 = "sprites/standing/BLS7A1.png";
    const QString a5 = "sprites/standing/BLS7A5.png";
    // The two rule-31 findings that appear whenever SKININFO defines no skin named Blues, since
    // both $playeralias lines name it.
    const QStringList noClass{"damaged 31 SNDINFO.txt", "damaged 31 SNDINFO.txt"};

    // Archive formats: names the game reads as they are.
    row("39 backslashes in entry names", [=](Files& f) {
        f["sprites\\standing\\BLS7A1.png"] = f.take(a1);
    }, {"note 2 sprites\\standing\\BLS7A1.png"});
    row("39 upper-case extension", [=](Files& f) {
        f["sprites/standing/BLS7A1.PNG"] = f.take(a1);
    }, {});

    // Where things must stand.
    QStringList zippedFolder{"dropped 40 blues/SKININFO.txt"};
    // Expected: every file of the skin, folders left out, noted under rule 4 at its new blues/
    // path, and the skin dropped under rule 40 on blues/SKININFO.txt.
    for (const QString& name : soundSkin().keys())
        if (!name.endsWith('/'))
            zippedFolder << "note 4 blues/" + name;
    row("40 the folder zipped, not its contents", [](Files& f) {
        Files moved;
        for (auto it = f.begin(); it != f.end(); ++it)
            moved["blues/" + it.key()] = it.value();
        f = moved;
    }, zippedFolder);
    row("40 an archive inside", [](Files& f) { f["extra.pk3"] = {"PK\x03\x04"}; },
        {"note 40 extra.pk3"});
    // mid(17) cuts "sprites/standing/", which is 17 characters, so BLS7A1.png ends up at
    // sprite/BLS7A1.png. Each moved frame gets a rule-40 note, and with no standing frames left
    // the skin is dropped under rule 18.
    QStringList spriteFolder{"dropped 18 SKININFO.txt"};
    for (const QString& name : soundSkin().keys())
        if (name.startsWith("sprites/standing/BLS7"))
            spriteFolder << "note 40 sprite/" + name.mid(17);
    row("40 sprite/ for sprites/", [](Files& f) {
        for (const QString& name : f.keys())
            if (name.startsWith("sprites/standing/BLS7"))
                f["sprite/" + name.mid(17)] = f.take(name);
    }, spriteFolder);
    row("40 SNDINFO in sounds/", [](Files& f) {
        f["sounds/SNDINFO.txt"] = f.take("SNDINFO.txt");
    }, {"damaged 40 sounds/SNDINFO.txt"});
    row("40 a sound at the root by short name", [](Files& f) {
        // The sound is now named by the bare lump name BOOTS and moved to the root, so SNDINFO is
        // damaged under rule 40.
        f["SNDINFO.txt"] = {sndInfo().replace("\"sounds/boots.wav\"", "BOOTS")};
        f["boots.wav"] = f.take("sounds/boots.wav");
    }, {"damaged 40 SNDINFO.txt"});
    row("40 SKININFO in sprites/", [](Files& f) {
        f["sprites/SKININFO.txt"] = f.take("SKININFO.txt");
    }, {"note 40 sprites/SKININFO.txt"});

    // Foreign files in picture folders.
    row("41 Thumbs.db", [](Files& f) {
        f["sprites/standing/Thumbs.db"] = {QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1") + QByteArray(512, '\0')};
    }, {"note 41 sprites/standing/Thumbs.db"});
    row("41 AppleDouble file", [](Files& f) {
        f["sprites/__MACOSX/._BLS7A1.png"] = {QByteArray("\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X        ")};
    }, {"note 41 sprites/__MACOSX/._BLS7A1.png"});

    // SKININFO syntax.
    row("42 # is no comment", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo({"# made by hand"})};
    }, noClass + QStringList{"dropped 8 SKININFO.txt"});
    row("42 typographic quotes", [](Files& f) {
        // The curly quotes go in as their UTF-8 bytes, through QByteArray::replace.
        f["SKININFO.txt"] = {skinInfo().replace("\"Blues\"", "\xe2\x80\x9c" "Blue Steel\xe2\x80\x9d")};
    }, noClass + QStringList{"dropped 8 SKININFO.txt"});
    row("42 no braces", [](Files& f) {
        // Removes the opening "{\n" and the closing "\n}", leaving the keys bare.
        f["SKININFO.txt"] = {skinInfo().replace("{\n", "").replace("\n}", "")};
    }, noClass + QStringList{"dropped 42 SKININFO.txt"});
    row("42 no closing brace", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("\n}", "")};
    }, {"note 7 SKININFO.txt"});
    row("42 misspelt sprite key", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("sprite = BLS7", "sprit = BLS7")};
    }, {"damaged 42 SKININFO.txt", "note 54 SKININFO.txt"});
    row("42 two names", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo({"name = \"Bluez\""})};
    }, noClass + QStringList{"note 42 SKININFO.txt"});
    row("42 no name", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("name = \"Blues\"\n", "")};
    }, noClass + QStringList{"damaged 42 SKININFO.txt"});
    row("42 scale with a comma", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo({"scale = 0,5"})};
    }, {"damaged 42 SKININFO.txt"});
    row("42 S_SKIN beside SKININFO", [](Files& f) {
        f["S_SKIN"] = {"name = Blues\nsprite = BLS7\n"};
    }, {"damaged 9 SKININFO.txt"});
    row("06 S_SKIN alone takes the next lump's name", [](Files& f) {
        f["S_SKIN"] = {"name = Blues\n"};
        f.remove("SKININFO.txt");
    }, {"note 6 S_SKIN", "dropped 18 S_SKIN", "damaged 14 SNDINFO.txt"});
    row("09 named base", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("\"Blues\"", "base")};
    }, noClass + QStringList{"dropped 9 SKININFO.txt"});

    // Pictures drawn wrong in silence.
    row("43 offsets with turned signs", [=](Files& f) { f[a5] = {withGrab(png(20, 30), -10, -29)}; },
        {"damaged 43 " + a5});
    row("43 no transparency at all", [=](Files& f) {
        QImage rgb(20, 30, QImage::Format_RGB888);
        rgb.fill(Qt::white);
        f[a5] = {withGrab(encoded(rgb), 10, 29)};
    }, {"damaged 43 " + a5});
    row("43 a JPEG is a picture", [=](Files& f) {
        QImage image(20, 30, QImage::Format_RGB888);
        image.fill(Qt::red);
        f[a5] = {encoded(image, "jpg")};
    }, {});

    // SNDINFO errors that stop the game.
    row("44 $playeralias without the gender", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo().replace("\"Blues\" Male *land", "\"Blues\" *land")};
    }, {"fatal 44 SNDINFO.txt"});
    row("44 *pain", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo().replace("*pain100", "*pain")};
    }, {"fatal 44 SNDINFO.txt"});
    row("44 $playersounddup to no player sound", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo() + "\n$playersounddup Blues Male *death *deaht\n"};
    }, {"fatal 44 SNDINFO.txt"});

    // SNDINFO faults that only lose sounds.
    row("45 alias to an undefined name", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo().replace("*land skin/blues/land", "*land skin/blues/lnad")};
    }, {"damaged 45 SNDINFO.txt"});
    row("45 backslash in a sound's path", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo().replace("sounds/boots.wav", "sounds\\boots.wav")};
    }, {"damaged 45 SNDINFO.txt"});
    row("45 random sound lists itself", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo() + "\n$random skin/blues/loop { skin/blues/loop skin/blues/land1 }\n"};
    }, {"damaged 45 SNDINFO.txt"});
    row("45 a global sound mapped", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo() + "\nweapons/pistol \"sounds/boots.wav\"\n"};
    }, {"damaged 45 SNDINFO.txt"});
    row("31 unknown command", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo() + "\n$playerreserve skin/blues/x \"sounds/none.wav\"\n"};
    }, {"damaged 31 SNDINFO.txt", "damaged 30 SNDINFO.txt"});

    // TEXTURES.
    row("46 width and height 0", [](Files& f) {
        f["TEXTURES.txt"] = {textures() + "graphic FCEST10,0,0{XScale 4 YScale 4 Patch MUGSHOT1,0,0}\n"};
    }, {"damaged 46 TEXTURES.txt"});
    row("46 face without its scale", [](Files& f) {
        f["TEXTURES.txt"] = {textures() + "graphic FCEST10,64,64{Patch MUGSHOT1,0,0}\n"};
    }, {"damaged 46 TEXTURES.txt"});

    // Entries the game cannot turn into a picture.
    row("48 corrupt deflate data", [=](Files& f) { f[a5].corrupt = true; }, {"fatal 48 " + a5});
    row("48 a .png that starts like a JPEG", [=](Files& f) {
        f[a5] = {QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11) + QByteArray(40, '\0')};
    }, {"damaged 48 " + a5, "fatal 16 " + a1});

    // Frames outside sprites/.
    row("14 a frame at the root fills its view", [=](Files& f) { f["BLS7A5.png"] = f.take(a5); },
        {"note 14 BLS7A5.png"});
    row("14 a frame in graphics/ beside the sprite", [=](Files& f) {
        // value copies the frame, so sprites/ keeps its own A5 and the picture in graphics/ is an
        // extra one.
        f["graphics/BLS7A5.png"] = f.value(a5);
    }, {"damaged 14 graphics/BLS7A5.png"});
}
// clang-format on

void TestSkinArchiveCheck::secondRound()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, expected);
    Files files = soundSkin();
    edit(files);
    const QList<Finding> findings = SkinArchiveCheck::run(contentsOf(files));
    expected.sort();
    QVERIFY2(rendered(findings) == expected, qPrintable(details(findings)));
}

// Each entry is read on its own: bzip2 and LZMA entries are checked like
// the others, and an entry in a method the game skips, or one whose data
// is corrupt, leaves the rest of the archive judged.
void TestSkinArchiveCheck::entryReading()
{
    // bzip2 support is checked first; without it writeZip would fail on A5 and the test would fail
    // for that reason instead.
    QVERIFY(zip_compression_method_supported(ZIP_CM_BZIP2, 1));
    WorkDir dir;
    const QString a1 = "sprites/standing/BLS7A1.png";
    const QString a5 = "sprites/standing/BLS7A5.png";
    const QString b5 = "sprites/standing/BLS7B5.png";
    Files files = soundSkin();
    files[a5] = {png(20, 30), ZIP_CM_BZIP2};        // no grAb: seen only if read
    const QByteArray sounds = sndInfo("gone.wav");  // a file not there: seen only if read
    // The LZMA bytes are stored, so libzip writes them unchanged. relabel later marks them as LZMA
    // with the text's CRC and size, so only a reader that unpacks LZMA sees the missing gone.wav.
    files["SNDINFO.txt"] = {lzmaPacked(sounds), ZIP_CM_STORE};
    // Stored, so after relabelling to method 9 the entry holds its plain bytes under a method the
    // game skips.
    files[a1].method = ZIP_CM_STORE;
    const QString path = dir.filePath("blues-skin.pk3");
    QVERIFY(writeZip(path, files));
    QByteArray zip = WorkDir::readFile(path);
    QVERIFY(relabel(&zip, "SNDINFO.txt", ZIP_CM_LZMA, crcOf(sounds), quint32(sounds.size())));
    QVERIFY(relabel(&zip, a1, 9, crcOf(files[a1].data), quint32(files[a1].data.size())));
    // Only B5's deflate data is spoiled. The other frame B files stay readable, so the corrupt
    // stream is the only finding about frame B.
    QVERIFY(spoil(&zip, b5));
    QVERIFY(WorkDir::writeFile(path, zip));

    const QList<Finding> findings = SkinArchiveCheck::runFile(path);
    // Expected: A5 read through bzip2 and lacking a grAb (43), SNDINFO read through LZMA (30), A1
    // unread (39) and so frame A short of rotations on A2A8 (16), and B5 unpackable (48).
    QStringList expected{"damaged 43 " + a5, "damaged 30 SNDINFO.txt", "damaged 39 " + a1,
                         "fatal 16 sprites/standing/BLS7A2A8.png", "fatal 48 " + b5};
    expected.sort();
    QVERIFY2(rendered(findings) == expected, qPrintable(details(findings)));
    const QString all = details(findings);
    QVERIFY2(all.contains("\"'" + a1 + "' uses an unsupported compression algorithm (#9).\""),
             qPrintable(all));
    QVERIFY2(all.contains("\"Corrupt zlib stream\" when the game reads it at start-up"),
             qPrintable(all));
}

// clang-format off
// The game's ZIP reader checks no CRC-32 and unpacks as many bytes as the
// archive lists, however many more the packed data holds; only data that
// does not unpack to that size stops it.
void TestSkinArchiveCheck::entryAsTheGameReadsIt_data()
{
    QTest::addColumn<ZipEdit>("edit");
    QTest::addColumn<QStringList>("expected");
    const QString a1 = "sprites/standing/BLS7A1.png";
    const QString a5 = "sprites/standing/BLS7A5.png";
    const QString boots = "sounds/boots.wav";
    // These copies are taken to be the same bytes writeZip packs, so relabel gets their true CRC
    // and size.
    const QByteArray sprite1 = soundSkin().value(a1).data;
    const QByteArray sprite5 = soundSkin().value(a5).data;
    const QByteArray sound = longWave();
    const auto row = [](const char* name, ZipEdit edit, QStringList expected) {
        QTest::newRow(name) << edit << expected;
    };

    row("whole", [](QByteArray*) { return true; }, {});
    row("CRC-32 of a sprite differs", [=](QByteArray* zip) {
        // XOR with 0x5a5a changes the CRC; the row still expects nothing, since no CRC is checked.
        return relabel(zip, a5, ZIP_CM_DEFLATE, crcOf(sprite5) ^ 0x5a5a, quint32(sprite5.size()));
    }, {});
    row("CRC-32 of a sound differs", [=](QByteArray* zip) {
        return relabel(zip, boots, ZIP_CM_DEFLATE, ~crcOf(sound), quint32(sound.size()));
    }, {});
    // The first 1,000 bytes of the sound are still a WAV file.
    row("sizes claim 1,000 bytes of a longer sound", [=](QByteArray* zip) {
        // Only the unpacked size is changed; the packed size still covers the whole stream.
        return relabel(zip, boots, ZIP_CM_DEFLATE, crcOf(sound), 1000);
    }, {});
    row("sizes and packed sizes claim 1,000 bytes of a longer sound", [=](QByteArray* zip) {
        return relabel(zip, boots, ZIP_CM_DEFLATE, crcOf(sound), 1000)
               && setPackedSize(zip, boots, 1000);
    }, {});
    // The first 53 bytes of the sprite hold its header and grAb, but no
    // image data.
    row("sizes claim 53 bytes of a sprite", [=](QByteArray* zip) {
        // The first 53 unpacked bytes are the 33 bytes of signature and IHDR plus the grAb, so the
        // row expects rule 25 for the missing image data.
        return relabel(zip, a5, ZIP_CM_DEFLATE, crcOf(sprite5), 53);
    }, {"damaged 25 " + a5});
    // One byte more than the stream unpacks to, so unpacking falls short and the entry is fatal
    // under rule 48.
    row("sizes claim more than the data unpacks to", [=](QByteArray* zip) {
        return relabel(zip, boots, ZIP_CM_DEFLATE, crcOf(sound), quint32(sound.size() + 1));
    }, {"fatal 48 " + boots});
    row("deflate data that does not unpack", [=](QByteArray* zip) { return spoil(zip, a5); },
        {"fatal 48 " + a5});
    // Sprite A1 is stored: its bytes are the data.
    row("CRC-32 of a stored sprite differs", [=](QByteArray* zip) {
        return relabel(zip, a1, ZIP_CM_STORE, crcOf(sprite1) ^ 1, quint32(sprite1.size()));
    }, {});
    row("sizes claim 53 bytes of a stored sprite", [=](QByteArray* zip) {
        // Stored bytes cut at 53 give the same rule-25 finding as the deflated frame.
        return relabel(zip, a1, ZIP_CM_STORE, crcOf(sprite1), 53);
    }, {"damaged 25 " + a1});
}
// clang-format on

void TestSkinArchiveCheck::entryAsTheGameReadsIt()
{
    QFETCH(ZipEdit, edit);
    QFETCH(QStringList, expected);
    WorkDir dir;
    Files files = soundSkin();
    // The long sound and the stored A1 are the entries the rows' edits expect to find.
    files["sounds/boots.wav"] = {longWave()};
    files["sprites/standing/BLS7A1.png"].method = ZIP_CM_STORE;
    const QString path = dir.filePath("blues-skin.pk3");
    QVERIFY(writeZip(path, files));
    QByteArray zip = WorkDir::readFile(path);
    // A false return means the edit found no such entry, and the row fails before any check runs.
    QVERIFY(edit(&zip));
    QVERIFY(WorkDir::writeFile(path, zip));
    const QList<Finding> findings = SkinArchiveCheck::runFile(path);
    expected.sort();
    QVERIFY2(rendered(findings) == expected, qPrintable(details(findings)));
}

// clang-format off
// Of an entry that is no picture only the first bytes are kept: a rule that
// needs only its format reads them, one that needs all of it unpacks it
// again.
void TestSkinArchiveCheck::largeLumps_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("expected");
    const QString a5 = "sprites/standing/BLS7A5.png";
    const auto row = [](const char* name, Edit edit, QStringList expected) {
        QTest::newRow(name) << edit << expected;
    };
    row("a sound of 1 MB", [](Files& f) {
        // 1 MiB of samples behind a WAV header draws nothing.
        f["sounds/boots.wav"] = {wave + QByteArray(1 << 20, '\x80')};
    }, {});
    row("1 MB of text as a sound", [](Files& f) {
        // The same size of text is not a sound, so rule 34.
        f["sounds/boots.wav"] = {QByteArray(1 << 20, 't')};
    }, {"damaged 34 sounds/boots.wav"});
    // The definitions stand after 100 KB of comments.
    row("SNDINFO of 100 KB naming a missing file", [](Files& f) {
        // 102,400 ';' characters and a newline come before the definitions. The expected rule 30
        // shows that SNDINFO is read to the end, not just its first bytes.
        f["SNDINFO.txt"] = {QByteArray(100 << 10, ';') + "\n" + sndInfo("gone.wav")};
    }, {"damaged 30 SNDINFO.txt"});
    // Its column table reaches past the first bytes.
    row("a Doom-format sprite of 66 KB", [=](Files& f) { f[a5] = {doomPatch(256)}; }, {});
}
// clang-format on

void TestSkinArchiveCheck::largeLumps()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, expected);
    WorkDir dir;
    Files files = soundSkin();
    edit(files);
    const QString path = dir.filePath("blues-skin.pk3");
    QVERIFY(writeZip(path, files));
    const QList<Finding> findings = SkinArchiveCheck::runFile(path);
    expected.sort();
    QVERIFY2(rendered(findings) == expected, qPrintable(details(findings)));
}

// What one check unpacks is counted by the sizes the archive lists, before
// anything is unpacked: an entry that would take the total past the cap is
// not read, and a later, smaller one that fits still is.
void TestSkinArchiveCheck::unpackCap()
{
    WorkDir dir;
    const QString path = dir.filePath("blues-skin.pk3");
    // The three sounds are 600, 500 and 300 bytes: 16 header bytes plus 584, 484 and 284.
    QVERIFY(writeZip(path, {{"sounds/a.wav", {wave + QByteArray(584, 'a')}},
                            {"sounds/b.wav", {wave + QByteArray(484, 'b')}},
                            {"sounds/c.wav", {wave + QByteArray(284, 'c')}}}));
    ArchiveContents contents;
    QString error;
    // With a cap of 1000, a.wav takes 600. b.wav would bring the total to 1,100, which is the 1.07
    // KiB of the message, so it is not read. c.wav brings the total to 900 and is read, so a
    // skipped entry adds nothing to the total. Entries come in name order, so indexes 0, 1 and 2
    // are a, b and c.
    QVERIFY2(ArchiveContents::load(path, &contents, &error, 1000), qPrintable(error));
    QCOMPARE(contents.entries.size(), 3);
    QVERIFY(contents.entries.at(0).dataRead);
    QVERIFY(!contents.entries.at(1).dataRead);
    QVERIFY(contents.entries.at(2).dataRead);
    QCOMPARE(contents.data(2), wave + QByteArray(284, 'c'));
    QCOMPARE(contents.entries.at(1).readError,
             "Cannot read 'sounds/b.wav' in '" + path
                 + "': with the entries before it, 1.07 KiB would be unpacked (this one alone "
                   "takes 500 bytes), and one check unpacks at most 1000 bytes");
}

void TestSkinArchiveCheck::archiveFormats_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("consequence");  // a part of it
    WorkDir dir;
    Files files = soundSkin();
    QVERIFY(writeZip(dir.filePath("whole.pk3"), files));
    const QByteArray whole = WorkDir::readFile(dir.filePath("whole.pk3"));
    QTest::newRow("7z named .pk3")
        << QByteArray("7z\xbc\xaf\x27\x1c\x00\x04", 8) + QByteArray(200, '\x11') << "fatal 39 "
        << "cannot unpack LZMA2";
    // Cutting the file in half loses the end record and central directory at its tail. The
    // expected finding is rule 39, dropped, with the game's corrupt-ZIP message.
    QTest::newRow("cut off") << whole.left(whole.size() / 2) << "dropped 39 "
                             << "\"blues-skin.pk3: ZIP file corrupt!\"";
    QTest::newRow("no archive") << QByteArray("MZ\x90\x00 a program") << "dropped 1 "
                                << "does not load it as an archive";
    // writeZip sets no archive comment, so the last two bytes are the end record's comment length.
    // They are set to 14 and the 14-byte comment is appended; the row expects no finding.
    QTest::newRow("a comment is fine") << [&] {
        QByteArray bytes = whole;
        const QByteArray comment = "packed by hand";
        qToLittleEndian(quint16(comment.size()), bytes.data() + bytes.size() - 2);
        return bytes + comment;
    }() << QString() << QString();
}

void TestSkinArchiveCheck::archiveFormats()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(QString, consequence);
    WorkDir dir;
    QVERIFY(WorkDir::writeFile("blues-skin.pk3", bytes));
    const QList<Finding> findings = SkinArchiveCheck::runFile(dir.filePath("blues-skin.pk3"));
    // An empty expected string stands for no findings, not for one empty line.
    QCOMPARE(rendered(findings), expected.isEmpty() ? QStringList() : QStringList{expected});
    if (!consequence.isEmpty())
        QVERIFY2(findings.first().consequence.contains(consequence),
                 qPrintable(findings.first().consequence));
}

// The names rule by rule: the face, the state, the health level 0 to 4.
void TestSkinArchiveCheck::faceNames()
{
    // Size 47 for both the list and its set rules out duplicates; the set must then equal
    // faceNamesOf's. A name missing its level digit (FDMST0) and the QUAD suffix of textures() are
    // not among them.
    const QStringList names = SkinArchiveCheck::doomFaceNames("FDM");
    QCOMPARE(names.size(), 47);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 47);
    const QStringList byRule = faceNamesOf("FDM");
    QCOMPARE(QSet<QString>(names.begin(), names.end()),
             QSet<QString>(byRule.begin(), byRule.end()));
    for (const char* name : {"FDMST00", "FDMST01", "FDMST02", "FDMTR00", "FDMTL40", "FDMKILL3",
                             "FDMOUCH0", "FDMEVL2", "FDMARNO4", "FDMGOD0", "FDMDEAD0"})
        QVERIFY2(names.contains(name), name);
    QVERIFY(!names.contains("FDMST0"));
    QVERIFY(!names.contains("FDMQUAD"));
}

// The faces and frames a skin lacks for Doom's player are one line each,
// with the count and the first names.
void TestSkinArchiveCheck::doomSummaries()
{
    // With Options::doom set, rule 20 counts frames A to W: the skin has A and B, so 21 of 23 are
    // missing, listed from C. Rule 47 finds 5 of the 47 faces in TEXTURES, so 42 are missing. Each
    // problem names six and counts the rest: 21 − 6 = 15 and 42 − 6 = 36.
    SkinArchiveCheck::Options doom;
    doom.doom = true;
    QStringList problems;
    for (const Finding& f : SkinArchiveCheck::run(contentsOf(soundSkin()), doom))
        if (f.rule == 20 || f.rule == 47)
            problems << f.problem;
    problems.sort();
    QCOMPARE(problems,
             QStringList({"42 of the status bar's 47 face pictures are missing: FCETR00, "
                          "FCETL00, FCEKILL0, FCEOUCH0, FCEEVL0, FCEARNO0 and 36 more.",
                          "Sprite BLS7 lacks 21 of the 23 frames A to W that Doom's player uses: "
                          "C, D, E, F, G, H and 15 more."}));
}

// clang-format off
void TestSkinArchiveCheck::doomRules_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("expected");
    // The sound skin has frames A and B, five face pictures and two player
    // sounds: all three fall short of Doom's player.
    const QStringList shortOfDoom{"damaged 20 SKININFO.txt", "damaged 47 SKININFO.txt",
                                  "note 28 SKININFO.txt", "note 32 SKININFO.txt"};
    QTest::newRow("sound skin") << Edit([](Files&) {}) << shortOfDoom;
    // Frames A to W, all 47 faces over MUGSHOT1 and thirteen player sounds mapped to one file; the
    // row expects that to clear every Doom finding.
    QTest::newRow("frames A to W, every face and sound") << Edit([](Files& f) {
        for (const QString& name : f.keys())
            if (name.startsWith("sprites/standing/BLS7"))
                f.remove(name);
        // 23 frames of five views each, 115 files.
        addSprites(f, "sprites/standing/", "BLS7", "ABCDEFGHIJKLMNOPQRSTUVW");
        QStringList defs;
        for (const QString& name : faceNamesOf("FCE"))
            defs << "graphic " + name + ",32,32{XScale 4 YScale 4 Patch MUGSHOT1,0,0}";
        f["TEXTURES.txt"] = {lines(defs)};
        QStringList sounds{"skin/blues/any \"sounds/boots.wav\""};
        for (const char* s : {"*death", "*xdeath", "*gibbed", "*pain100", "*pain75", "*pain50",
                              "*pain25", "*grunt", "*land", "*jump", "*fist", "*usefail", "*taunt"})
            sounds << QStringLiteral("$playeralias Blues Male %1 skin/blues/any").arg(s);
        f["SNDINFO.txt"] = {lines(sounds)};
    }) << QStringList{};
    // A 120×40 frame draws rule 21 on that frame alone. The next two rows show that frames H to N
    // may be larger, and that a scale of 0.5 brings this one within the limit.
    QTest::newRow("frame too big") << Edit([](Files& f) {
        f["sprites/standing/BLS7A5.png"] = {sprite(120, 40)};
    }) << shortOfDoom + QStringList{"damaged 21 sprites/standing/BLS7A5.png"};
    QTest::newRow("frames H to N have no cap") << Edit([](Files& f) {
        for (const QChar frame : QString("HIJKLMN"))
            for (const QString& view : fiveViews) {
                const QString suffix = QString(frame) + QString(view).replace('A', frame);
                f["sprites/standing/BLS7" + suffix + ".png"] = {sprite(130, 120)};
            }
    }) << shortOfDoom;
    QTest::newRow("scale brings it under the cap") << Edit([](Files& f) {
        f["sprites/standing/BLS7A5.png"] = {sprite(120, 40)};
        f["SKININFO.txt"] = {skinInfo({"scale = 0.5"})};
    }) << shortOfDoom;
    // game = strife drops the skin under rule 12 when checking for Doom.
    QTest::newRow("a skin for Strife") << Edit([](Files& f) {
        f["SKININFO.txt"] = {skinInfo({"game = strife"})};
    }) << shortOfDoom + QStringList{"dropped 12 SKININFO.txt"};
    QTest::newRow("faces defined in TEXTURES are present") << Edit([](Files& f) {
        QStringList defs;
        for (const QString& name : faceNamesOf("FCE"))
            defs << "graphic " + name + ",32,32{XScale 4 YScale 4 Patch MUGSHOT1,0,0}";
        f["TEXTURES.txt"] = {lines(defs)};
    }) << QStringList{"damaged 20 SKININFO.txt", "note 32 SKININFO.txt"};
    QTest::newRow("another actor's sprite") << Edit([](Files& f) {
        // Renames every BLS7 file and key to TROO, a sprite name rule 36 flags.
        f["SKININFO.txt"] = {skinInfo().replace("BLS7", "TROO")};
        for (const QString& name : f.keys())
            if (name.contains("BLS7"))
                f[QString(name).replace("BLS7", "TROO")] = f.take(name);
    }) << shortOfDoom + QStringList{"damaged 36 SKININFO.txt"};
}
// clang-format on

void TestSkinArchiveCheck::doomRules()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, expected);
    Files files = soundSkin();
    edit(files);
    // Same as archiveRules, but with the Doom options on.
    SkinArchiveCheck::Options doom;
    doom.doom = true;
    const QList<Finding> findings = SkinArchiveCheck::run(contentsOf(files), doom);
    expected.sort();
    QVERIFY2(rendered(findings) == expected, qPrintable(details(findings)));
}

// clang-format off
// What the game does with the skins and lumps of published mods, a row per
// rule, with the lumps as the mods write them.
void TestSkinArchiveCheck::publishedMods_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("expected");
    const auto row = [](const char* name, Edit edit, QStringList expected) {
        QTest::newRow(name) << edit << expected;
    };
    const QString a5 = "sprites/standing/BLS7A5.png";

    // A second block sharing the sprite BLS7, with hidden = false.
    row("49 a hidden skin is kept", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo() + "\n{\nname = \"Blues Bot\"\nsprite = BLS7\nhidden = false\n}\n"};
    }, {"note 49 SKININFO.txt"});

    row("50 Blend with a colour and an alpha", [](Files& f) {
        f["TEXTURES.txt"] = {textures().replace("Patch MUGSHOT1,0,0", "Patch MUGSHOT1, 0, 0 { Blend \"#FF0000\", 0.5 }")};
    }, {});
    row("50 Blend with three numbers", [](Files& f) {
        f["TEXTURES.txt"] = {textures().replace("Patch MUGSHOT1,0,0", "Patch MUGSHOT1,0,0 { Blend 255, 128, 0 }")};
    }, {});
    row("50 Blend with a colour name", [](Files& f) {
        f["TEXTURES.txt"] = {textures().replace("Patch MUGSHOT1,0,0", "Patch MUGSHOT1,0,0 { Blend red }")};
    }, {});
    row("50 remap lines in Textures.HDSkies", [](Files& f) {
        // Two remap lines in a lump named Textures.HDSkies, each noted under rule 50, though the
        // two pictures are in the archive.
        f["Textures.HDSkies"] = {"// skies drawn anew\nremap SKY1 graphics/hdsky1.png\nremap wall SKY2 HDSKY2\n"};
        f["graphics/hdsky1.png"] = {png(64, 32)};
        f["graphics/HDSKY2.png"] = {png(64, 32)};
    }, {"note 50 Textures.HDSkies", "note 50 Textures.HDSkies"});
    // The remap follows the definition of FCEST00 in the same lump and its picture exists, so
    // there is no finding.
    row("50 remap of a texture defined before it", [](Files& f) {
        f["TEXTURES.txt"] = {textures() + "remap FCEST00 graphics/face2.png\n"};
        f["graphics/face2.png"] = {png(32, 32)};
    }, {});
    // A remap in another lump to a picture the archive lacks is damaged under rule 50.
    row("50 remap to a picture the archive lacks", [](Files& f) {
        f["Textures.HUD"] = {"remap FCEST00 graphics/face2.png\n"};
    }, {"damaged 50 Textures.HUD"});
    row("50 a patch of the game's own sprites", [](Files& f) {
        f["TEXTURES.txt"] = {textures() + "graphic SKULHUD,32,32{Patch SKULJ0,0,0}\n"};
    }, {"note 50 TEXTURES.txt"});

    row("51 $rolloff as the last line", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo() + "\n$rolloff Hell/Shield 600 1500"};
    }, {});
    row("51 $rolloff with a type", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo() + "\n$rolloff skin/blues/land linear 200 1200\n"};
    }, {});
    row("51 $playeralias to a name without *", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo() + "\nPain1 \"sounds/pain.wav\"\n$playeralias player male plpain Pain1\n"};
    }, {});

    // Offsets (10, 29) match what sprite() writes into a PNG frame's grAb, so the .lmp replaces A5
    // without a finding. Turned signs in the next row draw rule 43 as turned grAb offsets do.
    row("52 a Doom-format picture as a frame, .lmp", [=](Files& f) {
        f.remove(a5);
        f["sprites/standing/BLS7A5.lmp"] = {doomPicture(20, 30, 10, 29)};
    }, {});
    row("52 a Doom-format picture's offsets act as grAb", [=](Files& f) {
        f.remove(a5);
        f["sprites/standing/BLS7A5.lmp"] = {doomPicture(20, 30, -10, -29)};
    }, {"damaged 43 sprites/standing/BLS7A5.lmp"});
    row("52 a Doom-format picture without a suffix", [=](Files& f) {
        f.remove(a5);
        f["sprites/standing/BLS7A5"] = {doomPicture(20, 30, 10, 29)};
    }, {});
    // The PNG keeps its bytes under a .raw name.
    row("52 a PNG without .png", [=](Files& f) { f["sprites/standing/BLS7A5.raw"] = f.take(a5); }, {});
    // name.mid(21) cuts "sprites/standing/BLS7", 21 characters, and lowercases the rest, so
    // BLS7A2A8.png becomes BLS7a2a8.png.
    row("52 frame letters in lower case", [](Files& f) {
        for (const QString& name : f.keys())
            if (name.startsWith("sprites/standing/BLS7"))
                f["sprites/standing/BLS7" + name.mid(21).toLower()] = f.take(name);
    }, {});

    row("53 a sound and a script in sprites/", [](Files& f) {
        f["sprites/standing/fire.wav"] = {wave};
        f["sprites/decorate.txt"] = {"actor Blues : DoomPlayer {}\n"};
    }, {"note 53 sprites/standing/fire.wav", "note 53 sprites/decorate.txt"});

    row("54 a skin without sprites, with its voice", [](Files& f) {
        // No sprite key and no SNDINFO; the skin's one sound is set inside SKININFO.
        f["SKININFO.txt"] = {"{\nname = \"Voice\"\ngender = female\ndstaunt = TAUNT1\n*land = \"sounds/boots.wav\"\n}\n"};
        f["sounds/taunt1.wav"] = {wave};
        f.remove("SNDINFO.txt");
    }, {"note 54 SKININFO.txt"});

    row("56 a SKININFO of comments only", [](Files& f) {
        // Only comments in three styles, and SNDINFO removed so no rule-31 findings mix in.
        f["SKININFO.txt"] = {"// The skins are defined in S_SKIN.\n/* Nothing here. */\n; old style\n"};
        f.remove("SNDINFO.txt");
    }, {"note 56 SKININFO.txt"});

    // Three cases judged anew by what the game does.
    row("40 a SKININFO inside sprites/x/", [](Files& f) {
        f["sprites/x/SKININFO.txt"] = f.take("SKININFO.txt");
    }, {"note 40 sprites/x/SKININFO.txt"});
}
// clang-format on

void TestSkinArchiveCheck::publishedMods()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, expected);
    Files files = soundSkin();
    edit(files);
    const QList<Finding> findings = SkinArchiveCheck::run(contentsOf(files));
    expected.sort();
    // The row name is the data tag, and two rows name themselves with "lacks" and "offsets". A new
    // row whose findings go beyond a note needs one of these words or this check fails.
    QVERIFY2(rendered(findings) == expected, qPrintable(details(findings)));
    // Nothing of a published mod that loads clean is worse than a note,
    // save a remap to a picture that is not there and turned offsets.
    if (!QString(QTest::currentDataTag()).contains("lacks")
        && !QString(QTest::currentDataTag()).contains("offsets"))
        QVERIFY2(Finding::worst(findings) == Finding::Severity::Note,
                 qPrintable(details(findings)));
}

// The number in the game's messages is the skin's place in the list when
// the game reaches it: Base is 0, and a removed skin no longer counts.
void TestSkinArchiveCheck::gameNumbers()
{
    // With SNDINFO removed, no rule-31 findings mix in. One and Two are skins 1 and 2, and Three's
    // bad sprite line is reported as skin 3. Each frameless marine then takes #3 in turn and is
    // removed, Kept keeps #3, and SSg Marine is #4 and removed. The nameless last block is listed
    // as skin4.
    Files files = soundSkin();
    files.remove("SNDINFO.txt");
    QStringList blocks;
    for (const char* block :
         {"name = One\nsprite = BLS7", "name = Two\nsprite = BLS7", "name = Three\nsprite BLS7",
          "name = \"Pistol Marine\"\nsprite = PISM", "name = \"Dual Pistol Marine\"\nsprite = DPSM",
          "name = \"Smg Marine\"\nsprite = SMGM", "name = Kept\nsprite = BLS7",
          "name = \"SSg Marine\"\nsprite = SSGM", "sprite = BLS7"})
        blocks << QStringLiteral("{\n%1\n}").arg(block);
    files["SKININFO.txt"] = {lines(blocks)};
    const QList<Finding> findings = SkinArchiveCheck::run(contentsOf(files));
    const QString all = details(findings);
    for (const char* message :
         {"\"Bad format for skin 3: sprite\"",
          "\"Skin Pistol Marine (#3) has no frames. Removing.\"",
          "\"Skin Dual Pistol Marine (#3) has no frames. Removing.\"",
          "\"Skin Smg Marine (#3) has no frames. Removing.\"",
          "\"Skin SSg Marine (#4) has no frames. Removing.\"", "The game lists it as skin4."})
        QVERIFY2(all.contains(message), qPrintable(message + QString("\n") + all));
}

// Every finding about a skin names it by the name the game lists it under
// and the line its block begins on; findings of the archive name none.
void TestSkinArchiveCheck::findingsNameTheirSkin()
{
    Files files = soundSkin();
    files["SKININFO.txt"] = {skinInfo() + "\n\n{\nname = Red\nsprite = REDS\nhidden = false\n}\n"};
    addSprites(files, "sprites/red/", "REDS", "AB");
    // Removing B3B7 gives Red rule 16, the $playersound to a missing file gives rule 30, and
    // hidden = false gives rule 49. extras/notes.txt draws rule 4, the one archive-wide finding.
    files.remove("sprites/red/REDSB3B7.png");
    files["SNDINFO.txt"] = {sndInfo() + "\n$playersound Red male *death \"sounds/gone.wav\"\n"};
    files["extras/notes.txt"] = {"kept by hand"};
    const QList<Finding> findings = SkinArchiveCheck::run(contentsOf(files));
    QStringList seen;
    for (const Finding& f : findings)
        seen << QStringLiteral("%1 %2 %3 %4 | %5")
                    .arg(f.rule)
                    .arg(f.skinNumber)
                    .arg(f.skin)
                    .arg(f.skinLine)
                    .arg(Finding::skinLabel(f));
    seen.sort();
    QCOMPARE(seen, QStringList({"16 2 Red 10 | skin \"Red\" (SKININFO.txt line 10)",
                                "30 2 Red 10 | skin \"Red\" (SKININFO.txt line 10)", "4 0  0 | ",
                                "49 2 Red 10 | skin \"Red\" (SKININFO.txt line 10)"}));
}

// An entry packed with method 99 and no AES field: libzip refuses such an
// archive whole, the game only skips the entry.
void TestSkinArchiveCheck::unknownMethodOnly()
{
    WorkDir dir;
    const QString path = dir.filePath("blues-skin.pk3");
    const Files files = soundSkin();
    QVERIFY(writeZip(path, files));
    QByteArray zip = WorkDir::readFile(path);
    const QByteArray readme = files["README.txt"].data;
    // README gets method 99 with its own CRC and size. The expected result is only a note, since
    // nothing needs README.
    QVERIFY(relabel(&zip, "README.txt", 99, crcOf(readme), quint32(readme.size())));
    QVERIFY(WorkDir::writeFile(path, zip));
    const QList<Finding> findings = SkinArchiveCheck::runFile(path);
    QCOMPARE(rendered(findings), QStringList{"note 39 README.txt"});
    QVERIFY2(findings.first().consequence.startsWith(
                 "\"'README.txt' uses an unsupported compression algorithm (#99).\""),
             qPrintable(details(findings)));
    // A sprite so packed is one the skin needs.
    zip = WorkDir::readFile(path);
    // The file read back already has README at method 99, so the second run reports both entries,
    // and frame A is short of a rotation on A1.
    const QString a5 = "sprites/standing/BLS7A5.png";
    QVERIFY(relabel(&zip, a5, 99, crcOf(files[a5].data), quint32(files[a5].data.size())));
    QVERIFY(WorkDir::writeFile(path, zip));
    QCOMPARE(rendered(SkinArchiveCheck::runFile(path)),
             QStringList({"damaged 39 " + a5, "fatal 16 sprites/standing/BLS7A1.png",
                          "note 39 README.txt"}));
}

// The game's own files as a WAD holds them: a patch, a sound, a face
// picture, a sprite and a wall texture. A name the archive lacks but the
// WAD holds is no finding, one neither holds is what the game says of it,
// and without the WAD such a name is a note (Doom's names aside).
QByteArray gameWad()
{
    using namespace doomfixture;
    // A 2×2 picture built by doomfixture serves as the patch, the face and the sprite.
    const QByteArray face = picture(2, 2, 0, 0, {{{0, "\x05\x06"}}, {{0, "\x07\x08"}}});
    // The one-argument le32 here is not the two-argument reader above. The lump holds a count of
    // 1, an offset of 8 to the texture, the name STARTAN3 and 14 zero bytes.
    QByteArray texture1 = le32(1) + le32(8) + QByteArray("STARTAN3") + QByteArray(14, '\0');
    // TROOA1 stands between S_START and S_END, so the WAD lists it as a sprite, not as a patch.
    return wad({{"WALLPTCH", face},
                {"DSGRUNT", QByteArray("\x03\x00\x11\x2b\x04\x00\x00\x00\x80\x80\x80\x80", 12)},
                {"MUGST00", face},
                {"TEXTURE1", texture1},
                {"S_START", {}},
                {"TROOA1", face},
                {"S_END", {}}},
               "IWAD");
}

// Registers GameFiles with Qt's meta-type system; the rows here carry a string naming the source
// instead.
Q_DECLARE_METATYPE(GameFiles)

void TestSkinArchiveCheck::gameFiles_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("files");  // "": nothing known, "doom", or "wad"
    QTest::addColumn<QStringList>("expected");
    // WALLPTCH, TROOA1 and STARTAN3 are in the WAD and NOWHERE is not. With nothing known, all
    // four are notes; with Doom's names one fewer; with the WAD only NOWHERE remains, as rule 27.
    const Edit patches = [](Files& f) {
        f["TEXTURES.txt"] = {textures()
                             + "graphic HUDA,8,8{Patch WALLPTCH,0,0}\n"
                               "graphic HUDB,8,8{Patch TROOA1,0,0}\n"
                               "graphic HUDC,8,8{Patch STARTAN3,0,0}\n"
                               "graphic HUDD,8,8{Patch NOWHERE,0,0}\n"};
    };
    QTest::newRow("patches, nothing known")
        << patches << QString()
        << QStringList{"note 50 TEXTURES.txt", "note 50 TEXTURES.txt", "note 50 TEXTURES.txt",
                       "note 50 TEXTURES.txt"};
    QTest::newRow("patches, Doom's names")
        << patches << "doom"
        << QStringList{"note 50 TEXTURES.txt", "note 50 TEXTURES.txt", "note 50 TEXTURES.txt"};
    QTest::newRow("patches, the WAD") << patches << "wad" << QStringList{"damaged 27 TEXTURES.txt"};
    const Edit remap = [](Files& f) {
        f["TEXTURES.txt"] = {textures()
                             + "remap STARTAN3 graphics/MUGSHOT1.png\n"
                               "remap NOWALL graphics/MUGSHOT1.png\n"};
    };
    // STARTAN3 is a texture in the WAD and NOWALL is not, so with the WAD only one remap is
    // damaged.
    QTest::newRow("remap, nothing known")
        << remap << QString() << QStringList{"note 50 TEXTURES.txt", "note 50 TEXTURES.txt"};
    QTest::newRow("remap, the WAD") << remap << "wad" << QStringList{"damaged 50 TEXTURES.txt"};
    // DSGRUNT is in the WAD, DSOOF and NOSOUND are not. With the WAD those two draw rule 30;
    // otherwise one note covers the lump.
    const Edit sounds = [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo()
                            + "\nskin/blues/grunt DSGRUNT\nskin/blues/oof DSOOF\n"
                              "skin/blues/none NOSOUND\n"};
    };
    QTest::newRow("sounds, nothing known")
        << sounds << QString() << QStringList{"note 30 SNDINFO.txt"};
    QTest::newRow("sounds, Doom's names") << sounds << "doom" << QStringList{"note 30 SNDINFO.txt"};
    QTest::newRow("sounds, the WAD")
        << sounds << "wad" << QStringList{"damaged 30 SNDINFO.txt", "damaged 30 SNDINFO.txt"};
}

void TestSkinArchiveCheck::gameFiles()
{
    QFETCH(Edit, edit);
    QFETCH(QString, files);
    QFETCH(QStringList, expected);
    WorkDir dir;
    QVERIFY(WorkDir::writeFile("game.wad", gameWad()));
    SkinArchiveCheck::Options options;
    // An empty string leaves options.gameFiles at its default, so nothing is known.
    if (files == "doom") {
        options.gameFiles = GameFiles::doom();
    } else if (files == "wad") {
        QString error;
        // An empty optional comes with the reason in error, which becomes the failure message.
        const std::optional<GameFiles> wad = GameFiles::fromWad(dir.filePath("game.wad"), &error);
        QVERIFY2(wad, qPrintable(error));
        options.gameFiles = *wad;
    }
    Files archive = soundSkin();
    edit(archive);
    const QList<Finding> findings = SkinArchiveCheck::run(contentsOf(archive), options);
    expected.sort();
    QVERIFY2(rendered(findings) == expected, qPrintable(details(findings)));
    if (files == "wad")
        QVERIFY2(details(findings).contains("game.wad"), qPrintable(details(findings)));

    // The face: Doom's own STF counts as present with Doom's names, which
    // the check for Doom takes when nothing else is known; a face of the
    // WAD's, with the WAD.
    options.doom = true;
    // Second part: the Doom check with a face the WAD partly holds (MUG, whose MUGST00 is in it)
    // or STF otherwise.
    archive["SKININFO.txt"] = {
        skinInfo().replace("face = FCE", files == "wad" ? "face = MUG" : "face = STF")};
    // Each problem is cut at its colon, leaving only the count of missing faces without their
    // list.
    QStringList faces;
    for (const Finding& f : SkinArchiveCheck::run(contentsOf(archive), options))
        if (f.rule == 47)
            faces << f.problem.left(f.problem.indexOf(':'));
    if (files == "wad")
        QCOMPARE(faces, QStringList{"46 of the status bar's 47 face pictures are missing"});
    else
        QCOMPARE(faces, QStringList());
}

// The Doom IWAD the window's check for Doom uses: the first found in the
// order of the games, a regular file only.
void TestSkinArchiveCheck::installedDoom()
{
    WorkDir dir;
    QVERIFY(QDir().mkpath("first") && QDir().mkpath("second"));
    // Neither folder holds a known name yet, so the result is empty.
    QVERIFY(!GameFiles::findInstalledDoom({dir.filePath("first"), dir.filePath("second")}));
    QVERIFY(WorkDir::writeFile("second/doom1.wad", gameWad()));
    QVERIFY(WorkDir::writeFile("first/freedm.wad", gameWad()));
    // doom1.wad in the second folder wins over freedm.wad in the first, so the order of game names
    // counts, not the order of folders.
    QCOMPARE(GameFiles::findInstalledDoom({dir.filePath("first"), dir.filePath("second")})->path,
             dir.filePath("second/doom1.wad"));
    // A folder named doom2.wad is passed over, and freedoom2.wad, which comes before doom1.wad
    // among the games, is found instead.
    QVERIFY(QDir().mkpath("first/doom2.wad"));  // a folder of the name is none
    QVERIFY(WorkDir::writeFile("second/freedoom2.wad", gameWad()));
    const auto found =
        GameFiles::findInstalledDoom({dir.filePath("first"), dir.filePath("second")});
    QVERIFY(found);
    QCOMPARE(found->path, dir.filePath("second/freedoom2.wad"));
    QCOMPARE(found->title, "Freedoom: Phase 2 (" + dir.filePath("second/freedoom2.wad") + ")");
}

QList<ZipContents::Entry> zipEntries(const QString& path)
{
    // Any read error is dropped; callers get whatever entries were read, and the test compares
    // against those.
    QList<ZipContents::Entry> entries;
    QString error;
    ZipContents::read(path, &entries, &error);
    return entries;
}

// Everything the packager writes, read back from the file.
void TestSkinArchiveCheck::packagedSkin()
{
    WorkDir dir;
    QVERIFY(WorkDir::writePng("faces/MUGSHOT1.png", 32, 32));
    QVERIFY(WorkDir::writeFile("audio/boots.wav", wave));
    QVERIFY(WorkDir::writeFile("audio/ouch.ogg", "OggS\0\2"));
    QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_0.png", 31, 40));
    SkinInput input;
    input.authorName = "Grimblewick";
    input.displayName = "Steel Fox";
    input.spriteName = "stf1";
    input.crouchSpriteName = "STFC";
    input.className = "Megaman";
    input.genderWord = "Female";
    input.mugshotSpriteName = "FCE";
    input.mugshotPath = dir.filePath("faces/MUGSHOT1.png");
    input.rotationMode = 5;
    input.invert = true;
    // Only A4 gets a picture; the packager fills every other frame with a placeholder. That is why
    // noted must come to one fewer than the sprite files.
    input.grid["A4"].first = ".tempassets/spritesheet_piece_0.png";
    input.sounds[0] << dir.filePath("audio/boots.wav") << dir.filePath("audio/LAND.wav");
    input.sounds[2] << dir.filePath("audio/ouch.ogg");
    input.sounds[7] << dir.filePath("audio/boots.wav");
    const QString destination = dir.filePath("steelfox-skin.pk3");
    const SkinPackager::Result result = SkinPackager::package(input, destination);
    QVERIFY2(result.ok, qPrintable(result.error));
    // Only the sounds the form leaves to the game, lump names the archive
    // does not hold, and the placeholders the form filled in: a note for
    // each, naming it, all but the one picture picked.
    const QList<Finding> findings = SkinArchiveCheck::runFile(destination);
    // Every PNG under sprites/, standing and crouching, counts toward the total.
    QStringList sprites, noted;
    for (const QString& name : ZipContents::names(zipEntries(destination)))
        if (name.startsWith("sprites/") && name.endsWith(".png"))
            sprites << name;
    const QRegularExpression placeholder("^The picture is the placeholder sprite "
                                         "BLS([7C])([A-H])[1-8] of Morvadel, pixel for pixel\\.$");
    // Each finding must be either the rule-30 list of sound lumps or a placeholder note. Anything
    // else fails the QVERIFY2 below.
    for (const Finding& f : findings) {
        // The problem must name these sound lump names in this order; continue skips the
        // placeholder checks for it.
        if (f.rule == 30) {
            QVERIFY2(f.problem.contains("LAND, MM6LAND, CRITIHIT, MEGADEAT, CRITDIE, dsnone"),
                     qPrintable(f.problem));
            continue;
        }
        const QRegularExpressionMatch match = placeholder.match(f.problem);
        QVERIFY2(match.hasMatch() && f.severity == Finding::Severity::Note,
                 qPrintable(details({f})));
        // Standing or crouching, and the frame, as the lump name says.
        const QString lump = f.entry.mid(f.entry.lastIndexOf('/') + 1);
        // The lump starts with the four-letter sprite name, so its fifth character, taken by
        // mid(4, 1), is the frame letter.
        QCOMPARE(match.captured(1), QString(lump.startsWith("STFC") ? "C" : "7"));
        QCOMPARE(match.captured(2), lump.mid(4, 1));
        noted << f.entry;
    }
    // Placeholder notes cover all sprite files but one, the frame that got a picture.
    QCOMPARE(noted.size(), sprites.size() - 1);
}

void TestSkinArchiveCheck::unreadableArchive()
{
    WorkDir dir;
    QVERIFY(WorkDir::writeFile("plain.pk3", "not an archive at all"));
    // Text with a .pk3 name is no archive: it is dropped under rule 1, and breaksSkin holds.
    const QList<Finding> findings = SkinArchiveCheck::runFile(dir.filePath("plain.pk3"));
    QCOMPARE(rendered(findings), QStringList{"dropped 1 "});
    QVERIFY(Finding::breaksSkin(findings));
}

void TestSkinArchiveCheck::pixelData_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    const QByteArray good = png(20, 30);
    QTest::newRow("whole") << good << QString();
    // A chunk's 4-byte length stands right before its type, so idat is the chunk's start. The
    // length is read big-endian, as PNG stores it.
    const int idat = good.indexOf("IDAT") - 4;
    const quint32 length = qFromBigEndian<quint32>(good.constData() + idat);
    // Keeps the length, the type and half the data, so the stream ends early.
    QTest::newRow("cut off") << good.left(idat + 8 + int(length) / 2) << "cut off";
    QByteArray corrupt = good;
    // The data starts at idat + 8. Starting at idat + 10 skips the two-byte zlib header, and
    // stopping length − 6 bytes later leaves the four-byte checksum. The stream begins properly
    // but its body does not decode.
    for (int i = 0; i < int(length) - 6; ++i)
        corrupt[idat + 10 + i] = char(0x55);
    QTest::newRow("corrupt") << corrupt << "damaged";
    QImage grey(9, 7, QImage::Format_Grayscale8);
    grey.fill(3);
    // A 9×7 grey picture whose rows are not a multiple of 8 pixels must report no problem.
    QTest::newRow("grey, rows not a multiple of 8") << encoded(grey) << QString();
}

void TestSkinArchiveCheck::pixelData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    // An empty string means no problem; otherwise it is the kind, "cut off" or "damaged".
    QCOMPARE(PngChunks::imageDataProblem(bytes, PngChunks::read(bytes)), problem);
}

// Runs every slot without a GUI application object; the test needs no window.
QTEST_GUILESS_MAIN(TestSkinArchiveCheck)
#include "tst_skinarchivecheck.moc"
