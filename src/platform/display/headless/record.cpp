/*
 * Turns a run of the show on the virtual clock into a GIF. planRecording builds the single
 * Recording held in rec, startRecording opens the file and notes the clock's start, and
 * recordFrames, given the time at a poll, adds the composed screen for the frame times gone by and
 * in the end closes the file and queues Escape. rec stays null without a plan, which recording,
 * recordFrames and recordingEndDue allow for; startRecording and finishRecording dereference it
 * unchecked, so a successful planRecording must come first.
 */
#include "platform/display/headless/record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/display/display.h"
#include "platform/display/gif.h"
#include "platform/kernel/clock.h"

namespace platform {

namespace {

// Ten frames a second: every delay a whole number of hundredths, effects still read as motion,
// and the file stays small.
constexpr int kFramesPerSecond = 10;
// Both lengths must divide evenly to agree: 10 frames a second give 100 ms and 10 hundredths,
// while 30 would give 33 ms against 3 hundredths, and playback would drift from the clock.
constexpr uint32_t kFrameMs = 1000 / kFramesPerSecond;
constexpr int kFrameCs = 100 / kFramesPerSecond;
constexpr int kMaxSeconds = 3600;
// A show that still runs this long after its end key waits for something no key gives it: the
// password prompt of a protected saver.
constexpr uint32_t kEndGraceMs = 30000;

struct Recording {
    std::string path;
    int seconds = 0;
    int width = 0, height = 0;
    uint32_t start = 0;
    // Never more than seconds * kFramesPerSecond. One add can cover several frame times, so this
    // is not the number of pictures.
    int taken = 0;  // frame times passed
    bool ended = false;
    uint32_t endedAt = 0;
    bool closed = false;
    std::string error;  // from closing
    GifWriter gif;
    bool bar = false;
    int shownPercent = -1;
};
std::unique_ptr<Recording> rec;

// A whole number from 1 to max, digits only.
bool parseCount(const std::string& text, int max, int& n) {
    // from_chars skips no blanks, and p == end refuses a tail: "12x" stops at the x. n may have
    // been written even when the result is false.
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, n);
    return !text.empty() && text[0] != '-' && text[0] != '+' && ec == std::errc() && p == end && n >= 1 && n <= max;
}

void showProgress(Recording& r) {
    if (!r.bar) return;
    int total = r.seconds * kFramesPerSecond, percent = r.taken * 100 / total;
    // Redraws only when the percentage moves. At 25 of 50 frame times it is 50, which fills 15 of
    // the 30 cells. total is at least 10, since planRecording refuses less than one second.
    if (percent == r.shownPercent) return;
    r.shownPercent = percent;
    constexpr int kWidth = 30;
    int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\rzephyr: recording [%s%s] %3d%% %5.1f of %d s", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), percent, r.taken / double(kFramesPerSecond), r.seconds);
}

void close(Recording& r) {
    // recordFrames closes at the end of the recording and finishRecording closes again; the flag
    // makes the second call do nothing, and r.error keeps what the first one left.
    if (r.closed) return;
    r.closed = true;
    bool ok = r.gif.close(r.error);
    if (r.bar) std::fputc('\n', stderr);
    if (!ok) return;
    // Zeroed first, so that a failed stat reports 0 KB. The size is rounded up: 2049 bytes count
    // as 3 KB.
    struct stat st {};
    stat(r.path.c_str(), &st);
    std::fprintf(stderr, "zephyr: %.1f s of show in %d frames, %lld KB: %s\n", r.taken / double(kFramesPerSecond),
                 r.gif.frames(), static_cast<long long>(st.st_size + 1023) / 1024, r.path.c_str());
}

}  // namespace

