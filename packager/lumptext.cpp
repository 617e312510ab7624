// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/lumptext.h"

#include "packager/filecopy.h"
#include "skin/messagetext.h"

#include <QFile>

QString LumpText::lineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

QString LumpText::join(const QStringList& lines, bool finalBreak)
{
    // With finalBreak, {"A", "B"} gives "A\nB\n" outside Windows. An empty list gives an empty
    // text either way, never a lone line end.
    QString text = lines.join(lineEnd());
    if (finalBreak && !lines.isEmpty())
        text += lineEnd();
    return text;
}

bool LumpText::write(const QString& path, const QString& text, QString* error)
{
    // Line ends are already native; open without QIODevice::Text so that
    // Windows does not turn "\r\n" into "\r\r\n".
    const QByteArray bytes = text.toLocal8Bit();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        || !FileCopy::writeAll(file, bytes.constData(), bytes.size())) {
        *error = messagetext::cannotWrite(path, file.errorString());
        return false;
    }
    file.close();
    // Closing flushes what is still pending and can fail on its own, so the error after close() is
    // checked apart from the write's.
    if (file.error() != QFileDevice::NoError) {
        *error = messagetext::cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}
