// Our pixels onto the windows' framebuffers, each of ours a block of the window's.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/display/sdl/sdl.h"

namespace platform {

// Does nothing until there is a covering window; rects are in our pixels, and screen_ maps them to
// the window's.
void SdlBackend::present(const Surface& screen, const RECT* rects, int count) {
    if (cover_) show(cover_, screen_, screen, rects, count);
}

void SdlBackend::presentWindow(uintptr_t id, const Surface& image, const RECT* rects, int count) {
    if (OwnWindow* o = find(id)) show(o->window, o->view, image, rects, count);
}

// Draws the given rectangles into the window's surface, then pushes just those areas to the
// display; a missing surface or a failed update ends the process.
void SdlBackend::show(SDL_Window* window, const Viewport& v, const Surface& image, const RECT* rects, int count) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) cannotDraw();
    // These formats keep red, green and blue where our pixels do, so values are stored
    // unconverted; others go through SDL_MapRGB.
    bool direct = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_XRGB8888 ||
                  s->format->format == SDL_PIXELFORMAT_ARGB8888;
    bool same = v.oneToOne();
    auto row = [s](int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch); };
    std::vector<SDL_Rect> out;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int i = 0; i < count; ++i) {
        RECT r = rects[i];
        r.right = std::min(r.right, image.width);
        r.bottom = std::min(r.bottom, image.height);
        // The rectangle in the window's pixels, within the window.
        int x0 = std::max(v.left(r.left), 0), x1 = std::min({v.left(r.right), s->w, v.x + v.w});
        // Edges round up, so neighbouring rectangles meet without gap or overlap: with 2 of our
        // rows on 5 of the window's, row 1 starts at 3, the first y whose rows entry is 1.
        int y0 = std::max(v.top(r.top), 0), y1 = std::min({v.top(r.bottom), s->h, v.y + v.h});
        if (x1 <= x0 || y1 <= y0) continue;
        for (int y = y0; y < y1; ++y) {
            int sy = v.rows[y - v.y];
            uint32_t* dst = row(y);
            // The first row of a rectangle is always drawn from the image, as the row above it may
            // hold older pixels.
            if (!same && y > y0 && direct && v.rows[y - 1 - v.y] == sy) {
                std::copy(row(y - 1) + x0, row(y - 1) + x1, dst + x0);  // the row above, again
                continue;
            }
            const uint32_t* src = image.row32(sy);
            for (int x = x0; x < x1; ++x) {
                uint32_t p = src[same ? x - v.x : v.cols[x - v.x]];
                dst[x] = direct ? p : SDL_MapRGB(s->format, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        }
        out.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    // The surface must be unlocked before this call.
    if (!out.empty() && SDL_UpdateWindowSurfaceRects(window, out.data(), static_cast<int>(out.size())) != 0)
        cannotDraw();
}

void SdlBackend::cannotDraw() {
    const char* why = SDL_GetError();
    std::fprintf(stderr, "zephyr: cannot draw on the display: %s\n", *why ? why : "it gives the window no surface");
    // Skips destructors and exit handlers, so no window is destroyed first.
    _exit(1);
}

}  // namespace platform
