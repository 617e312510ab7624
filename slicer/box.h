// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A found sprite's bounding box on a spritesheet; all four bounds inclusive.
struct Box {
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;

    bool contains(int x, int y) const { return minX <= x && x <= maxX && minY <= y && y <= maxY; }
    bool operator==(const Box& o) const
    {
        return minX == o.minX && maxX == o.maxX && minY == o.minY && maxY == o.maxY;
    }
};
