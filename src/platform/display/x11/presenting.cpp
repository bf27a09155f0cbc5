// Our pixels onto the windows: each window's image in memory shared with the server where it can
// be, filled with the damaged rectangles alone and put once per present.
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "platform/display/x11/connection.h"
#include "platform/display/x11/x11.h"

namespace platform {

namespace {

// Xlib hands an error handler no context of the caller's, so the result of the attach comes back
// through this flag.
bool attachFailed = false;
int noteAttachFailure(::Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

}  // namespace

// Tries shared memory if asked to, then falls back to private pages. On false no image is held, so
// release() has nothing to do and make() may be called again.
bool XFrame::make(::Display* d, Visual* visual, int depth, int width, int height, bool shared) {
    release();
    d_ = d;
    if (shared) {
        image_ = XShmCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm_,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image_) {
            bytes_ = static_cast<size_t>(image_->bytes_per_line) * image_->height;
            shm_.shmid = shmget(IPC_PRIVATE, bytes_, IPC_CREAT | 0600);
            void* at = shm_.shmid >= 0 ? shmat(shm_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            if (at != reinterpret_cast<void*>(-1)) {
                shm_.shmaddr = image_->data = static_cast<char*>(at);
                // The server only reads the pixels, so it needs no write access to the segment.
                shm_.readOnly = True;
                // A server on another machine cannot attach: the image then goes over the wire.
                attachFailed = false;
                // Errors of earlier requests must reach the previous handler, or they would be
                // taken for a failed attach.
                XSync(d, False);
                auto previous = XSetErrorHandler(noteAttachFailure);
                XShmAttach(d, &shm_);
                // XShmAttach only queues the request: its error, if any, arrives during this round
                // trip, which therefore has to end before the handler is put back and the segment
                // is marked for removal.
                XSync(d, False);
                XSetErrorHandler(previous);
                shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both let go
                if (!attachFailed) {
                    shared_ = true;
                    return true;
                }
                shmdt(at);
            } else if (shm_.shmid >= 0) {
                // Created but not attached here: without the removal the segment would outlive the
                // process.
                shmctl(shm_.shmid, IPC_RMID, nullptr);
            }
            // XDestroyImage frees the data it finds with free(), and this memory did not come from
            // malloc, so the pointer is cleared first.
            image_->data = nullptr;
            XDestroyImage(image_);
            image_ = nullptr;
        }
    }
    image_ = XCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 32, 0);
    if (!image_) return false;
    bytes_ = static_cast<size_t>(image_->bytes_per_line) * image_->height;
    void* pages = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        XDestroyImage(image_);
        image_ = nullptr;
        return false;
    }
    image_->data = static_cast<char*>(pages);
    return true;
}

// Does nothing without an image. The kind of memory decides how it is let go, so shared_ is reset
// only at the end.
void XFrame::release() {
    if (!image_) return;
    if (shared_) {
        XShmDetach(d_, &shm_);
        shmdt(shm_.shmaddr);
    } else {
        munmap(image_->data, bytes_);
    }
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    shared_ = false;
}

