// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/toolrun.h"

#include <QProcess>

ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    // The wait is 120000 ms, two minutes. On a timeout or a crash, the result keeps exitCode -1
    // and empty out and err.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    // Output is decoded with the local 8-bit encoding.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
