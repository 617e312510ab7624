// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class MainWindow;

// The smallest form that passes every check of "Process Skin" (a display
// name, a sprite name, frames A and B in one rotation), and the press that
// runs it, for the tests that drive the button.
namespace processskinform {

void fillValid(MainWindow& w);
void press(MainWindow& w);

}  // namespace processskinform
