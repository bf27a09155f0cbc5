/*
 * Turns true-colour pictures into palette indices in two separate steps. buildPalette counts the
 * opaque colours into bins, cuts the bins into boxes, makes table entries of the box means and
 * refines them, while fixed entries and pins keep their values. reduce then walks one picture and
 * writes an index per pixel, carrying the colour error to neighbouring pixels. Both steps use the
 * same channel weights, so the table is fitted to the measure that later picks from it.
 */
#include "quantize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <unordered_map>

namespace picgen {

namespace {

constexpr int kWr = 3, kWg = 4, kWb = 2;

int red(uint32_t c) { return int((c >> 16) & 0xFF); }
int green(uint32_t c) { return int((c >> 8) & 0xFF); }
int blue(uint32_t c) { return int(c & 0xFF); }

// Squared difference with weighted channels: a gap of 10 costs 300 in red, 400 in green and 200 in
// blue. The searches need only the order of the results, so no root is taken. buildPalette
// multiplies the result by pixel counts, which needs the 64-bit type.
int64_t distance(int r, int g, int b, uint32_t c) {
    int dr = r - red(c), dg = g - green(c), db = b - blue(c);
    return int64_t(kWr) * dr * dr + int64_t(kWg) * dg * dg + int64_t(kWb) * db * db;
}

// One distinct colour and the number of opaque pixels that have it, summed over the pictures.
struct Bin {
    uint32_t rgb;
    uint64_t count;
};

// Half-open. The boxes cover the bins without overlap, so sorting inside one box leaves the others
// intact.
struct Box {
    size_t begin, end;  // range in the bins vector
};

// Tells how badly a single colour would serve the whole box and, if axisOut is given, which
// channel contributes most. Ties go to the earlier channel; a box of one colour gives 0 and axis
// 0.
uint64_t boxError(const std::vector<Bin>& bins, const Box& box, int* axisOut) {
    // weighted sum of squares per axis, integer
    uint64_t n = 0;
    int64_t sum[3] = {0, 0, 0};
    uint64_t sq[3] = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; ++i) {
        const Bin& b = bins[i];
        int c[3] = {red(b.rgb), green(b.rgb), blue(b.rgb)};
        n += b.count;
        for (int k = 0; k < 3; ++k) {
            sum[k] += int64_t(c[k]) * int64_t(b.count);
            sq[k] += uint64_t(c[k]) * uint64_t(c[k]) * b.count;
        }
    }
    const int weights[3] = {kWr, kWg, kWb};
    uint64_t total = 0, best = 0;
    int axis = 0;
    // Red 10 once and red 20 three times give n = 4, sum = 70 and sq = 1300, so var = 1300 - 4900
    // / 4 = 75, weighted to 225. The squared sum can outgrow 64 bits, hence the 128-bit step. The
    // division rounds down, so var cannot drop below zero and wrap.
    for (int k = 0; k < 3; ++k) {
        // n * variance = sq - sum^2 / n
        uint64_t var = sq[k] - uint64_t((__int128)sum[k] * sum[k] / (__int128)std::max<uint64_t>(n, 1));
        uint64_t weighted = var * uint64_t(weights[k]);
        total += weighted;
        if (weighted > best) {
            best = weighted;
            axis = k;
        }
    }
    if (axisOut) *axisOut = axis;
    return total;
}

uint32_t boxMean(const std::vector<Bin>& bins, const Box& box) {
    uint64_t n = 0, s[3] = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; ++i) {
        n += bins[i].count;
        s[0] += uint64_t(red(bins[i].rgb)) * bins[i].count;
        s[1] += uint64_t(green(bins[i].rgb)) * bins[i].count;
        s[2] += uint64_t(blue(bins[i].rgb)) * bins[i].count;
    }
    // Adding n / 2 rounds to the nearest value: a sum of 7 over 2 pixels gives 4, not 3.
    auto avg = [&](uint64_t v) { return uint32_t((v + n / 2) / n); };
    return avg(s[0]) << 16 | avg(s[1]) << 8 | avg(s[2]);
}

int channelOf(uint32_t c, int axis) { return axis == 0 ? red(c) : axis == 1 ? green(c) : blue(c); }

}  // namespace

// The strict comparison lets the lowest index win among equally near entries. An empty palette
// gives 0.
int nearestIndex(const std::vector<uint32_t>& palette, int r, int g, int b) {
    int best = 0;
    int64_t bestD = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < palette.size(); ++i) {
        int64_t d = distance(r, g, b, palette[i]);
        if (d < bestD) {
            bestD = d;
            best = int(i);
        }
    }
    return best;
}

