// What the guard of a locked screen and the show it runs say to each other: one fixed-size
// message a packet over a socket pair of packets (SOCK_SEQPACKET), so that nothing needs framing
// and either side sees the other's end as the end of the stream.
#pragma once

#include <cstdint>

namespace guard {

// The launcher hands the guard the stored form of the password on this descriptor (read to its
// end, then closed); the show finds its end of the socket pair on the same number.
constexpr int kHandoverFd = 3;
// Set for the show, so that it knows the guard holds the screen and speaks on kHandoverFd.
constexpr const char kShowVariable[] = "ZEPHYR_GUARDED";

enum Kind : uint8_t {
    // guard -> show: the input the guard's grabs take, as the X server reported it (named apart
    // from Xlib's event macros, which both sides include).
    KeyDown = 1,
    KeyUp,
    ButtonDown,
    ButtonUp,
    Motion,
    Ping,     // answered with Pong; a show that stops answering for 5 s is ended and run again
    // code 1: the password was right, and the guard unlocks once the show has ended; 0: wrong, and
    // x holds the milliseconds for which the guard takes no other check (it grows with each wrong one)
    Verdict,
    // show -> guard
    Pong = 64,
    Check,   // text: the typed entry, upper-cased, a zero, then the entry's scrambled form
    ShowCursor,  // code 1: show the pointer over the show, 0: hide it
};

struct Message {
    uint8_t kind;
    uint8_t pad[3];
    uint32_t code;   // keys: the X keycode; buttons: the X button number; Verdict, ShowCursor: the value
    uint32_t state;  // keys, buttons: the X modifier state
    int32_t x, y;    // buttons, motion: the position within the show's window
    char text[112];  // Check: both forms, each at most 40 bytes with its zero; wiped after use
};
static_assert(sizeof(Message) == 132);

}  // namespace guard
