// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks' full skin.
#include "bench/support/benchskin.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>

namespace benchskin {

namespace {

// Writes soundCategoryCount * soundsPerCategory files into audio/ under the current directory and
// files them by category in order. With soundsPerCategory 3, files 0 to 2 go to category 0 and
// files 3 to 5 go to category 1.
void prepareSounds(SkinInput& input, QRandomGenerator& random, int soundsPerCategory)
{
    QDir().mkdir("audio");
    for (int i = 0; i < skinproject::soundCategoryCount * soundsPerCategory; ++i) {
        QByteArray bytes(100 * 1024, '\0');
        // 100 KB is 25600 whole quint32 words, so the random words cover every byte of the buffer.
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        // Swapping four bytes for four characters keeps the size at 100 KB and gives each file an
        // Ogg-looking start.
        bytes.replace(0, 4, "OggS");
        const QString path =
            QDir::current().absoluteFilePath(QStringLiteral("audio/sound%1.ogg").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        // Integer division turns the running file number into its category index.
        input.sounds[size_t(i / soundsPerCategory)] << path;
    }
}

}  // namespace

// Gives every entry of input.grid, both its first and its second string, its own PNG in
// .tempassets/. The counter n runs across the whole grid, so no two slots share a file.
void prepareSprites(SkinInput& input, QRandomGenerator& random)
{
    QDir().mkdir(".tempassets");
    int n = 0;
    for (auto it = input.grid.begin(); it != input.grid.end(); ++it) {
        for (QString* slot : {&it->first, &it->second}) {
            QImage image(48, 64, QImage::Format_RGBA8888);
            image.fill(Qt::transparent);
            // Setting the top byte makes the QRgb alpha 0xff, so the base colour is opaque.
            const QRgb colour = random.generate() | 0xff000000u;
            // Fills rows 8 to 63 and columns from 8 + y % 5 up to 39, so the left edge steps over
            // a five-row cycle. About one pixel in six gets a random opaque colour instead of the
            // base colour.
            for (int y = 8; y < 64; ++y)
                for (int x = 8 + y % 5; x < 40; ++x)
                    image.setPixel(
                        x, y, (random.bounded(6) == 0) ? random.generate() | 0xff000000u : colour);
            *slot = QStringLiteral(".tempassets/spritesheet_piece_%1.png").arg(n++);
            image.save(*slot, "PNG");
        }
    }
}

SkinInput makeSpritesOnly(QRandomGenerator& random)
{
    QDir().mkpath(".baseassets");
    SkinInput input;
    input.displayName = "Bench";
    input.spriteName = "BNCH";
    input.crouchSpriteName = "BNCC";
    input.rotationMode = 8;
    // Clearing first means the list holds each frame character once, in frameCharacters order.
    input.frames.clear();
    for (const QChar frame : skinproject::frameCharacters)
        input.frames << QString(frame);
    prepareSprites(input, random);
    return input;
}

SkinInput make(QRandomGenerator& random, int soundsPerCategory)
{
    SkinInput input;
    input.displayName = "Bench Skin";
    input.spriteName = "BNCH";
    input.crouchSpriteName = "BNCC";
    input.className = "Megaman";
    input.mugshotSpriteName = "FCE";
    // The path is absolute and the image is saved there, so the path names a file that exists.
    input.mugshotPath = QDir::current().absoluteFilePath("MUGSHOT1.png");
    QImage(32, 32, QImage::Format_RGBA8888).save(input.mugshotPath, "PNG");
    input.frames.clear();
    for (QChar frame : skinproject::frameCharacters)
        input.frames << QString(frame);
    input.rotationMode = 8;
    prepareSprites(input, random);
    // Sounds come after sprites from the same generator. Swapping these calls would change the
    // bytes of both for a given seed.
    prepareSounds(input, random, soundsPerCategory);
    return input;
}

// Takes the values by copy, so sorting leaves the caller's vector as it was. For an even count it
// returns the upper middle value, so {1, 2, 3, 4} gives 3. It expects at least one value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace benchskin
