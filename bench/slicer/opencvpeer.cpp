// SPDX-License-Identifier: GPL-3.0-or-later
#include "opencvpeer.h"

#include <QFile>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace opencvpeer {

int open(const QString& sheetPath, const QString& outputDir)
{
    // IMREAD_UNCHANGED keeps an alpha channel when the file has one.
    cv::Mat sheet = cv::imread(QFile::encodeName(sheetPath).toStdString(), cv::IMREAD_UNCHANGED);
    if (sheet.empty())
        return -1;
    // Widening to BGRA makes the Vec4b reads and channel 3 below valid.
    if (sheet.channels() == 3)
        cv::cvtColor(sheet, sheet, cv::COLOR_BGR2BGRA);
    // The top-left pixel is taken as the background colour.
    const cv::Vec4b background = sheet.at<cv::Vec4b>(0, 0);
    // A corner that is already transparent means there is nothing to clear.
    if (background[3] != 0) {
        cv::Mat isBackground;
        // Equal lower and upper bounds mark only exact matches of the background.
        cv::inRange(sheet, background, background, isBackground);
        sheet.setTo(cv::Scalar(0, 0, 0, 0), isBackground);
    }
    const std::string dir = QFile::encodeName(outputDir).toStdString();
    cv::imwrite(dir + "/spritesheet_transparent.png", sheet);

    cv::Mat alpha;
    cv::extractChannel(sheet, alpha, 3);
    const cv::Mat sprite = alpha > 0;
    cv::Mat joined;
    // Each pixel grows by 2 in every direction, so sprite pixels with up to four background pixels
    // between them join into one component.
    cv::dilate(sprite, joined, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
    cv::Mat labels, stats, centroids;
    // Label 0 is the background, hence the loop from 1 and the count less one returned.
    const int count = cv::connectedComponentsWithStats(joined, labels, stats, centroids, 8);

    cv::Mat drawn = sheet.clone();
    drawn.setTo(cv::Scalar(background[0], background[1], background[2], background[3]), sprite);
    cv::imwrite(dir + "/spritesheet_drawn.png", drawn);

    cv::Mat bordered = sheet.clone();
    const cv::Rect whole(0, 0, sheet.cols, sheet.rows);
    for (int i = 1; i < count; ++i) {
        // The dilation widened every region by 2 pixels on each side.
        const cv::Rect box(
            stats.at<int>(i, cv::CC_STAT_LEFT) + 2, stats.at<int>(i, cv::CC_STAT_TOP) + 2,
            stats.at<int>(i, cv::CC_STAT_WIDTH) - 4, stats.at<int>(i, cv::CC_STAT_HEIGHT) - 4);
        // The intersection keeps every rectangle inside the image; the colour is in BGRA order.
        cv::rectangle(bordered, box & whole, cv::Scalar(255, 139, 214, 255), 1);
    }
    cv::imwrite(dir + "/spritesheet_bordered.png", bordered);
    return count - 1;
}

}  // namespace opencvpeer
