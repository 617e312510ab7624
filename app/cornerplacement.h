// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPoint;
class QWidget;

// Asks for a top-level window's frame to sit at the screen's top-left corner.
// Call it once, before the window is first shown: the corner then travels
// with the window's first mapping as the place of the frame's top-left
// corner (north-west gravity), so the window manager puts the frame there
// whatever decorations it adds, and without one the window itself lands
// there. A move made after showing would be taken as the place of the client
// area whenever the toolkit does not yet know the frame's size, which leaves
// the title bar off screen.
void placeAtCorner(QWidget* window);

// The same for any place: the frame's top-left corner at `corner`.
void placeFrameAt(QWidget* window, const QPoint& corner);
