// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction behind "Align to Anchors". Columns are measured in each
// picture's opaque box, so that empty margins an artist left around a
// sprite move nothing; results go back to the picture's own coordinates.
#include "editor/offsetalign.h"

#include "editor/distancetransform.h"
#include "editor/offsetedits.h"
#include "skin/offsetrule.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

using Estimate = OffsetAlign::Estimate;

// What the rule needs of one picture.
struct Measure {
    QImage image;  // ARGB32, so that pixels read the same whatever the file held
    QRect box;     // opaque box; empty: nothing opaque
    OffsetAlign::Columns columns;
};

double columnOf(const OffsetAlign::Columns& c, Estimate e)
{
    switch (e) {
    case Estimate::Box: return c.box;
    case Estimate::Mass: return c.mass;
    default: return c.core;
    }
}

double medianOf(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
}

// With an even count, the mean of the two middle values, truncated toward
// zero, as whole pixels need.
int intMedianOf(QVector<int> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// An anchor's offsets in its opaque box's coordinates.
int boxLeft(const AlignPicture& p, const Measure& m)
{
    return p.offset.x - m.box.x();
}
int boxTop(const AlignPicture& p, const Measure& m)
{
    return p.offset.y - m.box.y();
}
// How many of the anchor's rows lie at or below the floor: h - top. Below
// zero, the sprite floats above the floor.
int reach(const AlignPicture& p, const Measure& m)
{
    return m.box.height() - boxTop(p, m);
}

struct Fit {
    Estimate estimate = Estimate::Core;
    double bias = 0;
    int score = 0;
    double meanMiss = 0;
};

Fit fitOf(Estimate e, const QVector<int>& anchors, const QVector<AlignPicture>& pictures,
          const QVector<Measure>& measures, bool withBias)
{
    QVector<double> residuals;
    for (int i : anchors)
        residuals << boxLeft(pictures.at(i), measures.at(i)) - columnOf(measures.at(i).columns, e);
    Fit fit;
    fit.estimate = e;
    fit.bias = withBias && !residuals.isEmpty() ? medianOf(residuals) : 0.0;
    double miss = 0;
    for (double r : residuals) {
        const double off = std::abs(r - fit.bias);
        fit.score += off <= 1.0 ? 1 : 0;
        miss += off;
    }
    fit.meanMiss = residuals.isEmpty() ? 0.0 : miss / residuals.size();
    return fit;
}

// The runs of opaque pixels of each row, as [begin, end) columns.
using Runs = QVector<QVector<QPair<int, int>>>;

Runs runsOf(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    Runs runs(height);
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width;) {
            while (x < width && !OffsetAlign::isOpaque(row[x]))
                ++x;
            const int begin = x;
            while (x < width && OffsetAlign::isOpaque(row[x]))
                ++x;
            if (x > begin)
                runs[y].append({begin, x});
        }
    }
    return runs;
}

