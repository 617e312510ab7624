// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// One run of a command-line program to its end, with what it printed.
struct ToolRun {
    int exitCode = -1;  // stays -1 when the program crashed or did not end
    QString out, err;
};

// Runs `program` with `arguments` and waits up to two minutes for it.
ToolRun runTool(const QString& program, const QStringList& arguments);
