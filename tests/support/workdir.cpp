#include "tests/support/workdir.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

WorkDir::WorkDir(bool withBaseAssets, bool withTempAssets) : previous_(QDir::currentPath())
{
    if (!dir_.isValid())
        return;
    QDir root(dir_.path());
    if (withBaseAssets) {
        root.mkdir(".baseassets");
        const QDir source(QStringLiteral(MORVADEL_BASEASSETS_DIR));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), root.filePath(".baseassets/" + name));
    }
    if (withTempAssets)
        root.mkdir(".tempassets");
    QDir::setCurrent(dir_.path());
}

WorkDir::~WorkDir()
{
    QDir::setCurrent(previous_);
}

bool WorkDir::writePng(const QString& path, int width, int height, unsigned rgba)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(QColor::fromRgba(((rgba & 0xff) << 24) | (rgba >> 8)));
    return image.save(path, "PNG");
}

bool WorkDir::writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray WorkDir::readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList WorkDir::snapshot()
{
    QStringList entries;
    QDirIterator it(QStringLiteral("."), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << info.filePath() + ' ' + QString::number(info.size()) + ' '
                       + info.lastModified().toString(Qt::ISODateWithMs);
    }
    entries.sort();
    return entries;
}
