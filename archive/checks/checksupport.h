// SPDX-License-Identifier: GPL-3.0-or-later
// The small pieces the rule groups share: building a finding, quoting the
// game's messages, the characters of a sprite lump name, and the values the
// game keeps of a skin's keys.
#pragma once

#include "archive/checks/checkcontext.h"
#include "archive/finding.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace checksupport {

using Severity = Finding::Severity;

constexpr int frameCount = 29;  // 'A' to ']'
extern const QByteArray byteOrderMark;

void add(QList<Finding>* out, const QString& entry, Severity severity, int rule,
         const QString& problem, const QString& consequence);
// The same about the skin `s`.
void add(QList<Finding>* out, const CheckContext::SkinSource& s, const QString& entry,
         Severity severity, int rule, const QString& problem, const QString& consequence);
// Marks the findings from `from` on, those not about a skin yet, as about
// the skin `s`.
void aboutSkin(QList<Finding>* out, int from, const CheckContext::SkinSource& s);
// The game's own words, between double quotes.
QString quotedMessage(const QString& message);
// "Script error, "ARCHIVE:path" line N:" and the reason, as the game stops
// with it.
QString scriptError(const CheckContext& c, const GameLumps::Lump& lump, const LumpProblem& p);
// The entry that defines the skin.
QString skinEntry(const CheckContext& c, const CheckContext::SkinSource& s);
// "Line N: ", where a finding's problem names the line it stands on.
QString lineAt(int line);

// The namespaces whose lumps the game tries as pictures.
bool isPictureSpace(const QString& space);

QString frameLetter(int frame);
// The frame a frame character stands for, 0 for 'A'; -1 when none.
int frameOf(QChar c);
// What the rotation character of a sprite lump name stands for; 17 when
// nothing (the game's own "bad" value).
int rotationOf(QChar c);

// The values the game keeps of a skin's keys.
QString spriteOf(const SkinInfoReader::Skin& skin);
// "" when the crouching sprite is the sprite itself.
QString crouchSpriteOf(const SkinInfoReader::Skin& skin);
QString nameOf(const SkinInfoReader::Skin& skin);
// The game reads the scale with atof(): as much of a number as the text
// starts with, 0 when none. False when text follows the number.
bool parseScale(const QString& text, double* scale);
// The scale the game draws the skin at, clamped as it does.
double skinScale(const SkinInfoReader::Skin& skin);

}  // namespace checksupport