// The left offset, near `guess`, at which the sprite shares the most opaque
// pixels with the anchor when both stand on the same spot with the sprite's
// top offset `top`. None when they share none at any shift.
//
// Sprite column x meets anchor column x + shift, and the sprite's left
// offset is then anchor.x - shift. Two runs [a, b) and [c, d) share
// ramp(s - (c - b)) - ramp(s - (c - a)) - ramp(s - (d - b)) + ramp(s - (d -
// a)) pixels at shift s, ramp(t) = max(0, t): the kinks go into one array
// summed twice, which counts every shift at once in time proportional to
// the pairs of runs rather than to the pixels times the shifts.
std::optional<int> registered(const QImage& sprite, int top, const AlignPicture& anchor,
                              const QImage& anchorImage, int guess)
{
    const Runs s = runsOf(sprite);
    const Runs a = runsOf(anchorImage);
    const int lowest = -sprite.width();
    const int count = sprite.width() + anchorImage.width() + 2;
    QVector<qint64> kinks(count + 1, 0);
    for (int y = 0; y < s.size(); ++y) {
        const int ay = y - top + anchor.offset.y;
        if (ay < 0 || ay >= a.size())
            continue;
        for (const auto& sr : s.at(y)) {
            for (const auto& ar : a.at(ay)) {
                kinks[ar.first - sr.second - lowest] += 1;
                kinks[ar.first - sr.first - lowest] -= 1;
                kinks[ar.second - sr.second - lowest] -= 1;
                kinks[ar.second - sr.first - lowest] += 1;
            }
        }
    }
    qint64 slope = 0, shared = 0, best = 0;
    std::optional<int> bestLeft;
    for (int i = 0; i < count; ++i) {
        // shared is the count at shift lowest + i.
        const int left = anchor.offset.x - (lowest + i);
        if (shared > best
            || (shared == best && bestLeft
                && std::abs(left - guess) < std::abs(*bestLeft - guess))) {
            best = shared;
            bestLeft = left;
        }
        slope += kinks.at(i);
        shared += slope;
    }
    return bestLeft;
}

// The anchor of a rotation that a registration lays a sprite over: the one
// nearest in the animation, the earlier on a tie.
int anchorFor(const AlignPicture& sprite, const QVector<int>& anchors,
              const QVector<AlignPicture>& pictures)
{
    int chosen = -1;
    for (int i : anchors) {
        const AlignPicture& a = pictures.at(i);
        if (a.rotation != sprite.rotation)
            continue;
        if (chosen < 0
            || std::abs(a.frame.unicode() - sprite.frame.unicode())
                   < std::abs(pictures.at(chosen).frame.unicode() - sprite.frame.unicode()))
            chosen = i;
    }
    return chosen;
}

// Where the floor lies for a group of anchors: the median reach, and the
// median top for sprites that hang from above.
struct Floor {
    int reach = 3;
    int hangingTop = 0;
    bool hangs() const { return reach < -8; }
};

Floor floorOf(const QVector<int>& anchors, const QVector<AlignPicture>& pictures,
              const QVector<Measure>& measures)
{
    Floor floor;
    if (anchors.isEmpty())
        return floor;
    QVector<int> reaches, tops;
    for (int i : anchors) {
        reaches << reach(pictures.at(i), measures.at(i));
        tops << boxTop(pictures.at(i), measures.at(i));
    }
    floor.reach = intMedianOf(reaches);
    floor.hangingTop = intMedianOf(tops);
    return floor;
}

int topOf(const Floor& floor, const QRect& box)
{
    return (floor.hangs() ? floor.hangingTop : box.height() - floor.reach) + box.y();
}

}  // namespace

QRect OffsetAlign::opaqueBox(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    const int height = argb.height();
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (!isOpaque(row[x]))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

OffsetAlign::Columns OffsetAlign::columnsOf(const QImage& image, const QRect& box)
{
    Columns columns;
    if (box.isEmpty())
        return columns;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = box.width();
    const int h = box.height();
    QVector<quint8> mask(w * h, 0);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(box.y() + y));
        for (int x = 0; x < w; ++x)
            mask[y * w + x] = isOpaque(row[box.x() + x]) ? 1 : 0;
    }
    const QVector<qint64> squared = distancetransform::squared(mask, w, h);
    // D squared is D², the weight itself: no square root is taken.
    double weighted = 0, weight = 0, columnSum = 0;
    qint64 count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!mask.at(y * w + x))
                continue;
            const double d2 = double(squared.at(y * w + x));
            weighted += x * d2;
            weight += d2;
            columnSum += x;
            ++count;
        }
    }
    columns.core = weight > 0 ? weighted / weight : w / 2.0;
    columns.box = w / 2.0;
    columns.mass = count ? columnSum / count : w / 2.0;
    return columns;
}

