// The show under the guard of a locked screen: its input and its verdicts come over the guard's
// socket, the X server's own for the host window alone.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "guard/protocol.h"
#include "platform/display/sdl/sdl.h"
#include "platform/display/x11/keys.h"
#include "platform/win/zephyr.h"

namespace platform {

// Sends both strings to the guard and blocks until its verdict. Strings of 40 bytes or more count
// as a mismatch without being sent.
int SdlBackend::guardCheck(const std::string& entry, const std::string& scrambled) {
    guard::Message m{};
    m.kind = guard::Check;
    if (entry.size() >= 40 || scrambled.size() >= 40) return ZPC_MISMATCH;
    std::memcpy(m.text, entry.data(), entry.size());
    // m was zeroed, so the skipped byte ends the first string: "ab" and "xyz" lie as ab, 0, xyz,
    // 0.
    std::memcpy(m.text + entry.size() + 1, scrambled.data(), scrambled.size());
    bool sent = send(guardFd_, &m, sizeof m, MSG_NOSIGNAL) == sizeof m;
    // Clears the local copy of both strings before the result of send is looked at and before m is
    // reused for replies.
    ZephyrWipe(&m, sizeof m);
    if (!sent) guardGone();
    // The input that comes meanwhile waits for the next poll.
    for (;;) {
        if (!readGuard(-1, &m)) guardGone();
        if (m.kind == guard::Verdict) {
            guardWait_ = m.code == 1 ? 0 : std::max(m.x, 0);
            return m.code == 1 ? ZPC_MATCH : ZPC_MISMATCH;
        }
        guardInput(m, early_);
    }
}

// Delivers what guardCheck set aside first, since it is the oldest, then whatever is ready now. It
// sleeps only if all that brought nothing.
void SdlBackend::pumpGuarded(std::deque<InputEvent>& out, int timeoutMs) {
    const size_t before = out.size();
    out.insert(out.end(), early_.begin(), early_.end());
    early_.clear();
    takeHostEvents(out);
    guard::Message m;
    while (readGuard(0, &m)) guardInput(m, out);
    if (out.size() > before || timeoutMs <= 0) return;
    // Waits on both sources at once. Events already read off the X connection no longer make its
    // descriptor readable, which is why the queues are emptied before this.
    pollfd fds[2] = {{x11Connection(), POLLIN, 0}, {guardFd_, POLLIN, 0}};
    poll(fds, 2, timeoutMs);
    takeHostEvents(out);
    while (readGuard(0, &m)) guardInput(m, out);
}

// Takes one message; a timeout of 0 does not wait and -1 waits without limit. False means none was
// there. A closed socket or a message of another size ends the program.
bool SdlBackend::readGuard(int timeoutMs, guard::Message* m) {
    if (timeoutMs != 0) {
        pollfd fd{guardFd_, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0) return false;
    }
    ssize_t n = recv(guardFd_, m, sizeof *m, MSG_DONTWAIT);
    if (n == sizeof *m) return true;
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
    guardGone();
}

void SdlBackend::guardGone() {
    std::fprintf(stderr, "zephyr: the lock's guard went away\n");
    // Ends the process at once, without exit handlers or static destructors.
    _exit(1);
}

void SdlBackend::guardInput(const guard::Message& m, std::deque<InputEvent>& out) {
    InputEvent e;
    switch (m.kind) {
        case guard::Ping: {
            guard::Message pong{};
            pong.kind = guard::Pong;
            (void)!send(guardFd_, &pong, sizeof pong, MSG_NOSIGNAL | MSG_DONTWAIT);
            return;
        }
        case guard::KeyDown:
        case guard::KeyUp:
            if (keyFromX11(xDisplay_, m.code, m.state, m.kind == guard::KeyDown, e)) out.push_back(e);
            return;
        case guard::ButtonDown:
        case guard::ButtonUp:
            // The wheel's buttons, 4 and up, are no click.
            if (m.code < 1 || m.code > 3) return;
            e.kind = InputEvent::Button;
            e.down = m.kind == guard::ButtonDown;
            // X counts left, middle, right as 1, 2, 3; InputEvent has left 0, right 1, middle 2.
            e.button = m.code == 1 ? 0 : m.code == 3 ? 1 : 2;
            break;
        case guard::Motion:
            e.kind = InputEvent::MoveTo;
            break;
        default:
            return;
    }
    // Only buttons and motion get here, with a place on the whole screen that is turned into the
    // show's own coordinates.
    place(screen_, m.x, m.y, e);
    out.push_back(e);
}

// The guard holds the pointer, and with it the cursor over the show.
void SdlBackend::tellGuardCursor(bool show) {
    // Sent without waiting, so that a full socket cannot hold up the show; the message is then
    // dropped.
    guard::Message m{};
    m.kind = guard::ShowCursor;
    m.code = show;
    (void)!send(guardFd_, &m, sizeof m, MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace platform
