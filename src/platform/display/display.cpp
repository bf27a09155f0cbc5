#include "platform/display/display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/core/start.h"
#include "platform/display/png.h"
#include "platform/gdi/screen.h"
#include "platform/kernel/clock.h"

namespace platform {

namespace {

bool parseHeadless(const std::string& kind, int& w, int& h, int& bpp) {
    char tail = 0;
    if (std::sscanf(kind.c_str(), "headless:%dx%dx%d%c", &w, &h, &bpp, &tail) != 3) return false;
    return w > 0 && h > 0 && w <= 16384 && h <= 16384 && (bpp == 4 || bpp == 8 || bpp == 32);
}

RECT clipToScreen(const RECT& r, int w, int h) {
    return RECT{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w), std::min(r.bottom, h)};
}

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool contains(const RECT& outer, const RECT& r) {
    return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

}  // namespace

bool validDisplayKind(const std::string& kind, const std::string& scriptPath, std::string& error) {
    int w, h, bpp;
    if (!realScreen(kind) && !parseHeadless(kind, w, h, bpp)) {
        error = "ZEPHYR_DISPLAY must be x11, sdl or headless:WIDTHxHEIGHTxBPP with BPP 4, 8 or 32, not \"" + kind + "\"";
        return false;
    }
    if (realScreen(kind) && !scriptPath.empty()) {
        error = "ZEPHYR_SCRIPT works with the headless display only";
        return false;
    }
    return true;
}

Display* openedDisplay = nullptr;

namespace {
std::string settledKind, settledScript;
ScreenOptions settledOptions;
constinit WindowImages windows{nullptr, nullptr, nullptr, nullptr};
}  // namespace

void settleDisplay(const std::string& kind, const std::string& scriptPath, const ScreenOptions& options) {
    settledKind = kind;
    settledScript = scriptPath;
    settledOptions = options;
}

const ScreenOptions& screenOptions() {
    ensureStarted();
    return settledOptions;
}

void setWindowImages(const WindowImages& images) { windows = images; }

[[gnu::cold]] Display& openDisplay() {
    ensureStarted();
    static Display d;
    openedDisplay = &d;  // first, since opening may ask for the display
    if (std::string error; !d.open(settledKind, settledScript, error)) startFailed(error);
    return d;
}

void closeDisplay() {
    if (openedDisplay) openedDisplay->close();
}

void Display::start(int w, int h, int bpp) {
    covered_ = false;
    bpp_ = bpp;
    remakeScreen(w, h);
    newBackend();
    int x = w / 2, y = h / 2;
    backend_->pointer(x, y);
    setCursor(x, y, false);
    damageAll();
}

// The screen's pixels, made anew at a size: the windows let go of the old ones first.
void Display::remakeScreen(int w, int h) {
    if (windows.screenGoing) windows.screenGoing();
    width_ = w;
    height_ = h;
    screen_.reset(w, h, bpp_);
    rgb_.reset(bpp_ != 32 ? w : 0, bpp_ != 32 ? h : 0, 32);
    damage_.clear();
}

bool Display::open(const std::string& kind, const std::string& scriptPath, std::string& error) {
    int w = 0, h = 0, bpp = 32;
    if (!validDisplayKind(kind, scriptPath, error)) return false;
    if (realScreen(kind)) {
        backend_ = kind == "x11" ? makeX11Backend(error) : makeSdlBackend(error);
        if (!backend_) return false;
        w = backend_->width();
        h = backend_->height();
    } else {
        parseHeadless(kind, w, h, bpp);
        backend_ = makeHeadlessBackend(w, h, scriptPath, clock().startReading(), error);
        if (!backend_) return false;
    }
    start(w, h, bpp);
    return true;
}

bool Display::reformat(const std::string& kind, std::string& error) {
    int w, h, bpp;
    if (!parseHeadless(kind, w, h, bpp) || (backend_ && backend_->live())) {
        error = "only a headless display can be reformatted";
        return false;
    }
    backend_ = makeHeadlessBackend(w, h, "", clock().now(), error);
    start(w, h, bpp);
    return true;
}

void Display::close() {
    // The screen's image goes with the backend; the stand-in starts from fresh (untouched) pages.
    if (screen_.data.borrowed()) {
        if (windows.screenGoing) windows.screenGoing();
        screen_.reset(width_, height_, bpp_);
    }
    std::string error;
    backend_ = makeHeadlessBackend(width_, height_, "", 0, error);
    newBackend();
    views_.clear();
}

void Display::newBackend() {
    live_ = backend_ && backend_->live();
    polled_ = false;
}

void Display::windowShown(uintptr_t id, const RECT& r, const std::string& title, WindowOffer offer) {
    const bool covers = r.left <= 0 && r.top <= 0 && r.right >= width_ && r.bottom >= height_;
    if (!backend_->ownWindows() && !covers) return;
    if (covers) {
        if (covered_) return;
        covered_ = true;
        coverId_ = id;
        for (auto& [view, rect] : views_) backend_->closeWindow(view);
        views_.clear();
        backend_->cover();
        shareScreen();
        damageAll();
        return;
    }
    if (covered_ || views_.count(id)) return;
    views_[id] = r;
    if (!views_.count(offer.owner)) offer.owner = 0;
    backend_->openWindow(id, r, title, offer);
}

// Composed where the screen's image is put from, with no copy between.
void Display::shareScreen() {
    Surface* image = bpp_ == 32 ? backend_->screenImage() : nullptr;
    if (image && image->width == width_ && image->height == height_)
        screen_.borrow(image->row(0), width_, height_, 32, image->stride);
}

// The windows let go of the screen's pixels before they go; the backend's image is made anew at
// the new size, and the user room resizes the covering window to it.
void Display::resize(InputEvent& resized) {
    remakeScreen(resized.x, resized.y);
    if (covered_) shareScreen();
    setCursor(cursor_.x, cursor_.y, false);
    damageAll();
    resized.window = covered_ ? coverId_ : 0;
}

void Display::windowHidden(uintptr_t id) {
    if (views_.erase(id)) backend_->closeWindow(id);
}

void Display::windowPlaced(uintptr_t id, const RECT& r) {
    auto it = views_.find(id);
    if (it == views_.end() || std::memcmp(&it->second, &r, sizeof r) == 0) return;
    it->second = r;
    backend_->placeWindow(id, r);
}

void Display::windowRetitled(uintptr_t id, const std::string& title) {
    if (views_.count(id)) backend_->titleWindow(id, title);
}

void Display::windowActivated(uintptr_t id) {
    if (views_.count(id)) backend_->activateWindow(id);
}

void Display::damage(const RECT& screenRect) {
    // Grains of an effect mostly fall inside the box the last ones collapsed into.
    if (!damage_.empty() && contains(damage_.back(), screenRect)) return;
    RECT r = clipToScreen(screenRect, width_, height_);
    if (empty(r)) return;
    // Many small rectangles (a dissolve) collapse into their bounding box.
    if (damage_.size() >= 16) {
        RECT& b = damage_.front();
        for (auto& d : damage_) {
            b.left = std::min(b.left, d.left);
            b.top = std::min(b.top, d.top);
            b.right = std::max(b.right, d.right);
            b.bottom = std::max(b.bottom, d.bottom);
        }
        damage_.resize(1);
    }
    for (auto& d : damage_)
        if (contains(d, r)) return;
    damage_.push_back(r);
}

void Display::damageAll() { damage(RECT{0, 0, width_, height_}); }

void Display::composeDamage() {
    const uint32_t* pal = bpp_ == 32 ? nullptr : hardwarePalette();
    for (const RECT& r : damage_) {
        if (windows.compose) windows.compose(screen_, r);
        if (!pal) continue;
        for (int y = r.top; y < r.bottom; ++y) {
            const uint8_t* src = screen_.row(y);
            uint32_t* dst = rgb_.row32(y);
            for (int x = r.left; x < r.right; ++x) dst[x] = pal[src[x]];
        }
    }
}

void Display::presentDamage() {
    if (damage_.empty()) return;
    // On a desktop nobody looks at the screen until a window covers it: each window of its own
    // shows its own pixels. Composing would only fault in a screen's worth of memory.
    if (live_ && !covered_ && backend_->ownWindows()) screenStale_ = true;
    else composeDamage();
    if (live_) {
        if (views_.empty()) backend_->present(bpp_ == 32 ? screen_ : rgb_, damage_.data(), static_cast<int>(damage_.size()));
        // Each window of its own shows its own pixels, whatever lies over it on the screen.
        for (const auto& [id, r] : views_) {
            const Surface* image = windows.image ? windows.image(id) : nullptr;
            if (!image) continue;
            std::vector<RECT> rects;
            for (const RECT& d : damage_) {
                RECT a{std::max(d.left, r.left) - r.left, std::max(d.top, r.top) - r.top,
                       std::min(d.right, r.right) - r.left, std::min(d.bottom, r.bottom) - r.top};
                if (!empty(a)) rects.push_back(a);
            }
            if (!rects.empty()) backend_->presentWindow(id, *image, rects.data(), static_cast<int>(rects.size()));
        }
        lastPresent_ = std::chrono::steady_clock::now();
    }
    damage_.clear();
}

int Display::presentDueIn() const {
    // Off-screen, composing waits until someone looks.
    if (damage_.empty() || !live_) return -1;
    auto period = std::chrono::nanoseconds(1000000000 / std::max(backend_->refreshHz(), 1));
    auto left = lastPresent_ + period - std::chrono::steady_clock::now();
    if (left <= left.zero()) return 0;
    // Rounded up: a wait that ends early would only poll again.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

void Display::flush() {
    if (presentDueIn() == 0) presentDamage();
}

const Surface& Display::composed() {
    presentDamage();
    if (screenStale_) {
        screenStale_ = false;
        damage_.assign(1, RECT{0, 0, width_, height_});
        composeDamage();
        damage_.clear();
    }
    return bpp_ == 32 ? screen_ : rgb_;
}

bool Display::snapshot(const std::string& path) { return writePng(path, composed()); }

POINT Display::onScreen(int x, int y) const {
    return POINT{static_cast<SHORT>(std::clamp(x, 0, std::max(width_ - 1, 0))),
                 static_cast<SHORT>(std::clamp(y, 0, std::max(height_ - 1, 0)))};
}

void Display::setCursor(int x, int y, bool warp) {
    cursor_ = onScreen(x, y);
    if (warp && backend_) backend_->warpCursor(cursor_.x, cursor_.y);
}

void Display::showCursor(bool show) {
    if (show == cursorShown_) return;
    cursorShown_ = show;
    if (backend_) backend_->showCursor(show);
}

// Only real movement counts: a window that appears under the pointer, or a warp, makes the
// backend report where the pointer already is, and that is no movement.
void Display::dropStillMotion(std::deque<InputEvent>& events, size_t first) {
    POINT at = cursor_;
    size_t kept = first;
    for (size_t i = first; i < events.size(); ++i) {
        const InputEvent& e = events[i];
        if (e.kind == InputEvent::MoveTo || e.kind == InputEvent::MoveBy) {
            POINT to = e.kind == InputEvent::MoveTo ? onScreen(e.x, e.y) : onScreen(at.x + e.x, at.y + e.y);
            bool moved = to.x != at.x || to.y != at.y;
            at = to;
            if (e.placed) cursor_ = to;
            if (!moved || e.placed) continue;
        }
        if (kept != i) events[kept] = std::move(events[i]);
        ++kept;
    }
    events.resize(kept);
}

void Display::toScreen(std::deque<InputEvent>& events, size_t first) {
    size_t kept = first;
    for (size_t i = first; i < events.size(); ++i) {
        InputEvent& e = events[i];
        auto it = views_.find(e.window);
        bool positioned = e.kind == InputEvent::MoveTo || e.kind == InputEvent::Button;
        if (e.window && it == views_.end() && positioned) continue;  // for a window now gone
        if (e.window && it != views_.end()) {
            RECT& r = it->second;
            if (e.kind == InputEvent::Placed) {
                // Where the desktop put it is where it is; nothing to ask of the desktop again.
                r = RECT{e.x, e.y, e.x + r.right - r.left, e.y + r.bottom - r.top};
            } else if (positioned) {
                e.x += r.left;
                e.y += r.top;
            }
        }
        if (kept != i) events[kept] = std::move(events[i]);
        ++kept;
    }
    events.resize(kept);
}

void Display::pumpBackend(std::deque<InputEvent>& out, uint32_t now, int timeoutMs) {
    if (!backend_) return;
    polled_ = !live_;
    polledAt_ = now;
    const bool waits = timeoutMs > 0;
    int due = presentDueIn();
    if (due >= 0) timeoutMs = std::min(timeoutMs, due);
    const size_t first = out.size();
    backend_->pump(out, now, timeoutMs);
    if (out.size() > first) {
        for (size_t i = first; i < out.size(); ++i)
            if (out[i].kind == InputEvent::Resized) resize(out[i]);
        toScreen(out, first);
        dropStillMotion(out, first);
    }
    // A burst of paints (a dialog and its controls) is shown whole: a look that would not wait
    // presents nothing while windows still wait for their paint. Every rest and wait presents,
    // also where nobody makes the paint (an effect's loop drops it).
    if (waits || !windows.paintsWaiting || !windows.paintsWaiting()) flush();
}

namespace {
// The screen as the drawing services see it.
const bool screenHosted = (setScreenHost({[] { return display().bpp(); }, [] { return display().width(); },
                                          [] { return display().height(); }, [] { display().damageAll(); }}),
                           true);
}  // namespace

}  // namespace platform

int ZephyrGuardWait(void) {
    if (platform::screenOptions().guardFd < 0) return -1;
    return platform::display().backend().guardWait();
}

int ZephyrGuardCheck(LPCSTR lpszEntry, LPCSTR lpszScrambled) {
    if (platform::screenOptions().guardFd < 0) return ZPC_NOGUARD;
    return platform::display().backend().guardCheck(lpszEntry ? lpszEntry : "", lpszScrambled ? lpszScrambled : "");
}

DWORD ZephyrScreenPixel(int x, int y) {
    platform::ensureStarted();
    const platform::Surface& s = platform::display().composed();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
    return s.row32(y)[x] & 0xFFFFFF;
}

BOOL ZephyrSnapshot(LPCSTR path) {
    platform::ensureStarted();
    return path && platform::display().snapshot(path);
}
