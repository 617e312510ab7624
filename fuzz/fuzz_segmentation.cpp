// SPDX-License-Identifier: GPL-3.0-or-later
// Holds the fast segmentation to the rules followed literally, on small
// sheets painted from a handful of colours chosen to sit on the rules' edges:
// the background, transparent pixels with and without its colour, the marker
// colour, barely visible and opaque sprite pixels, and colours one step off
// the background. The drawn and bordered images are composed the way the
// slicer writes them: the drawn image row by row from the claimed spans, the
// outlines on the sheet with the background removed.
//
// Input: byte 0 picks the background, byte 1 the width (1 to 20), every
// further byte one pixel (its palette entry is the byte modulo 8), row by row
// up to 20 rows; the top-left pixel is always the background. Sheets this
// small hold every arrangement the rules treat apart (gaps of one and two
// pixels, nesting, marker pixels between sprites) and keep a run cheap
// enough for millions of runs next to the literal rules.

#include "fuzz/fuzzsupport.h"
#include "slicer/segmentation.h"
#include "tests/slicer/literalslicer.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int maxSide = 20;
using Palette = std::array<QRgb, 8>;

Palette paletteFor(uint8_t kind)
{
    static const QRgb backgrounds[] = {
        qRgba(255, 0, 255, 255),  // opaque
        qRgba(0, 0, 0, 255),      // opaque black, whose word has only the alpha set
        qRgba(30, 60, 90, 0),     // transparent with a colour
        qRgba(0, 0, 0, 0),        // transparent
        qRgba(30, 60, 90, 128),   // partly transparent
        qRgba(30, 60, 90, 50),    // the marker colour of the transparent one above
    };
    const QRgb bg = backgrounds[kind % std::size(backgrounds)];
    const int r = qRed(bg), g = qGreen(bg), b = qBlue(bg), a = qAlpha(bg);
    return {bg,
            qRgba(0, 0, 0, 0),
            qRgba(r, g, b, 50),
            qRgba(r, g, b, 0),
            qRgba(10, 200, 10, 255),
            qRgba(200, 10, 10, 1),
            qRgba(r, g, b ^ 1, a),
            qRgba(r, g, b, a == 255 ? 254 : 255)};
}

QString describe(const QImage& sheet, const Palette& palette)
{
    QStringList rows;
    for (int y = 0; y < sheet.height(); ++y) {
        QString row;
        for (int x = 0; x < sheet.width(); ++x)
            row += QString::number(int(std::find(palette.begin(), palette.end(), sheet.pixel(x, y))
                                       - palette.begin()));
        rows << row;
    }
    return QStringLiteral("sheet (palette entries, background 0x%1):\n")
               .arg(palette[0], 8, 16, QLatin1Char('0'))
           + rows.join(QLatin1Char('\n'));
}

QString describe(const QList<Box>& boxes)
{
    QStringList parts;
    for (const Box& b : boxes)
        parts
            << QStringLiteral("[x %1-%2, y %3-%4]").arg(b.minX).arg(b.maxX).arg(b.minY).arg(b.maxY);
    return parts.join(QLatin1Char(' '));
}

quint32 wordOf(QRgb c)
{
    return segmentation::colourWord(uchar(qRed(c)), uchar(qGreen(c)), uchar(qBlue(c)),
                                    uchar(qAlpha(c)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::silenceQtWarnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return -1;
    const Palette palette = paletteFor(data[0]);
    const int w = 1 + data[1] % maxSide;
    const size_t pixels = size - 2;
    const int h = int(std::clamp<size_t>((pixels + size_t(w) - 1) / size_t(w), 1, maxSide));

    QImage sheet(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            sheet.setPixel(x, y, i < pixels ? palette[data[2 + i] % palette.size()] : palette[1]);
        }
    sheet.setPixel(0, 0, palette[0]);

    const LiteralSlice literal = literalSlice(sheet);
    QImage literalMarkerSheet = sheet.copy();
    const quint32 literalMarker = wordOf(literalRemoveBackground(literalMarkerSheet));
    const auto where = [&](const QString& what) {
        return what + QLatin1Char('\n') + describe(sheet, palette);
    };

    QImage transparent = sheet.copy();
    const quint32 marker = segmentation::removeBackground(transparent);
    FUZZ_REQUIRE(marker == literalMarker, where(QStringLiteral("marker colour differs")));
    FUZZ_REQUIRE(transparent == literal.transparent,
                 where(QStringLiteral("transparent image differs")));

    ClaimedSpans claimed;
    const QList<Box> boxes = segmentation::findBoxes(transparent, marker, &claimed);
    FUZZ_REQUIRE(boxes == literal.boxes,
                 where(QStringLiteral("boxes differ: found %1, rules give %2")
                           .arg(describe(boxes), describe(literal.boxes))));
    FUZZ_REQUIRE(segmentation::findBoxes(transparent, marker) == boxes,
                 where(QStringLiteral("boxes differ when no claimed spans are asked for")));

    std::vector<quint32> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        std::memcpy(row.data(), transparent.constScanLine(y), row.size() * sizeof(quint32));
        claimed.paintRow(y, row.data(), marker);
        FUZZ_REQUIRE(
            std::memcmp(row.data(), literal.drawn.constScanLine(y), row.size() * sizeof(quint32))
                == 0,
            where(QStringLiteral("drawn image differs in row %1").arg(y)));
    }

    QImage bordered = transparent;
    segmentation::outlineBoxes(bordered, boxes);
    FUZZ_REQUIRE(bordered == literal.bordered, where(QStringLiteral("bordered image differs")));
    return 0;
}
