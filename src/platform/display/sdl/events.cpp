// SDL's events as the platform's input: keys, the pointer, and what befalls the windows.
#include "platform/display/keys.h"
#include "platform/display/sdl/sdl.h"
#include "platform/win/user.h"

namespace platform {

namespace {

int vkFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    switch (k) {
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_TAB: return VK_TAB;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT: case SDLK_RALT: return VK_MENU;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_CAPSLOCK: return VK_CAPITAL;
        default: return vkForChar(k);
    }
}

}  // namespace

void SdlBackend::pump(std::deque<InputEvent>& out, uint32_t now, int timeoutMs) {
    // Under the guard the X server brings the host window's own events alone.
    if (guard_)
        return guard_->pump(out, timeoutMs, x11Connection(), [this](std::deque<InputEvent>& o) { takeHostEvents(o); });
    SDL_Event ev;
    bool got = timeoutMs > 0 ? SDL_WaitEventTimeout(&ev, timeoutMs) : SDL_PollEvent(&ev);
    bool lost = false;
    while (got) {
        translate(ev, out, lost);
        got = SDL_PollEvent(&ev);
    }
    // The keyboard going from one of our windows to another is no loss.
    if (lost && !SDL_GetKeyboardFocus()) {
        InputEvent e;
        e.kind = InputEvent::FocusLost;
        out.push_back(e);
    }
}

void SdlBackend::takeHostEvents(std::deque<InputEvent>& out) {
    SDL_Event ev;
    bool lost = false;
    while (SDL_PollEvent(&ev)) translate(ev, out, lost);
}

const Viewport* SdlBackend::windowOf(Uint32 sdlId, uintptr_t& id) const {
    SDL_Window* w = SDL_GetWindowFromID(sdlId);
    if (!w) return nullptr;
    if (w == cover_) {
        id = 0;
        return &screen_;
    }
    for (const auto& [ours, o] : windows_)
        if (o.window == w) {
            id = ours;
            return &o.view;
        }
    return nullptr;
}

void SdlBackend::place(const Viewport& v, int wx, int wy, InputEvent& e) const {
    if (&v == &screen_ && !host_) v.fold(wx, wy);
    e.x = v.oursX(wx);
    e.y = v.oursY(wy);
}

void SdlBackend::translate(const SDL_Event& ev, std::deque<InputEvent>& out, bool& lost) {
    InputEvent e;
    const Viewport* v = nullptr;
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            e.kind = InputEvent::Key;
            e.down = ev.type == SDL_KEYDOWN;
            e.vk = vkFromSdl(ev.key.keysym.sym);
            if (!e.vk) return;
            e.shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
            e.ctrl = (ev.key.keysym.mod & KMOD_CTRL) != 0;
            e.alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
            e.ch = charForKey(e.vk, e.shift);
            out.push_back(e);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            e.kind = InputEvent::Button;
            if (!(v = windowOf(ev.button.windowID, e.window))) return;
            e.down = ev.type == SDL_MOUSEBUTTONDOWN;
            e.button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            int x = ev.button.x, y = ev.button.y;
            // SDL gives a button the place of the last movement within the window, stale once the
            // window has moved under the pointer (its caption dragged): on X11 the screen's tells.
            if (x11_ && e.window) {
                int wx, wy;
                SDL_GetGlobalMouseState(&x, &y);
                SDL_GetWindowPosition(SDL_GetWindowFromID(ev.button.windowID), &wx, &wy);
                x -= wx;
                y -= wy;
            }
            place(*v, x, y, e);
            out.push_back(e);
            return;
        }
        case SDL_MOUSEMOTION:
            e.kind = InputEvent::MoveTo;
            if (!(v = windowOf(ev.motion.windowID, e.window))) return;
            place(*v, ev.motion.x, ev.motion.y, e);
            // Where the pointer was not known at the start, the first report only places it.
            e.placed = !pointerKnown_;
            pointerKnown_ = true;
            out.push_back(e);
            return;
        case SDL_WINDOWEVENT:
            if (!windowOf(ev.window.windowID, e.window)) return;
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    lost = true;
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    lost = false;
                    e.kind = InputEvent::FocusGained;
                    break;
                case SDL_WINDOWEVENT_EXPOSED: e.kind = InputEvent::Expose; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // A manager that minimises a window without a minimise box anyway (openbox,
                    // which takes its owner along) gives it back.
                    if (OwnWindow* o = find(e.window); o && !o->minimizable) SDL_RestoreWindow(o->window);
                    return;
                case SDL_WINDOWEVENT_CLOSE: e.kind = InputEvent::Close; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The host window took a new size: the show fills it as before.
                    if (!host_ || e.window) return;
                    screen_.set(0, 0, ev.window.data1, ev.window.data2, w_, h_);
                    e.kind = InputEvent::Expose;
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    if (!e.window) return;
                    e.kind = InputEvent::Placed;
                    e.x = floorDiv(ev.window.data1 - primary_.x, scale_);
                    e.y = floorDiv(ev.window.data2 - primary_.y, scale_);
                    break;
                default: return;
            }
            out.push_back(e);
            return;
        case SDL_QUIT:
            e.kind = InputEvent::Quit;
            out.push_back(e);
            return;
        case SDL_SYSWMEVENT:
            hostEvent(ev);
            return;
        default:
            return;
    }
}

}  // namespace platform