std::vector<uint32_t> buildPalette(const std::vector<const Flat*>& pictures, const std::vector<uint32_t>& fixed,
                                   const std::vector<bool>& isFixed, const std::vector<uint32_t>& pins) {
    std::unordered_map<uint32_t, uint64_t> histogram;
    for (const Flat* p : pictures)
        for (size_t i = 0; i < p->rgb.size(); ++i)
            if (p->opaque[i]) ++histogram[p->rgb[i]];
    std::vector<Bin> bins;
    bins.reserve(histogram.size());
    for (const auto& [rgb, count] : histogram) bins.push_back({rgb, count});
    // The hash map has no specified iteration order. Its colours are unique, so this sort leaves
    // just one possible order, and later cuts and ties come out the same on every run.
    std::sort(bins.begin(), bins.end(), [](const Bin& a, const Bin& b) { return a.rgb < b.rgb; });

    std::vector<int> freeSlots;
    for (int i = 0; i < 256; ++i)
        if (!isFixed[i]) freeSlots.push_back(i);
    const size_t fitted = freeSlots.size() - pins.size();

    // median cut
    std::vector<Box> boxes{{0, bins.size()}};
    // Each round splits the box with the greatest error. Boxes of one colour are passed over; once
    // only those remain, worst stays 0 and the loop ends with fewer boxes than slots.
    while (boxes.size() < fitted) {
        size_t pick = 0;
        uint64_t worst = 0;
        int axis = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].end - boxes[i].begin < 2) continue;
            int a = 0;
            uint64_t e = boxError(bins, boxes[i], &a);
            if (e > worst) {
                worst = e;
                pick = i;
                axis = a;
            }
        }
        if (worst == 0) break;
        Box box = boxes[pick];
        std::stable_sort(bins.begin() + long(box.begin), bins.begin() + long(box.end), [axis](const Bin& a, const Bin& b) {
            return channelOf(a.rgb, axis) < channelOf(b.rgb, axis);
        });
        uint64_t total = 0;
        for (size_t i = box.begin; i < box.end; ++i) total += bins[i].count;
        uint64_t acc = 0;
        size_t split = box.begin + 1;
        // Cuts where the running count reaches half the pixels. Counts 5, 1, 1, 1 split after the
        // first bin, since 5 * 2 >= 8; counts 1, 1, 1, 5 run to the end of the loop and split
        // before the last bin. Stopping one short of box.end keeps both halves non-empty.
        for (size_t i = box.begin; i < box.end - 1; ++i) {
            acc += bins[i].count;
            split = i + 1;
            if (acc * 2 >= total) break;
        }
        boxes[pick] = {box.begin, split};
        boxes.push_back({split, box.end});
    }

    std::vector<uint32_t> palette(256, 0);
    std::vector<bool> movable(256, false);
    for (int i = 0; i < 256; ++i)
        if (isFixed[i]) palette[i] = fixed[i];
    // Free slots fill in rising order: pins, box means, then black. Only the means are marked
    // movable, so refinement and the final sort leave the other entries in place.
    size_t slot = 0;
    for (uint32_t pin : pins) palette[freeSlots[slot++]] = pin;
    std::vector<uint32_t> means;
    for (const Box& b : boxes) means.push_back(boxMean(bins, b));
    for (uint32_t m : means) {
        movable[freeSlots[slot]] = true;
        palette[freeSlots[slot++]] = m;
    }
    while (slot < freeSlots.size()) palette[freeSlots[slot++]] = 0;  // fewer colours than slots

    // k-means refinement of the movable entries
    // Fixed entries first, so that they win ties and no fitted entry duplicates them.
    std::vector<int> order;
    for (int k = 0; k < 256; ++k)
        if (!movable[k]) order.push_back(k);
    for (int k = 0; k < 256; ++k)
        if (movable[k]) order.push_back(k);
    std::vector<int> owner(bins.size());
    // Each pass gives every bin to its nearest entry, then moves the movable entries to the mean
    // of their bins. Entries that cannot move still compete for bins, so fitted ones are not spent
    // on colours already served.
    for (int iteration = 0; iteration < 10; ++iteration) {
        std::vector<std::array<uint64_t, 4>> sums(256, {0, 0, 0, 0});
        std::vector<int64_t> errors(bins.size());
        for (size_t i = 0; i < bins.size(); ++i) {
            int r = red(bins[i].rgb), g = green(bins[i].rgb), b = blue(bins[i].rgb);
            int best = 0;
            int64_t bestD = std::numeric_limits<int64_t>::max();
            for (int k : order) {
                int64_t d = distance(r, g, b, palette[k]);
                if (d < bestD) {
                    bestD = d;
                    best = k;
                }
            }
            owner[i] = best;
            // Weighted by pixel count, so a small miss on a common colour can outrank a large miss
            // on a rare one.
            errors[i] = bestD * int64_t(bins[i].count);
            auto& s = sums[best];
            s[0] += uint64_t(r) * bins[i].count;
            s[1] += uint64_t(g) * bins[i].count;
            s[2] += uint64_t(b) * bins[i].count;
            s[3] += bins[i].count;
        }
        for (int k = 0; k < 256; ++k) {
            if (!movable[k]) continue;
            const auto& s = sums[k];
            if (s[3] == 0) {
                // an unused entry takes the worst-served colour
                size_t worst = 0;
                for (size_t i = 1; i < bins.size(); ++i)
                    if (errors[i] > errors[worst]) worst = i;
                palette[k] = bins[worst].rgb;
                // Sends the next unused entry of this pass to another colour, as long as some
                // other error is above zero. The bin itself joins its new entry only in the next
                // pass.
                errors[worst] = 0;
                continue;
            }
            auto avg = [&](uint64_t v) { return uint32_t((v + s[3] / 2) / s[3]); };
            palette[k] = avg(s[0]) << 16 | avg(s[1]) << 8 | avg(s[2]);
        }
    }

    // order the fitted entries by brightness, so the table reads well
    std::vector<uint32_t> fittedColours;
    for (int k = 0; k < 256; ++k)
        if (movable[k]) fittedColours.push_back(palette[k]);
    // Full red scores 510, full green 1275 and full blue 255. Equal scores fall back to the colour
    // value, which keeps the order repeatable.
    std::stable_sort(fittedColours.begin(), fittedColours.end(), [](uint32_t a, uint32_t b) {
        int la = 2 * red(a) + 5 * green(a) + blue(a), lb = 2 * red(b) + 5 * green(b) + blue(b);
        return la != lb ? la < lb : a < b;
    });
    size_t f = 0;
    for (int k = 0; k < 256; ++k)
        if (movable[k]) palette[k] = fittedColours[f++];
    return palette;
}

