#pragma once
// PLACEHOLDER written by the lead; the slicer engineer replaces this file.
#include <QLabel>
class SpritesheetWindow : public QLabel {
    Q_OBJECT
};
