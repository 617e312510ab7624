// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;

// The program's dark look: the Fusion style with a dark palette whose
// selection is purple with black text; tool tips are black on white.
void applyTheme(QApplication& app);
