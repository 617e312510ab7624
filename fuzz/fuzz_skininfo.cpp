// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a SKININFO or S_SKIN lump, whatever its text, as the game reads
// it: every line a skin or a problem names lies in the text, each skin the
// game drops is the skin of one "Bad format", and a SKININFO without a block
// yields no skin unless it holds no token at all.
//
// Input: the lump's bytes.

#include "archive/skininforeader.h"
#include "fuzz/fuzzsupport.h"

#include <cstdint>

namespace {

void check(const SkinInfoReader::Reading& reading, int lines, const char* form)
{
    int dropped = 0, badFormats = 0;
    for (const SkinInfoReader::Skin& skin : reading.skins) {
        dropped += skin.dropped;
        FUZZ_REQUIRE(
            skin.line >= 1 && skin.line <= lines,
            QStringLiteral("%1: a skin on line %2 of %3").arg(form).arg(skin.line).arg(lines));
        for (const SkinInfoReader::KeyValue& kv : skin.keys)
            FUZZ_REQUIRE(kv.line >= skin.line && kv.line <= lines && kv.key == kv.key.toLower(),
                         QStringLiteral("%1: key '%2' on line %3").arg(form, kv.key).arg(kv.line));
    }
    for (const LumpProblem& problem : reading.problems) {
        badFormats += problem.effect == LumpProblem::Effect::DropsSkin;
        FUZZ_REQUIRE(problem.line >= 1 && problem.line <= lines && !problem.text.isEmpty(),
                     QStringLiteral("%1: problem '%2' on line %3")
                         .arg(form, problem.text)
                         .arg(problem.line));
    }
    FUZZ_REQUIRE(dropped == badFormats, QStringLiteral("%1: %2 skins dropped for %3 bad formats")
                                            .arg(form)
                                            .arg(dropped)
                                            .arg(badFormats));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzzsupport::silenceQtWarnings(), true);
    (void)quiet;
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    const int lines = text.count('\n') + 1;
    const SkinInfoReader::Reading skinInfo = SkinInfoReader::readSkinInfo(text);
    check(skinInfo, lines, "SKININFO");
    int phantoms = 0;
    for (const SkinInfoReader::Skin& skin : skinInfo.skins)
        phantoms += skin.phantom;
    FUZZ_REQUIRE(phantoms == 0 || (skinInfo.skins.size() == 1 && skinInfo.problems.isEmpty()),
                 QStringLiteral("a nameless skin beside %1 skins").arg(skinInfo.skins.size()));
    const SkinInfoReader::Reading sSkin = SkinInfoReader::readSSkin(text);
    check(sSkin, lines, "S_SKIN");
    FUZZ_REQUIRE(sSkin.skins.size() <= 1,
                 QStringLiteral("S_SKIN read as %1 skins").arg(sSkin.skins.size()));
    return 0;
}
