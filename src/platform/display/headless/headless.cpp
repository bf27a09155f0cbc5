// The headless screen: pixels stay in memory and input comes from a script (script.h).
#include <poll.h>

#include <algorithm>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/headless/record.h"
#include "platform/display/headless/script.h"
#include "platform/kernel/signals.h"

namespace platform {

namespace {

struct Scheduled {
    uint32_t due;
    InputEvent event;
};

class HeadlessBackend : public Backend {
public:
    HeadlessBackend(int w, int h) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    bool live() const override { return false; }
    // The screen's pixels live here once a window covers it, as in a real screen's shared image.
    Surface* screenImage() override {
        // Made on the first request, so a run that never shares its screen holds no image.
        if (!image_.width) image_.reset(w_, h_, 32);
        return &image_;
    }

    // Hands out the input due at now, waiting first only when none is. The wait ends at the
    // timeout or the next due time, whichever is sooner: at 1000 with input due at 1030 and a
    // timeout of 50, it is 30 ms.
    void pump(std::deque<InputEvent>& out, uint32_t now, int timeoutMs) override {
        if (timeoutMs > 0 && !dueAt(now)) {
            uint32_t next = 0;
            int wait = timeoutMs;
            if (nextDue(next)) wait = std::min<int>(wait, std::max<int>(0, static_cast<int32_t>(next - now)));
            if (wait > 0) {
                // A caught signal ends the wait early, and then nothing more has fallen due.
                pollfd wake{signalWakeFd(), POLLIN, 0};
                // poll gives 0 only after the full wait, so now moves on and input due at its end
                // goes out in this same call.
                if (poll(&wake, wake.fd >= 0 ? 1 : 0, wait) == 0) now += wait;
            }
        }
        // The signed difference holds when the clock wraps: due 5 at now 0xFFFFFFFB is 10 ms
        // ahead, not long past.
        while (next_ < script_.size() && static_cast<int32_t>(script_[next_].due - now) <= 0)
            out.push_back(script_[next_++].event);
        recordFrames(now, out);
    }

    // The earlier of the next input and the recording's end; false, with t of no use, when there
    // is neither.
    bool nextDue(uint32_t& t) const override {
        uint32_t end = 0;
        bool ending = recordingEndDue(end);
        if (next_ >= script_.size()) {
            t = end;
            return ending;
        }
        t = script_[next_].due;
        if (ending && static_cast<int32_t>(end - t) < 0) t = end;
        return true;
    }

    std::vector<Scheduled> script_;

private:
    bool dueAt(uint32_t now) const {
        return next_ < script_.size() && static_cast<int32_t>(script_[next_].due - now) <= 0;
    }
    int w_, h_;
    size_t next_ = 0;
    Surface image_;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(int width, int height, const std::string& scriptPath,
                                             uint32_t startTime, std::string& error) {
    auto backend = std::make_unique<HeadlessBackend>(width, height);
    if (scriptPath.empty()) return backend;
    std::vector<ScriptInput> input;
    if (!readScript(scriptPath, input, error)) return nullptr;
    // Script times count from startTime. The order stays the script's: pump stops at the first
    // input not yet due.
    for (auto& i : input) backend->script_.push_back({startTime + i.ms, std::move(i.event)});
    return backend;
}

}  // namespace platform