// The palette may have at most 256 entries, because indices are stored in a byte. rgb, opaque and
// plain are read at the same offset, so each needs width * height elements, row by row.
std::vector<uint8_t> reduce(const Flat& p, const std::vector<uint32_t>& palette, double strength,
                            uint8_t transparentIndex) {
    const int w = p.width, h = p.height;
    std::vector<uint8_t> out(size_t(w) * h, transparentIndex);
    std::vector<float> err(size_t(w + 2) * 2 * 3, 0.0f);  // two rows with a margin pixel each side
    std::map<uint32_t, int> exact;
    // emplace keeps the first index of a repeated colour, the same one nearestIndex would return.
    for (size_t i = 0; i < palette.size(); ++i) exact.emplace(palette[i], int(i));
    // Row parity picks one of the two rows, and x + 1 steps over the left margin. With w = 10,
    // e(3, 0, 1) is element (12 + 1) * 3 + 1 = 40.
    auto e = [&](int row, int x, int c) -> float& { return err[(size_t(row & 1) * (w + 2) + size_t(x + 1)) * 3 + c]; };
    for (int y = 0; y < h; ++y) {
        bool ltr = (y & 1) == 0;
        // Row y + 1 reuses the storage of row y - 1, whose errors are spent, so it is emptied
        // before row y spreads into it.
        for (int x = 0; x < w + 2; ++x)
            for (int c = 0; c < 3; ++c) err[(size_t((y + 1) & 1) * (w + 2) + size_t(x)) * 3 + c] = 0;
        for (int i = 0; i < w; ++i) {
            int x = ltr ? i : w - 1 - i;
            size_t at = size_t(y) * w + x;
            if (!p.opaque[at]) continue;
            uint32_t c = p.rgb[at];
            auto hit = exact.find(c);
            // These pixels ignore error gathered for them and pass none on, so equal colours in a
            // plain area get the same index.
            if (p.plain[at] || hit != exact.end() || strength == 0) {
                out[at] = uint8_t(hit != exact.end() ? hit->second : nearestIndex(palette, red(c), green(c), blue(c)));
                continue;
            }
            float want[3];
            int v[3];
            for (int k = 0; k < 3; ++k) {
                int base = k == 0 ? red(c) : k == 1 ? green(c) : blue(c);
                want[k] = float(base) + e(y, x, k);
                v[k] = std::clamp(int(std::lround(want[k])), 0, 255);
            }
            int idx = nearestIndex(palette, v[0], v[1], v[2]);
            out[at] = uint8_t(idx);
            uint32_t got = palette[idx];
            // Error from the representable colour only, so that overshoot at hard edges does not
            // smear coloured fringes along them.
            float q[3] = {float(v[0] - red(got)), float(v[1] - green(got)), float(v[2] - blue(got))};
            // Mirrors the pattern with the row direction, so that the 7/16 share lands on the
            // pixel visited next.
            int dir = ltr ? 1 : -1;
            for (int k = 0; k < 3; ++k) {
                float d = q[k] * float(strength);
                // A share that would land outside the picture, or on a transparent or plain pixel,
                // is dropped and not handed to the other neighbours.
                auto spread = [&](int row, int xx, float weight) {
                    if (xx < 0 || xx >= w || row >= h) return;
                    size_t t = size_t(row) * w + xx;
                    if (!p.opaque[t] || p.plain[t]) return;
                    e(row, xx, k) += d * weight;
                };
                spread(y, x + dir, 7.0f / 16);
                spread(y + 1, x - dir, 3.0f / 16);
                spread(y + 1, x, 5.0f / 16);
                spread(y + 1, x + dir, 1.0f / 16);
            }
        }
    }
    return out;
}

}  // namespace picgen
