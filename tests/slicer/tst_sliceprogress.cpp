// SPDX-License-Identifier: GPL-3.0-or-later
// The slicer's steps as a progress sees them, and a cancel at each: the
// slicing ends as a failure with no boxes.
#include "slicer/sheetslicer.h"
#include "tests/support/recordingprogress.h"
#include "tests/support/workdir.h"

#include <QImage>
#include <QtTest>

class TestSliceProgress : public QObject {
    Q_OBJECT

private slots:
    void stepsInOrder_data();
    void stepsInOrder();
    void cancel_data();
    void cancel();
};

namespace {

// The step labels in the order slice reports them to a progress. The third step happens only when
// there is a scratch folder.
const QStringList allSteps{"Decoding the spritesheet", "Finding the sprites",
                           "Writing the scratch images"};

bool writeSheet(const QString& path)
{
    // A single opaque 4 × 4 square on a clear sheet, so slicing finds exactly one box.
    QImage sheet(24, 16, QImage::Format_RGBA8888);
    sheet.fill(Qt::transparent);
    for (int y = 2; y < 6; ++y)
        for (int x = 3; x < 7; ++x)
            sheet.setPixel(x, y, qRgba(30, 160, 90, 255));
    return sheet.save(path);
}

}  // namespace

void TestSliceProgress::stepsInOrder_data()
{
    QTest::addColumn<QString>("scratch");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("with scratch images") << ".tempassets" << allSteps;
    // Without a scratch folder nothing is written, so only the first two steps appear.
    QTest::newRow("without") << QString() << QStringList(allSteps.mid(0, 2));
}

void TestSliceProgress::stepsInOrder()
{
    QFETCH(QString, scratch);
    QFETCH(QStringList, steps);
    WorkDir dir(false);
    QVERIFY(writeSheet("sheet.png"));
    RecordingProgress progress;

    const sheetslicer::SliceResult result = sheetslicer::slice("sheet.png", scratch, &progress);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.boxes.size(), 1);
    QCOMPARE(progress.steps, steps);
    QVERIFY(!progress.wentBack);
    // Decoding and segmentation are one call each: busy bars. The scratch
    // images count as they are written, all three in the end.
    QCOMPARE(progress.sizes.mid(0, 2), (QList<qint64>{0, 0}));
    if (steps.size() == 3) {
        // The third step counts three items, one per scratch image, and reaches all three.
        QCOMPARE(progress.sizes[2], 3);
        QCOMPARE(progress.reached[2], 3);
    }
}

void TestSliceProgress::cancel_data()
{
    QTest::addColumn<QString>("step");
    for (const QString& step : allSteps)
        QTest::newRow(qPrintable(step)) << step;
}

void TestSliceProgress::cancel()
{
    QFETCH(QString, step);
    WorkDir dir(false);
    QVERIFY(writeSheet("sheet.png"));
    RecordingProgress progress;
    progress.cancelAt = step;

    const sheetslicer::SliceResult result =
        sheetslicer::slice("sheet.png", ".tempassets", &progress);
    QVERIFY(!result.ok);
    QVERIFY(result.cancelled);
    QCOMPARE(result.error, QStringLiteral("Opening 'sheet.png' was cancelled."));
    QVERIFY(result.boxes.isEmpty());
    QVERIFY(result.bordered.isNull());
    // Steps are recorded up to and including the cancelled one. A cancel at "Finding the sprites"
    // (index 1), for example, leaves the first two.
    QCOMPARE(progress.steps, allSteps.mid(0, allSteps.indexOf(step) + 1));
}

QTEST_GUILESS_MAIN(TestSliceProgress)
#include "tst_sliceprogress.moc"
