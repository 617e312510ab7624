// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/boxnavigation.h"

#include <algorithm>
#include <cstdlib>

namespace boxnavigation {

namespace {

// Rows of box indices, top to bottom, each sorted left to right.
QList<QList<int>> rows(const QList<Box>& boxes)
{
    QList<int> byTop;
    for (int i = 0; i < boxes.size(); ++i)
        byTop.append(i);
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) {
        return boxes[a].minY != boxes[b].minY ? boxes[a].minY < boxes[b].minY
                                              : boxes[a].minX < boxes[b].minX;
    });
    QList<QList<int>> result;
    int rowBottom = 0;
    for (int i : byTop) {
        if (result.isEmpty() || boxes[i].minY > rowBottom) {
            result.append(QList<int>());
            rowBottom = boxes[i].maxY;
        }
        result.last().append(i);
    }
    for (QList<int>& row : result)
        std::stable_sort(row.begin(), row.end(),
                         [&](int a, int b) { return boxes[a].minX < boxes[b].minX; });
    return result;
}

// Twice the middle, to stay in whole numbers.
int middleX2(const Box& box)
{
    return box.minX + box.maxX;
}

}  // namespace

QList<int> readingOrder(const QList<Box>& boxes)
{
    QList<int> order;
    for (const QList<int>& row : rows(boxes))
        order += row;
    return order;
}

int moved(const QList<Box>& boxes, int current, Move move)
{
    if (boxes.isEmpty())
        return -1;
    const QList<QList<int>> allRows = rows(boxes);
    if (current < 0 || current >= boxes.size())
        return allRows.first().first();
    if (move == Move::Next || move == Move::Previous) {
        const QList<int> order = readingOrder(boxes);
        const int at = order.indexOf(current);
        const int to =
            move == Move::Next ? std::min(at + 1, int(order.size()) - 1) : std::max(at - 1, 0);
        return order[to];
    }
    int row = 0;
    while (!allRows[row].contains(current))
        ++row;
    const int target = move == Move::RowBelow ? row + 1 : row - 1;
    if (target < 0 || target >= allRows.size())
        return current;
    const int middle = middleX2(boxes[current]);
    const QList<int>& candidates = allRows[target];
    return *std::min_element(candidates.begin(), candidates.end(), [&](int a, int b) {
        return std::abs(middleX2(boxes[a]) - middle) < std::abs(middleX2(boxes[b]) - middle);
    });
}

QPoint pressPoint(const Box& box, int step)
{
    // The selector maps a point p to 4p / step rounded down. The least p
    // reaching the middle maps to it exactly when zoomed in; zoomed out, it
    // may map past the middle, and past a small box, where the point before
    // it is the one on the box.
    const auto toward = [step](int middle, int last) {
        const int p = int((qint64(middle) * step + 3) / 4);
        return int(qint64(4) * p / step) <= last ? p : p - 1;
    };
    return QPoint(toward((box.minX + box.maxX) / 2, box.maxX),
                  toward((box.minY + box.maxY) / 2, box.maxY));
}

}  // namespace boxnavigation
