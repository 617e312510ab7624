// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/processskinform.h"

#include "app/mainwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace processskinform {

// Sets exactly the four fields the header names, leaving every other field of the form untouched.
void fillValid(MainWindow& w)
{
    w.skinDisplayName->setText("Blues");
    w.skinSpriteName->setText("BLS7");
    w.skinFrameButton = QStringList{"A", "B"};
    w.skinRotationChoice = 1;
}

void press(MainWindow& w)
{
    // A press followed by a release at the button's centre forms a whole click, which is what
    // starts the button's action.
    QTest::mousePress(w.processSkinButton, Qt::LeftButton);
    QTest::mouseRelease(w.processSkinButton, Qt::LeftButton);
}

}  // namespace processskinform
