// Where a window of the real screen shows pixels of ours: an area of it, and the size of that
// area in our pixels. Each of ours covers a block of the window's, nearest neighbour, so that small
// text stays crisp.
#pragma once

#include <algorithm>
#include <vector>

namespace platform {

inline int floorDiv(long a, long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// Screen pixels per pixel of ours: as asked, else the most that keep 720 rows or more.
inline int pickScale(int asked, int height) {
    if (asked) return std::clamp(asked, 1, std::max(height, 1));
    int s = 4;
    while (s > 1 && height / s < 720) --s;
    return s;
}

struct Viewport {
    int x = 0, y = 0, w = 1, h = 1;  // the area, in the window's pixels
    int ours_w = 1, ours_h = 1;
    std::vector<int> cols, rows;  // for each of the area's columns and rows, ours

    void set(int ax, int ay, int aw, int ah, int ow, int oh) {
        x = ax, y = ay, w = std::max(aw, 1), h = std::max(ah, 1), ours_w = std::max(ow, 1), ours_h = std::max(oh, 1);
        cols.resize(w);
        rows.resize(h);
        for (int i = 0; i < w; ++i) cols[i] = static_cast<int>(static_cast<long>(i) * ours_w / w);
        for (int i = 0; i < h; ++i) rows[i] = static_cast<int>(static_cast<long>(i) * ours_h / h);
    }
    bool oneToOne() const { return w == ours_w && h == ours_h; }
    // A window position folded onto the area: over the monitors the show leaves black, the
    // pointer counts as over the show, so that moving it there is movement the saver sees.
    void fold(int& wx, int& wy) const {
        wx = x + ((wx - x) % w + w) % w;
        wy = y + ((wy - y) % h + h) % h;
    }
    int left(int ox) const { return x + static_cast<int>((static_cast<long>(ox) * w + ours_w - 1) / ours_w); }
    int top(int oy) const { return y + static_cast<int>((static_cast<long>(oy) * h + ours_h - 1) / ours_h); }
    int oursX(int wx) const { return floorDiv(static_cast<long>(wx - x) * ours_w, w); }
    int oursY(int wy) const { return floorDiv(static_cast<long>(wy - y) * ours_h, h); }
};

}  // namespace platform