// The final False asks for no completion event, so shared puts add nothing to the event queue.
void XFrame::put(Drawable to, GC gc, int x, int y, int w, int h, int toX, int toY) {
    if (shared_)
        XShmPutImage(d_, to, gc, image_, x, y, toX, toY, static_cast<unsigned>(w), static_cast<unsigned>(h), False);
    else
        XPutImage(d_, to, gc, image_, x, y, toX, toY, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

void X11Backend::present(const Surface& screen, const RECT* rects, int count) {
    if (!cover_) return;
    // The same address for the first row means that the caller drew into the surface from
    // screenImage(), and there is nothing to copy or scale.
    if (frame_.width() && screen.row(0) == reinterpret_cast<const uint8_t*>(frame_.row(0))) {
        // Composed in place: the rectangles are put as they are.
        for (int i = 0; i < count; ++i) {
            const RECT& r = rects[i];
            frame_.put(cover_, gc_, r.left, r.top, r.right - r.left, r.bottom - r.top, screen_.x + r.left,
                       screen_.y + r.top);
        }
        flush(d_);
        return;
    }
    show(cover_, frame_, screen_, screen, rects, count);
}

// Lends the frame itself to draw in, which works only where our pixels match the server's in
// layout and size; null otherwise, and present() then goes through show(). The surface owns no
// pixels: it holds until the frame is made anew or released.
Surface* X11Backend::screenImage() {
    if (!cover_ || host_ || !direct_ || !screen_.oneToOne()) return nullptr;
    if (frame_.width() != screen_.w || frame_.height() != screen_.h) {
        if (!frame_.make(d_, visual_, depth_, screen_.w, screen_.h, sharedImages())) return nullptr;
    }
    frameView_.borrow(reinterpret_cast<uint8_t*>(frame_.row(0)), frame_.width(), frame_.height(), 32,
                      frame_.rowBytes());
    return &frameView_;
}

void X11Backend::presentWindow(uintptr_t id, const Surface& image, const RECT* rects, int count) {
    if (OwnWindow* o = find(id)) show(o->window, o->frame, o->view, image, rects, count);
}

// The frame holds the viewport's area of the window; each rectangle is scaled into it, nearest
// neighbour, and put where it shows.
void X11Backend::show(Window to, XFrame& frame, const Viewport& v, const Surface& image, const RECT* rects, int count) {
    // A new frame starts without the old picture, and only the rectangles given are filled in.
    if (frame.width() != v.w || frame.height() != v.h) {
        if (!frame.make(d_, visual_, depth_, v.w, v.h, sharedImages())) return;
    }
    const bool same = v.oneToOne();
    for (int i = 0; i < count; ++i) {
        RECT r = rects[i];
        // Right and bottom are cut to the image here; a negative left or top is caught by the
        // clamp to 0 below.
        r.right = std::min(r.right, image.width);
        r.bottom = std::min(r.bottom, image.height);
        // The rectangle in the frame's pixels.
        const int x0 = std::max(v.left(r.left) - v.x, 0), x1 = std::min(v.left(r.right) - v.x, v.w);
        const int y0 = std::max(v.top(r.top) - v.y, 0), y1 = std::min(v.top(r.bottom) - v.y, v.h);
        // An empty rectangle must not go on: a negative width would become a huge size in memcpy.
        if (x1 <= x0 || y1 <= y0) continue;
        for (int y = y0; y < y1; ++y) {
            uint32_t* dst = frame.row(y);
            const int sy = v.rows[y];
            // Rows that show the same image row are scaled once: with rows 0, 0, 1, 1 the frame's
            // rows 1 and 3 are copies. The first row of the rectangle is always drawn, as the one
            // above it lies outside and may hold older pixels.
            if (!same && y > y0 && v.rows[y - 1] == sy) {
                std::memcpy(dst + x0, frame.row(y - 1) + x0, (x1 - x0) * sizeof(uint32_t));  // the row above, again
                continue;
            }
            const uint32_t* src = image.row32(sy);
            if (direct_ && same) {
                std::memcpy(dst + x0, src + x0, (x1 - x0) * sizeof(uint32_t));
            } else if (direct_) {
                const int* cols = v.cols.data();
                for (int x = x0; x < x1; ++x) dst[x] = src[cols[x]];
            } else {
                for (int x = x0; x < x1; ++x) {
                    const uint32_t p = src[same ? x : v.cols[x]];
                    const uint32_t c[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
                    uint32_t q = 0;
                    // Each 8-bit channel is widened or narrowed to the visual's bits, then moved
                    // to its place: 0xFF for 10 bits at shift 20 becomes 0x3FC, then 0x3FC00000;
                    // 200 for 5 bits becomes 25.
                    for (int k = 0; k < 3; ++k)
                        q |= (bits_[k] >= 8 ? c[k] << (bits_[k] - 8) : c[k] >> (8 - bits_[k])) << shifts_[k];
                    dst[x] = q;
                }
            }
        }
        // The frame begins at the viewport's corner, so the offset is added for the window alone:
        // x0 of 10 with v.x of 100 goes to 110.
        frame.put(to, gc_, x0, y0, x1 - x0, y1 - y0, v.x + x0, v.y + y0);
    }
    flush(d_);
}

}  // namespace platform
