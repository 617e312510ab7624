// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;

// A label that shows names the user chose (files, folders) exactly as they
// are: plain text, so that a file called "<b>boom.wav" is never read as
// markup.
QLabel* newFileNameLabel(const QString& text);
