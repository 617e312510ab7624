// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of one step on a full skin project (29 frames x 8 angles x
// 2 postures = 464 sprites of 48 x 64), in the window offscreen, as the
// user meets them: a typed name, a nudge, "Apply to All Frames" and an
// import's worth of grid changes, with the offsets panel closed and open
// (open, each shown state reads the sprite and its onion skin). The median
// and the slowest of many rounds are printed beside the 16 ms budget.

#include "app/mainwindow.h"
#include "bench/support/benchskin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int rounds = 41;
constexpr double budgetMs = 16.0;

SkinInput fullProject()
{
    QRandomGenerator random(20261217);
    return benchskin::makeSpritesOnly(random);
}

struct Figures {
    double medianMs;
    double slowestMs;
};

// Undo, then redo, of the step on top, `rounds` times each.
std::pair<Figures, Figures> measure(MainWindow& w)
{
    std::vector<double> undos;
    std::vector<double> redos;
    QElapsedTimer clock;
    for (int i = 0; i < rounds; ++i) {
        clock.start();
        w.undoStack->undo();
        undos.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        w.undoStack->redo();
        redos.push_back(clock.nsecsElapsed() / 1e6);
    }
    const auto figures = [](std::vector<double> v) {
        return Figures{benchskin::median(v), *std::max_element(v.begin(), v.end())};
    };
    return {figures(undos), figures(redos)};
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    const SkinInput project = fullProject();

    MainWindow w;
    w.showSkinInput(project);
    w.startHistory();
    w.skinFrame->setValue(5);
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"typed name", [&] { QTest::keyClicks(w.skinAuthorName, "Grimblewick"); }},
        {"nudge",
         [&] {
             w.skinImg->setFocus();
             for (int i = 0; i < 6; ++i)
                 QTest::keyClick(w.skinImg, Qt::Key_Left);
         }},
        {"apply to all frames", [&] { w.skinApplyFrames->click(); }},
        {"grid of an import",
         [&] {
             w.beginStep(QStringLiteral("Import Sprites"));
             for (auto entry = w.skinDictionary.begin(); entry != w.skinDictionary.end(); ++entry)
                 std::swap(entry->first, entry->second);
             w.endStep();
         }},
    };
    bool within = true;
    std::printf("undo / redo of one step, 464 sprites, %d rounds (median, slowest) in ms:\n",
                rounds);
    for (const bool panel : {false, true}) {
        w.skinOffsetsToggle->setChecked(panel);
        w.skinOffsetsShown->setChecked(panel);
        for (const auto& [name, step] : steps) {
            // Nudges and "Apply to All" need the offsets shown.
            if (!panel && (name == steps[1].first || name == steps[2].first))
                continue;
            const int before = w.undoStack->count();
            step();
            if (w.undoStack->count() != before + 1) {
                std::printf("%s made no step\n", name);
                return 1;
            }
            const auto [undo, redo] = measure(w);
            std::printf("  %-22s offsets %-6s undo %6.2f %6.2f   redo %6.2f %6.2f\n", name,
                        panel ? "open" : "closed", undo.medianMs, undo.slowestMs, redo.medianMs,
                        redo.slowestMs);
            within = within && undo.medianMs <= budgetMs && redo.medianMs <= budgetMs;
        }
    }
    std::printf("budget %.0f ms: %s\n", budgetMs, within ? "met" : "NOT met");
    return within ? 0 : 1;
}
