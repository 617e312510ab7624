// SPDX-License-Identifier: GPL-3.0-or-later
// The key list: a read-only table the keyboard can scroll, and a Close
// button.
#include "app/helpwindow.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget* parent, const QList<Row>& rows) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    // One row per shortcut and two columns: the key, then the command.
    table = new QTableWidget(rows.size(), 2, this);
    table->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Command")});
    table->setAccessibleName(QStringLiteral("Keyboard Shortcuts"));
    table->verticalHeader()->hide();
    // Read-only and selected by whole rows, so the list can be browsed without editing.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table instead of walking its cells.
    table->setTabKeyNavigation(false);
    for (int i = 0; i < rows.size(); ++i) {
        table->setItem(i, 0, new QTableWidgetItem(rows.at(i).first));
        table->setItem(i, 1, new QTableWidgetItem(rows.at(i).second));
    }
    // Columns first fit their text; then the last one stretches to fill the width.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected, which closes the window.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(buttons);
    // No horizontal bar: the stretched last column takes up the width.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resize(640, 600);
}
