// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/filenamelabel.h"

#include <QLabel>

QLabel* newFileNameLabel(const QString& text)
{
    // Created without a parent; the caller must place it.
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}
