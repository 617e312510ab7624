// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/skinproject.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QtTest>

// The drawn placeholders must be what the program expects to find: every
// name the grid starts with, readable, 8-bit RGBA, and a usable icon.
class TestBaseAssets : public QObject {
    Q_OBJECT

private slots:
    void everyGridPathIsAReadableRgbaPng();
    void iconLoads();
};

void TestBaseAssets::everyGridPathIsAReadableRgbaPng()
{
    const QDir assets(QStringLiteral(MORVADEL_BASEASSETS_DIR));
    QSet<QString> used;
    const SkinGrid grid = skinproject::defaultGrid();
    for (const SpritePaths& paths : grid) {
        used << paths.first << paths.second;
    }
    QCOMPARE(used.size(), 144);
    for (const QString& path : used) {
        const QString file = assets.filePath(skinproject::fileNameOf(path));
        QImageReader reader(file);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(file));
        // IHDR: bit depth 8, colour type 6 (RGBA).
        QFile png(file);
        QVERIFY(png.open(QIODevice::ReadOnly));
        const QByteArray header = png.read(26);
        QCOMPARE(int(header.at(24)), 8);
        QCOMPARE(int(header.at(25)), 6);
        QVERIFY(!QPixmap(file).isNull());
    }
    QCOMPARE(assets.entryList(QDir::Files).size(), 145);
}

void TestBaseAssets::iconLoads()
{
    const QIcon icon(QDir(QStringLiteral(MORVADEL_BASEASSETS_DIR)).filePath("brolm.ico"));
    QVERIFY(!icon.isNull());
    QVERIFY(!icon.availableSizes().isEmpty());
}

QTEST_MAIN(TestBaseAssets)
#include "tst_baseassets.moc"
