// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the 144 placeholder sprites and the window icon.
//
// Each sprite shows a little figure seen from the direction of its angle:
// a body, a head, and a nose and eye on the side it faces; a compass needle
// at the top points the way the figure looks, seen from above. The frame
// letter and rotation number stand in the top-left corner, crouching
// figures are squat, and the draw origin (bottom centre) is marked with a
// red tick. Frames beyond H get a grey, hatched placeholder marked "S".

#include "baseassets/morvadelicon.h"
#include "baseassets/placeholderdigest.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QtMath>

#include <cstdio>

namespace {

constexpr int spriteWidth = 32;
constexpr int spriteHeight = 48;

// 3x5 pixel glyphs, one row per string, '#' lit.
const char* glyph(char c)
{
    switch (c) {
    case 'A': return "010101111101101";
    case 'B': return "110101110101110";
    case 'C': return "011100100100011";
    case 'D': return "110101101101110";
    case 'E': return "111100110100111";
    case 'F': return "111100110100100";
    case 'G': return "011100101101011";
    case 'H': return "101101111101101";
    case 'S': return "011100010001110";
    case '1': return "010110010010111";
    case '2': return "110001010100111";
    case '3': return "110001010001110";
    case '4': return "101101111001001";
    case '5': return "111100110001110";
    case '6': return "011100110101010";
    case '7': return "111001010010010";
    case '8': return "010101010101010";
    default: return "000000000000000";
    }
}

void drawText(QImage& image, int x, int y, const QString& text, QRgb colour)
{
    for (QChar ch : text) {
        const char* bits = glyph(ch.toLatin1());
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (bits[row * 3 + col] == '1')
                    image.setPixel(x + col, y + row, colour);
        x += 4;
    }
}

// angleIndex 0..7: 0 = the figure faces the viewer, counting clockwise seen
// from above in steps of 45 degrees.
QImage drawSprite(char frame, int angleIndex, bool crouching)
{
    QImage image(spriteWidth, spriteHeight, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    const bool placeholder = frame == 'S';
    const double radians = qDegreesToRadians(45.0 * angleIndex);
    // Sideways part of the facing direction as the viewer sees it.
    const double side = -qSin(radians);
    const double towardViewer = qCos(radians);

    // Frames step the figure's colour so neighbouring frames differ.
    const int hue = placeholder ? 0 : (frame - 'A') * 40;
    const QColor body = placeholder ? QColor(140, 140, 140) : QColor::fromHsv(hue, 160, 210);
    const QColor dark = body.darker(160);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int bottom = spriteHeight - 1;
    const int bodyHeight = crouching ? 14 : 24;
    const int bodyTop = bottom - bodyHeight;
    const int headSize = 10;
    const int headTop = bodyTop - headSize;
    const int centre = spriteWidth / 2;
    const int bodyHalf = 5 + qRound(2 * qAbs(towardViewer));

    // Legs, body and head.
    p.fillRect(centre - bodyHalf, bodyTop, 2 * bodyHalf, bodyHeight, body);
    p.fillRect(centre - 1, bottom - (crouching ? 4 : 8), 2, crouching ? 4 : 8, dark);
    p.fillRect(centre - headSize / 2, headTop, headSize, headSize, body.lighter(115));
    if (placeholder) {
        // Hatch the figure only, so the sprite keeps its outline.
        p.setClipRegion(QRegion(centre - bodyHalf, bodyTop, 2 * bodyHalf, bodyHeight)
                        + QRegion(centre - headSize / 2, headTop, headSize, headSize));
        p.setPen(dark);
        for (int k = -spriteHeight; k < spriteWidth; k += 4)
            p.drawLine(k, spriteHeight, k + spriteHeight, 0);
        p.setClipping(false);
    }
    // Eye and nose on the side the figure faces; none when it looks away.
    if (towardViewer > -0.5) {
        const int eyeX = centre + qRound(side * 3);
        p.fillRect(eyeX - 1, headTop + 3, 2, 2, Qt::black);
        const int noseX = centre + qRound(side * 5);
        p.fillRect(noseX - 1, headTop + 6, 2, 2, dark);
    }
    // Compass needle: from above, "down" is toward the viewer.
    const QPointF hub(spriteWidth - 7, 8);
    const QPointF tip = hub + QPointF(side * 5, towardViewer * 5);
    p.setPen(QPen(QColor(255, 220, 60), 1));
    p.drawLine(hub, tip);
    p.fillRect(QRectF(tip.x() - 1, tip.y() - 1, 2, 2), QColor(255, 220, 60));
    p.end();

    // Frame letter and rotation number, as the sprite's name would carry them.
    const int rotation = ((8 - angleIndex) % 8) + 1;
    drawText(image, 1, 1, QString(QChar(frame)) + QString::number(rotation),
             qRgba(255, 255, 255, 255));
    if (crouching)
        drawText(image, 1, 7, QStringLiteral("C"), qRgba(255, 255, 255, 255));

    // The draw origin: bottom centre.
    image.setPixel(centre, bottom, qRgba(255, 0, 0, 255));
    image.setPixel(centre - 1, bottom, qRgba(255, 0, 0, 255));
    image.setPixel(centre + 1, bottom, qRgba(255, 0, 0, 255));
    image.setPixel(centre, bottom - 1, qRgba(255, 0, 0, 255));
    return image;
}

// The placeholders' digests as a C++ source of placeholderdigest::known.
bool writeDigests(const QString& path)
{
    QByteArray source =
        "// SPDX-License-Identifier: GPL-3.0-or-later\n"
        "// Written by generate_baseassets: the digests of the placeholder sprites' pixels.\n"
        "#include \"baseassets/placeholderdigest.h\"\n\n"
        "namespace placeholderdigest {\n\nconst Known known[] = {\n";
    int count = 0;
    for (QChar frame : QStringLiteral("ABCDEFGHS"))
        for (int angle = 0; angle < 8; ++angle)
            for (bool crouching : {false, true}) {
                const QImage image = drawSprite(frame.toLatin1(), angle, crouching);
                source += QStringLiteral("    {\"%1%2%3\", %4, %5, 0x%6ull},\n")
                              .arg(crouching ? "BLSC" : "BLS7", QString(frame))
                              .arg(angle + 1)
                              .arg(image.width())
                              .arg(image.height())
                              .arg(placeholderdigest::of(image), 16, 16, QLatin1Char('0'))
                              .toLatin1();
                ++count;
            }
    source += "};\nconst int knownCount = " + QByteArray::number(count)
              + ";\n\n}  // namespace placeholderdigest\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(source) == source.size();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--digests") == 0) {
        if (writeDigests(QString::fromLocal8Bit(argv[2])))
            return 0;
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_baseassets <folder> | --digests <file.cpp>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const QString frames = QStringLiteral("ABCDEFGHS");
    for (QChar frame : frames) {
        for (int angle = 0; angle < 8; ++angle) {
            const QString suffix = QString(frame) + QString::number(angle + 1) + ".png";
            for (bool crouching : {false, true}) {
                const QString name = (crouching ? "BLSC" : "BLS7") + suffix;
                if (!drawSprite(frame.toLatin1(), angle, crouching)
                         .save(out.filePath(name), "PNG")) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
                    return 1;
                }
            }
        }
    }
    if (!morvadelicon::draw(32).save(out.filePath("brolm.ico"), "ICO")) {
        std::fprintf(stderr, "cannot write brolm.ico\n");
        return 1;
    }
    return 0;
}
