/*
 * Carries a locked screen's input, password checks and cursor over one socket to the guard.
 * Incoming messages of fixed size become input events, or are answered on the spot when they are
 * pings. While a password check waits for its verdict, input goes to early_, which the next pump
 * hands out first, so its order is kept. A lost guard ends the process.
 */
#include "platform/display/guardlink.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "guard/protocol.h"
#include "platform/display/x11/keys.h"
#include "platform/win/zephyr.h"

namespace platform {

GuardLink::GuardLink(int fd, _XDisplay* keys, Place place) : fd_(fd), keys_(keys), place_(std::move(place)) {}

int GuardLink::check(const std::string& entry, const std::string& scrambled) {
    guard::Message m{};
    m.kind = guard::Check;
    // Both strings go into text one after the other, each ended by a zero from the cleared
    // message, hence the length limit.
    if (entry.size() >= 40 || scrambled.size() >= 40) return ZPC_MISMATCH;
    std::memcpy(m.text, entry.data(), entry.size());
    std::memcpy(m.text + entry.size() + 1, scrambled.data(), scrambled.size());
    bool sent = send(fd_, &m, sizeof m, MSG_NOSIGNAL) == sizeof m;
    // The typed password must not stay on the stack.
    explicit_bzero(&m, sizeof m);
    if (!sent) gone();
    // Waits without limit, but passes other messages to input, so pings are still answered
    // meanwhile.
    for (;;) {
        if (!read(-1, &m)) gone();
        if (m.kind == guard::Verdict) {
            wait_ = m.code == 1 ? 0 : std::max(m.x, 0);
            return m.code == 1 ? ZPC_MATCH : ZPC_MISMATCH;
        }
        input(m, early_);
    }
}

void GuardLink::pump(std::deque<InputEvent>& out, int timeoutMs, int connection, const TakeOwn& takeOwn) {
    const size_t before = out.size();
    out.insert(out.end(), early_.begin(), early_.end());
    early_.clear();
    takeOwn(out);
    guard::Message m;
    while (read(0, &m)) input(m, out);
    // Input already at hand is returned without waiting.
    if (out.size() > before || timeoutMs <= 0) return;
    pollfd fds[2] = {{connection, POLLIN, 0}, {fd_, POLLIN, 0}};
    poll(fds, 2, timeoutMs);
    takeOwn(out);
    while (read(0, &m)) input(m, out);
}

bool GuardLink::read(int timeoutMs, guard::Message* m) {
    if (timeoutMs != 0) {
        pollfd fd{fd_, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0) return false;
    }
    ssize_t n = recv(fd_, m, sizeof *m, MSG_DONTWAIT);
    if (n == sizeof *m) return true;
    // A closed socket reads as 0 bytes and, like a short message, ends in gone.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
    gone();
}

void GuardLink::gone() {
    std::fprintf(stderr, "zephyr: the lock's guard went away\n");
    _exit(1);
}

void GuardLink::input(const guard::Message& m, std::deque<InputEvent>& out) {
    InputEvent e;
    switch (m.kind) {
        case guard::Ping: {
            guard::Message pong{};
            // Sent without blocking, so a full socket cannot stall the show.
            pong.kind = guard::Pong;
            (void)!send(fd_, &pong, sizeof pong, MSG_NOSIGNAL | MSG_DONTWAIT);
            return;
        }
        case guard::KeyDown:
        case guard::KeyUp:
            if (keyFromX11(keys_, m.code, m.state, m.kind == guard::KeyDown, e)) out.push_back(e);
            return;
        case guard::ButtonDown:
        case guard::ButtonUp:
            // The wheel's buttons, 4 and up, are no click.
            if (m.code < 1 || m.code > 3) return;
            e.kind = InputEvent::Button;
            e.down = m.kind == guard::ButtonDown;
            // X11 numbers left 1, middle 2 and right 3; here they become 0, 2 and 1.
            e.button = m.code == 1 ? 0 : m.code == 3 ? 1 : 2;
            break;
        case guard::Motion:
            e.kind = InputEvent::MoveTo;
            break;
        default:
            return;
    }
    place_(m.x, m.y, e);
    out.push_back(e);
}

void GuardLink::showCursor(bool show) {
    guard::Message m{};
    m.kind = guard::ShowCursor;
    m.code = show;
    (void)!send(fd_, &m, sizeof m, MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace platform