QVector<OffsetAlign::Result> OffsetAlign::align(const QVector<AlignPicture>& pictures)
{
    const int n = pictures.size();
    QVector<Measure> measures(n);
    QVector<int> anchors, moving, still;  // usable anchors: all, rotations 1..8, rotation 0
    for (int i = 0; i < n; ++i) {
        const AlignPicture& p = pictures.at(i);
        Measure& m = measures[i];
        m.image = p.image.convertToFormat(QImage::Format_ARGB32);
        m.box = opaqueBox(m.image);
        // Anchors are measured too: their residuals choose the estimate.
        if (m.box.isEmpty())
            continue;
        m.columns = columnsOf(m.image, m.box);
        if (p.anchor) {
            anchors << i;
            (p.rotation == 0 ? still : moving) << i;
        }
    }

    QVector<Result> results(n);
    if (anchors.isEmpty()) {
        for (int i = 0; i < n; ++i) {
            const AlignPicture& p = pictures.at(i);
            results[i] =
                p.anchor ? Result{p.offset, Estimate::Anchor}
                         : Result{offsetrule::bottomCentre(p.image.size()), Estimate::BottomCentre};
        }
        return results;
    }

    // The column rule of rotations 1..8: the estimate that most anchors
    // agree with once each estimate's own constant bias is taken off.
    Fit winner = fitOf(Estimate::Core, moving, pictures, measures, false);
    if (moving.size() >= 2) {
        winner = fitOf(Estimate::Core, moving, pictures, measures, true);
        for (Estimate e : {Estimate::Box, Estimate::Mass}) {
            const Fit fit = fitOf(e, moving, pictures, measures, true);
            if (fit.score > winner.score
                || (fit.score == winner.score && fit.meanMiss < winner.meanMiss))
                winner = fit;
        }
    }
    const bool register_ = !moving.isEmpty() && 2 * winner.score < moving.size();
    const Fit stillFit = fitOf(Estimate::Box, still, pictures, measures, still.size() >= 2);

    const Floor movingFloor = floorOf(moving.isEmpty() ? anchors : moving, pictures, measures);
    const Floor stillFloor = still.isEmpty() ? movingFloor : floorOf(still, pictures, measures);

    for (int i = 0; i < n; ++i) {
        const AlignPicture& p = pictures.at(i);
        const Measure& m = measures.at(i);
        if (p.anchor) {
            results[i] = {p.offset, Estimate::Anchor};
            continue;
        }
        if (m.box.isEmpty()) {
            results[i] = {offsetrule::bottomCentre(p.image.size()), Estimate::BottomCentre};
            continue;
        }
        const Fit& fit = p.rotation == 0 ? stillFit : winner;
        const int top = topOf(p.rotation == 0 ? stillFloor : movingFloor, m.box);
        const int left =
            int(std::floor(columnOf(m.columns, fit.estimate) + fit.bias + 0.5)) + m.box.x();
        Result result{{left, top}, fit.estimate};
        if (p.rotation != 0 && register_) {
            const int a = anchorFor(p, moving, pictures);
            if (a >= 0) {
                const std::optional<int> shifted =
                    registered(m.image, top, pictures.at(a), measures.at(a).image, left);
                if (shifted)
                    result = {{*shifted, top}, Estimate::Registration};
            }
        }
        // Anchors near the limit predict offsets past it; the nearest the
        // project file and the game accept is where the sprite goes.
        result.offset = OffsetEdits::bounded(result.offset);
        results[i] = result;
    }
    return results;
}

QString OffsetAlign::nameOf(Estimate estimate)
{
    switch (estimate) {
    case Estimate::Anchor: return QStringLiteral("anchor");
    case Estimate::Core: return QStringLiteral("core");
    case Estimate::Box: return QStringLiteral("box");
    case Estimate::Mass: return QStringLiteral("mass");
    case Estimate::Registration: return QStringLiteral("registration");
    case Estimate::BottomCentre: return QStringLiteral("bottom-centre");
    }
    return QString();
}
