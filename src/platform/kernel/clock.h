// The one clock of the platform: monotonic real time, or virtual time that moves only when the
// program waits, so that hours of show run in seconds and identically every time.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
public:
    void start(bool isVirtual);
    bool isVirtual() const { return virtual_; }
    uint32_t now() const { return virtual_ ? vnow_ : monotonicMs(); }  // milliseconds, 32-bit, wraps
    // Virtual time only: move on by ms, or to an absolute reading.
    void advance(uint32_t ms) { vnow_ += ms; }
    void advanceTo(uint32_t t) {
        if (static_cast<int32_t>(t - vnow_) > 0) vnow_ = t;
    }
    // The reading at start; scripted input counts from it.
    uint32_t startReading() const { return start_; }

private:
    static uint32_t monotonicMs();
    bool virtual_ = false;
    uint32_t vnow_ = 0;
    uint32_t start_ = 0;
};

extern constinit Clock theClock;
inline Clock& clock() { return theClock; }

}  // namespace platform
