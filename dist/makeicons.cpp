// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the desktop icons: the program's icon drawn afresh at every size it
// ships in, so that large icons stay crisp. Up to 32 pixels it is the window
// icon's own drawing, so that the menu shows the same picture as the title
// bar.
//
//   makeicons <output folder> <name> <size>...
//
// writes <output folder>/<size>x<size>/apps/<name>.png for every size.

#include "baseassets/morvadelicon.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: makeicons <output folder> <name> <size>...\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QByteArray(argv[i]).toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "makeicons: not a size: %s\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file =
            out.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!out.mkpath(folder) || !morvadelicon::draw(size).save(file, "PNG")) {
            std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
