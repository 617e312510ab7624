// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history's rule over plain project descriptions.
#include "editor/steprecorder.h"

#include <utility>

namespace {

// A caption as the menu shows it after "Undo ": no mnemonic, no colon, no
// ellipsis, no required-field star.
QString plainText(QString text)
{
    // Strips every '&', so "&Open" reads "Open"; the trim here lets trailing marks be found after
    // spaces.
    text.remove('&');
    text = text.trimmed();
    // Chops any run of trailing colons, ellipsis characters and dots, so "Save As..." and "Name:"
    // lose all of them.
    while (text.endsWith(':') || text.endsWith(QChar(0x2026)) || text.endsWith('.'))
        text.chop(1);
    if (text.startsWith('*'))
        text.remove(0, 1);
    return text.trimmed();
}

}  // namespace

StepRecorder::Cause StepRecorder::typing(const QString& fieldLabel) const
{
    const QString name = plainText(fieldLabel);
    // burst_ in the key makes typing after endBurst() or reset() start a new step even in the same
    // field.
    return {QStringLiteral("Typing in %1").arg(name),
            QStringLiteral("typing:%1:%2").arg(name).arg(burst_)};
}

StepRecorder::Cause StepRecorder::nudge(const QString& slot)
{
    // No burst counter: nudges of one slot keep joining as long as each follows the last step
    // directly.
    return {QStringLiteral("Nudge Offsets"), QStringLiteral("nudge:") + slot};
}

StepRecorder::Cause StepRecorder::offsetField(const QString& axis, const QString& slot) const
{
    return {QStringLiteral("Offset %1").arg(axis),
            QStringLiteral("offset:%1:%2:%3").arg(axis, slot).arg(burst_)};
}

StepRecorder::Cause StepRecorder::command(const QString& text)
{
    // An empty merge key means merges() never joins this step to another.
    return {plainText(text), QString()};
}

void StepRecorder::reset(const SkinInput& shown)
{
    shown_ = shown;
    noted_.reset();
    ++burst_;
}

void StepRecorder::note(const Cause& cause)
{
    // Inside a bracketed command its own name wins over its moves'.
    if (held_ == 0 || !noted_)
        noted_ = cause;
}

std::optional<StepRecorder::Step> StepRecorder::record(const SkinInput& now)
{
    // noted_ survives while held, so the record at release uses the bracketing command's name.
    if (held_ > 0)
        return std::nullopt;
    // Cleared before the comparison, so an unchanged project still uses up the cause.
    const std::optional<Cause> cause = std::exchange(noted_, std::nullopt);
    if (now == shown_)
        return std::nullopt;
    Step step{cause.value_or(Cause{QStringLiteral("Change"), QString()}), shown_, now};
    shown_ = now;
    return step;
}

bool StepRecorder::merges(const Step& last, const Step& next)
{
    return !last.cause.mergeKey.isEmpty() && last.cause.mergeKey == next.cause.mergeKey
           && last.after == next.before;
}

std::optional<StepRecorder::Step> StepRecorder::merged(const Step& last, const Step& next)
{
    // A nudge +1 then -1 ends where it began, so the joined step is empty.
    if (last.before == next.after)
        return std::nullopt;
    return Step{last.cause, last.before, next.after};
}
