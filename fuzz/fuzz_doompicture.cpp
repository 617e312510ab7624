// SPDX-License-Identifier: GPL-3.0-or-later
// The Doom-format picture decoder, held to the game's reading written out
// literally here: the same bytes are a picture to both or to neither, the
// same pixels are drawn with the same indices, and a picture whose posts
// the game would read past the end of the data is refused. A picture that
// decodes draws with the palette's colours, and written as a PNG it reads
// again to the same pixels and offsets. The sanitizers watch that no read
// leaves the data.
//
// Input: the bytes of a lump.

#include "archive/doompicture.h"
#include "archive/gamepicture.h"
#include "archive/imageformat.h"
#include "archive/pngchunks.h"
#include "fuzz/fuzzsupport.h"

#include <QtEndian>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

struct Literal {
    int width = 0, height = 0;
    std::vector<int> pixels;  // row by row, -1 where nothing is drawn
};

// The game's test and drawing loop, statement by statement; a read beyond
// the data (which the game would make) gives nothing instead.
std::optional<Literal> literal(const QByteArray& data)
{
    const qint64 size = data.size();
    const auto byte = [&](qint64 pos, bool* outside) {
        if (pos < 0 || pos >= size) {
            *outside = true;
            return 0;
        }
        return int(uchar(data[int(pos)]));
    };
    if (size < 13)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const int width = qFromLittleEndian<qint16>(bytes);
    const int height = qFromLittleEndian<qint16>(bytes + 2);
    if (!(height > 0 && height <= 2048 && width > 0 && width <= 2048 && width < size / 4))
        return std::nullopt;
    if (8 + 4 * qint64(width) > size)  // the game reads its table past the end here
        return std::nullopt;
    bool gapAtStart = true;
    for (int x = 0; x < width; ++x) {
        const quint32 offset = qFromLittleEndian<quint32>(bytes + 8 + 4 * x);
        if (offset == quint32(width) * 4 + 8)
            gapAtStart = false;
        else if (offset >= quint32(size))
            return std::nullopt;
    }
    if (gapAtStart)
        return std::nullopt;
    Literal picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(size_t(width) * size_t(height), -1);
    bool outside = false;
    for (int x = 0; x < width; ++x) {
        qint64 column = qFromLittleEndian<quint32>(bytes + 8 + 4 * x);
        const qint64 maxcol = size - 3;
        int top = -1;
        while (column < maxcol && byte(column, &outside) != 0xff) {
            const int topdelta = byte(column, &outside);
            if (topdelta <= top)
                top += topdelta;
            else
                top = topdelta;
            int len = byte(column + 1, &outside);
            if (len != 0) {
                if (top + len > height)
                    len = height - top;
                if (len > 0)
                    for (int i = 0; i < len; ++i)
                        picture.pixels[size_t(top + i) * size_t(width) + size_t(x)] =
                            byte(column + 3 + i, &outside);
            }
            if (outside)
                return std::nullopt;
            column = column + byte(column + 1, &outside) + 4;
        }
    }
    return picture;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::silenceQtWarnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const std::optional<Literal> expected = literal(bytes);
    QString reason;
    const std::optional<DoomPicture> picture = DoomPicture::decode(bytes, &reason);
    FUZZ_REQUIRE(picture.has_value() == expected.has_value(),
                 picture ? QStringLiteral("decoded what the game would not draw")
                         : QStringLiteral("refused what the game draws: ") + reason);
    if (!picture) {
        FUZZ_REQUIRE(!reason.isEmpty(), QStringLiteral("refused without a reason"));
        return 0;
    }
    FUZZ_REQUIRE(ImageFormat::of(bytes) == ImageFormat::Kind::DoomPatch,
                 QStringLiteral("decoded, yet not told to be a Doom-format picture"));
    FUZZ_REQUIRE(picture->width() == expected->width && picture->height() == expected->height,
                 QStringLiteral("size %1x%2, the game's %3x%4")
                     .arg(picture->width())
                     .arg(picture->height())
                     .arg(expected->width)
                     .arg(expected->height));
    const auto* raw = reinterpret_cast<const uchar*>(bytes.constData());
    FUZZ_REQUIRE(picture->offset().x == qFromLittleEndian<qint16>(raw + 4)
                     && picture->offset().y == qFromLittleEndian<qint16>(raw + 6),
                 QStringLiteral("offsets other than the header's"));
    const int width = picture->width(), height = picture->height();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            FUZZ_REQUIRE(picture->indexAt(x, y)
                             == expected->pixels[size_t(y) * size_t(width) + size_t(x)],
                         QStringLiteral("pixel %1,%2 is %3, the game draws %4")
                             .arg(x)
                             .arg(y)
                             .arg(picture->indexAt(x, y))
                             .arg(expected->pixels[size_t(y) * size_t(width) + size_t(x)]));

    // Images and PNG files only for small pictures: large ones cost time,
    // not coverage.
    if (qint64(width) * height > (1 << 14))
        return 0;
    const GamePalette& palette = GamePalette::doom();
    const QImage image = picture->image(palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int index = picture->indexAt(x, y);
            const QRgb pixel = image.pixel(x, y);
            FUZZ_REQUIRE(index < 0 ? qAlpha(pixel) == 0 : pixel == palette.colour(index),
                         QStringLiteral("pixel %1,%2 drawn in another colour").arg(x).arg(y));
        }
    const std::optional<GamePicture> read = GamePicture::read(bytes);
    FUZZ_REQUIRE(read && read->format() == GamePicture::Format::Doom,
                 QStringLiteral("a decoded picture is not read as one"));
    const QByteArray png = read->png(palette);
    FUZZ_REQUIRE(PngChunks::read(png).isGameReady(),
                 QStringLiteral("the PNG written is not one the game reads as it is"));
    const std::optional<GamePicture> again = GamePicture::read(png);
    // As near as a grAb chunk comes: -32768 is -32767 there.
    const SpriteOffset carried{qMax(picture->offset().x, -32767),
                               qMax(picture->offset().y, -32767)};
    FUZZ_REQUIRE(read->offset() && *read->offset() == carried,
                 QStringLiteral("the picture's offsets are not its header's"));
    FUZZ_REQUIRE(again && again->format() == GamePicture::Format::Png && again->offset()
                     && *again->offset() == carried,
                 QStringLiteral("the PNG written does not carry the offsets"));
    const QImage back = again->image(palette).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb a = back.pixel(x, y), b = image.pixel(x, y);
            FUZZ_REQUIRE(qAlpha(a) == 0 ? qAlpha(b) == 0 : a == b,
                         QStringLiteral("pixel %1,%2 of the PNG written differs").arg(x).arg(y));
        }
    return 0;
}
