// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/ownspritechecks.h"

namespace {

// Answers the first box and keeps it: a warning with Ok, so the run stops.
class FirstBox : public CheckReporter {
public:
    void error(const QString& text) override { record(text, false); }
    bool ignoreWarning(const QString& text) override
    {
        record(text, true);
        return false;
    }

    bool seen = false;
    bool warning = false;
    QString text;

private:
    void record(const QString& t, bool w)
    {
        if (seen)
            return;
        seen = true;
        warning = w;
        text = t;
    }
};

// Passes everything on, except that one warning already answered Ignore is
// not asked again.
class AnsweredOnce : public CheckReporter {
public:
    AnsweredOnce(CheckReporter& next, const QString& answered) : next_(next), answered_(answered) {}
    void error(const QString& text) override { next_.error(text); }
    bool ignoreWarning(const QString& text) override
    {
        return text == answered_ || next_.ignoreWarning(text);
    }

private:
    CheckReporter& next_;
    QString answered_;
};

}  // namespace

bool runOwnSpriteChecks(const SkinInput& input, const QStringList& ownCrouching,
                        CheckReporter& reporter)
{
    if (ownCrouching.isEmpty() || !input.crouchSpriteName.isEmpty())
        return runSkinChecks(input, reporter);

    // A dry run up to the class test, which an empty class fails before any
    // file is looked at, with the given crouching sprites bearing the
    // window's mark of a pick. Only the crouching warning can come before
    // the class test, and only when every earlier test has passed: then it
    // is this skin's first box.
    SkinInput probe = input;
    probe.className.clear();
    for (const QString& key : ownCrouching)
        probe.grid[key].second += QStringLiteral(" (.tempassets)");
    FirstBox first;
    runSkinChecks(probe, first);
    if (!first.warning)
        return runSkinChecks(input, reporter);

    if (!reporter.ignoreWarning(first.text))
        return false;
    AnsweredOnce rest(reporter, first.text);
    return runSkinChecks(input, rest);
}
