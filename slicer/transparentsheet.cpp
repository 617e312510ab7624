// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/transparentsheet.h"

#include "skin/messagetext.h"
#include "slicer/pngreader.h"
#include "slicer/sheetslicer.h"

namespace {

QString openAgain(const QString& problem)
{
    return problem + QStringLiteral(" Please open the spritesheet again.");
}

}  // namespace

// Stamps the file at `path` now, so that a later crop() can tell whether the file has changed
// since this image was kept.
void TransparentSheet::keep(const QString& path, QImage image, UnderOutlines under)
{
    path_ = path;
    image_ = std::move(image);
    under_ = std::move(under);
    stamp_ = FileStamp::of(path);
}

void TransparentSheet::clear()
{
    path_.clear();
    image_ = QImage();
    under_ = UnderOutlines();
    stamp_ = FileStamp();
}

// Reuses the kept image while the file's stamp still matches, and otherwise reads the file again
// and drops the outline record, which describes the old content.
QImage TransparentSheet::crop(const Box& box, QString* error)
{
    const FileStamp now = FileStamp::of(path_);
    if (!now.isValid()) {
        *error = openAgain(
            QStringLiteral("The scratch image %1 is gone.").arg(messagetext::quoted(path_)));
        return QImage();
    }
    if (now != stamp_ || image_.isNull()) {
        image_ = QImage();  // the old content is of no use any more
        under_ = UnderOutlines();
        QString reason;
        FileStamp read;
        QImage image = pngreader::readRgba(path_, &reason, &read);
        if (image.isNull()) {
            // With the image also null, the next crop() reads the file again.
            stamp_ = FileStamp();
            *error = openAgain(sheetslicer::cannotRead(path_, reason));
            return QImage();
        }
        image_ = std::move(image);
        stamp_ = read;
    }
    const QRect rect(QPoint(box.minX, box.minY), QPoint(box.maxX, box.maxY));
    // A rewritten file may be smaller: a box reaching column 120 fails on an image 100 pixels
    // wide, and crop() below requires the box inside the image.
    if (!image_.rect().contains(rect)) {
        *error = openAgain(QStringLiteral("The scratch image %1 no longer holds the sprite picked.")
                               .arg(messagetext::quoted(path_)));
        return QImage();
    }
    return sheetslicer::crop(image_, under_, box);
}
