// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a TEXTURES lump, whatever its text, as the game reads it: at most
// one problem, the script error at which the game stops; definitions and
// remaps in the order of their lines, each within the text.
//
// Input: the lump's bytes.

#include "archive/texturesreader.h"
#include "fuzz/fuzzsupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzzsupport::silenceQtWarnings(), true);
    (void)quiet;
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    const int lines = text.count('\n') + 1;
    const TexturesReader::Reading reading = TexturesReader::read(text);
    FUZZ_REQUIRE(reading.problems.size() <= 1,
                 QStringLiteral("%1 problems").arg(reading.problems.size()));
    for (const LumpProblem& problem : reading.problems)
        FUZZ_REQUIRE(problem.effect == LumpProblem::Effect::ScriptError && problem.line >= 1
                         && problem.line <= lines,
                     QStringLiteral("problem '%1' on line %2").arg(problem.text).arg(problem.line));
    int last = 0;
    for (const TexturesReader::Definition& d : reading.definitions) {
        FUZZ_REQUIRE(
            d.line >= last && d.line <= lines,
            QStringLiteral("'%1' on line %2 after line %3").arg(d.name).arg(d.line).arg(last));
        last = d.line;
        for (const TexturesReader::Patch& p : d.patches)
            FUZZ_REQUIRE(p.line >= d.line && p.line <= lines,
                         QStringLiteral("patch '%1' on line %2").arg(p.name).arg(p.line));
    }
    last = 0;
    for (const TexturesReader::Remap& r : reading.remaps) {
        FUZZ_REQUIRE(r.line >= last && r.line <= lines,
                     QStringLiteral("remap of '%1' on line %2").arg(r.oldName).arg(r.line));
        last = r.line;
    }
    return 0;
}
