// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/workdir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

// The program must never hand its command line to the toolkit: an unknown
// platform on the command line would otherwise end it at once.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void toolkitOptionsHaveNoEffect();
};

void TestStartup::toolkitOptionsHaveNoEffect()
{
    WorkDir dir;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(MORVADEL_EXECUTABLE),
                  {"-platform", "no-such-platform", "-style", "windows"});
    QVERIFY(process.waitForStarted());
    // Still running after a while: the options were not read.
    QVERIFY2(!process.waitForFinished(3000), process.readAllStandardError().constData());
    process.kill();
    process.waitForFinished();
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
