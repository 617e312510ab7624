// SPDX-License-Identifier: GPL-3.0-or-later
// The whole archive check, whatever the archive's bytes, with and without
// Doom's rules: every finding says what and what the game does, names a
// rule of the list, and is about the archive or one of the skins the check
// lists; the findings come worst first. The sanitizers watch the rest.
//
// Input: the archive's bytes, written to a file and checked from there.

#include "archive/skinarchivecheck.h"
#include "fuzz/fuzzsupport.h"

#include <QDir>
#include <QSet>

#include <cstdint>

namespace {

void check(const SkinArchiveCheck::Result& result, bool doom)
{
    QSet<int> skins;
    for (const SkinArchiveCheck::Skin& skin : result.skins)
        skins << skin.number;
    for (int i = 0; i < result.findings.size(); ++i) {
        const Finding& f = result.findings.at(i);
        FUZZ_REQUIRE(!f.problem.isEmpty() && !f.consequence.isEmpty(),
                     QStringLiteral("a finding without words (rule %1)").arg(f.rule));
        FUZZ_REQUIRE(f.rule >= 0 && f.rule <= 57, QStringLiteral("rule %1").arg(f.rule));
        FUZZ_REQUIRE(f.skinNumber == 0 || skins.contains(f.skinNumber),
                     QStringLiteral("a finding about skin %1 of %2 (doom: %3): %4")
                         .arg(f.skinNumber)
                         .arg(skins.size())
                         .arg(doom)
                         .arg(f.problem));
        FUZZ_REQUIRE(i == 0 || result.findings.at(i - 1).severity >= f.severity,
                     QStringLiteral("finding %1 is worse than the one before").arg(i));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = [] {
        fuzzsupport::silenceQtWarnings();
        return QDir(fuzzsupport::scratchFolder()).filePath(QStringLiteral("skin.pk3"));
    }();
    fuzzsupport::writeFile(path, QByteArray(reinterpret_cast<const char*>(data), int(size)));
    for (const bool doom : {false, true}) {
        SkinArchiveCheck::Options options;
        options.doom = doom;
        check(SkinArchiveCheck::checkFile(path, options), doom);
    }
    return 0;
}
