// The show's end of the socket of the lock's guard (guard/protocol.h), for any backend that runs
// under it: the guard holds the keyboard and the pointer and hands on what they bring, judges the
// passwords typed, and takes the show for hung unless it answers every ping. A backend owns one
// while the guard holds the screen and takes its input, its verdicts and its cursor through it.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/display/backend.h"

struct _XDisplay;

namespace guard {
struct Message;
}

namespace platform {

class GuardLink {
public:
    // Puts a position within the show's window, as the guard reports it, into e.x and e.y.
    using Place = std::function<void(int x, int y, InputEvent& e)>;
    // The backend's own input, appended to out.
    using TakeOwn = std::function<void(std::deque<InputEvent>& out)>;

    // fd: the guard's socket; keys: the X connection whose keyboard map gives the keycodes the
    // guard passes on their keys.
    GuardLink(int fd, _XDisplay* keys, Place place);

    // Appends the input that came while a password was checked, the backend's own (takeOwn) and
    // what the guard passed on; when there is none, waits up to timeoutMs for either, on the
    // guard's socket and on connection, the backend's, and takes what came then.
    void pump(std::deque<InputEvent>& out, int timeoutMs, int connection, const TakeOwn& takeOwn);
    // The guard's verdict on an entry (ZPC_MATCH or ZPC_MISMATCH). The input that comes meanwhile
    // waits for the next pump.
    int check(const std::string& entry, const std::string& scrambled);
    // The milliseconds it takes no other check after its last wrong one.
    int wait() const { return wait_; }
    // The guard holds the pointer, and with it the cursor over the show.
    void showCursor(bool show);

private:
    // One message of the guard's within timeoutMs (-1: however long it takes); false when none
    // came. The guard gone, the show has no screen left (exit 1).
    bool read(int timeoutMs, guard::Message* m);
    [[noreturn]] static void gone();
    void input(const guard::Message& m, std::deque<InputEvent>& out);

    int fd_;
    _XDisplay* keys_;
    Place place_;
    int wait_ = 0;                  // the wait its last verdict asked for
    std::deque<InputEvent> early_;  // its input that came while it checked a password
};

}  // namespace platform