bool planRecording(const std::string& file, const std::string& seconds, const std::string& size,
                   std::string& displayKind, std::string& clockKind, std::string& error) {
    if (file.empty()) {
        error = "--seconds and --size go with --record FILE.gif";
        return false;
    }
    auto r = std::make_unique<Recording>();
    r->path = file;
    if (!parseCount(seconds, kMaxSeconds, r->seconds)) {
        error = seconds.empty() ? "--record needs --seconds N"
                                : "--seconds must be a whole number from 1 to " + std::to_string(kMaxSeconds) +
                                      ", not \"" + seconds + "\"";
        return false;
    }
    // The format, and the size unless --size gives one, of the display asked for.
    std::string bpp = "32", wxh = "640x480";
    if (!displayKind.empty()) {
        if (!validDisplayKind(displayKind, "", error)) return false;
        if (realScreen(displayKind)) {
            error = "--record plays off-screen: it cannot go with the display " + displayKind;
            return false;
        }
        // For "headless:800x600x16" the last x is at 16, so 7 characters from 9 on give "800x600"
        // and the rest gives "16".
        wxh = displayKind.substr(9, displayKind.rfind('x') - 9);  // after "headless:"
        bpp = displayKind.substr(displayKind.rfind('x') + 1);
    }
    if (!size.empty()) {
        size_t x = size.find('x');
        int w, h;
        if (x == std::string::npos || !parseCount(size.substr(0, x), 16384, w) ||
            !parseCount(size.substr(x + 1), 16384, h)) {
            error = "--size must be WIDTHxHEIGHT, each from 1 to 16384, not \"" + size + "\"";
            return false;
        }
        wxh = size;
    }
    if (clockKind == "real") {
        error = "--record plays on the virtual clock, not the real one";
        return false;
    }
    // The two kinds and rec are set only here, once every check has passed. With --size 320x200
    // and a 16-bit headless display this makes "headless:320x200x16".
    displayKind = "headless:" + wxh + "x" + bpp;
    clockKind = "virtual";
    r->width = std::atoi(wxh.c_str());
    r->height = std::atoi(wxh.c_str() + wxh.find('x') + 1);
    rec = std::move(r);
    return true;
}

bool startRecording(std::string& error) {
    if (!rec->gif.open(rec->path, rec->width, rec->height, error)) return false;
    rec->start = clock().startReading();
    rec->bar = isatty(STDERR_FILENO);
    return true;
}

bool recording() { return rec != nullptr; }

void recordFrames(uint32_t now, std::deque<InputEvent>& out) {
    if (!rec) return;
    Recording& r = *rec;
    // Unsigned differences stay right when the millisecond count wraps past 2^32.
    const uint32_t elapsed = now - r.start, total = static_cast<uint32_t>(r.seconds) * kFramesPerSecond;
    // The GIF is already closed by now, so leaving here cuts off the show and not the file.
    if (r.ended) {
        if (now - r.endedAt > kEndGraceMs) {
            std::fprintf(stderr,
                         "zephyr: the show did not end after the recording; a protected saver asks for its "
                         "password (--config-dir=DIR takes settings from elsewhere)\n");
            std::exit(1);
        }
        return;
    }
    // The frames whose times have come all show the screen as it is: nothing drew while the
    // clock moved on to now.
    uint32_t due = std::min(total, elapsed / kFrameMs + 1);
    bool took = true;
    if (due > static_cast<uint32_t>(r.taken)) {
        took = r.gif.add(display().composed(), static_cast<int>(due - r.taken) * kFrameCs);
        r.taken = static_cast<int>(due);
        showProgress(r);
    }
    // The last frame must also last its full time: in a recording of one second it is taken at 900
    // ms, but the end comes at 1000 ms.
    if (elapsed < total * kFrameMs && took) return;  // a failed write ends the show at once
    close(r);
    r.ended = true;
    r.endedAt = now;
    parseScriptCommand("key Escape", out);
}

bool recordingEndDue(uint32_t& t) {
    if (!rec || rec->ended) return false;
    // The same moment at which recordFrames finds its time used up, seconds * 10 frames of 100 ms
    // each.
    t = rec->start + static_cast<uint32_t>(rec->seconds) * 1000;
    return true;
}

bool finishRecording(std::string& error) {
    close(*rec);
    error = rec->error;
    return error.empty();
}

}  // namespace platform
