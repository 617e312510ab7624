// SPDX-License-Identifier: GPL-3.0-or-later
// "Keyboard Shortcuts" from the Help menu: one window listing every key of
// the program beside what it does.
#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QTableWidget;

class HelpWindow : public QDialog {
public:
    // Each row: the key as shown ("Ctrl+Z"), then what it does.
    using Row = QPair<QString, QString>;

    HelpWindow(QWidget* parent, const QList<Row>& rows);

    QTableWidget* table = nullptr;
};
