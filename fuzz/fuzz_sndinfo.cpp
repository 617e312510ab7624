// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a SNDINFO lump, whatever its text, as the game reads it: at most
// one script error, the last problem, at which the reading stops; every
// line named lies in the text; a player command names its class, gender
// and sound.
//
// Input: the lump's bytes.

#include "archive/sndinforeader.h"
#include "fuzz/fuzzsupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzzsupport::silenceQtWarnings(), true);
    (void)quiet;
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    const int lines = text.count('\n') + 1;
    const SndInfoReader::Reading reading = SndInfoReader::read(text);
    const auto inText = [&](int line) { return line >= 1 && line <= lines; };
    int errors = 0;
    for (int i = 0; i < reading.problems.size(); ++i) {
        const LumpProblem& problem = reading.problems.at(i);
        if (problem.effect == LumpProblem::Effect::ScriptError) {
            ++errors;
            FUZZ_REQUIRE(i == reading.problems.size() - 1,
                         QStringLiteral("the reading went on after '%1'").arg(problem.text));
        }
        FUZZ_REQUIRE(inText(problem.line) && !problem.text.isEmpty(),
                     QStringLiteral("problem '%1' on line %2").arg(problem.text).arg(problem.line));
    }
    FUZZ_REQUIRE(errors <= 1, QStringLiteral("%1 script errors").arg(errors));
    FUZZ_REQUIRE(reading.stopped() == (errors == 1), QStringLiteral("stopped() disagrees"));
    for (const auto& d : reading.definitions)
        FUZZ_REQUIRE(inText(d.line) && !d.name.startsWith(QLatin1Char('*')),
                     QStringLiteral("sound '%1' on line %2").arg(d.name).arg(d.line));
    for (const auto& p : reading.playerSounds)
        FUZZ_REQUIRE(inText(p.line) && !p.command.isEmpty(),
                     QStringLiteral("player sound '%1' on line %2").arg(p.sound).arg(p.line));
    for (const auto& s : reading.settings)
        FUZZ_REQUIRE(inText(s.line) && s.text.startsWith(QLatin1Char('$')),
                     QStringLiteral("setting '%1' on line %2").arg(s.text).arg(s.line));
    return 0;
}
