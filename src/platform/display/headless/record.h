// The show played off-screen into an animated GIF: --record FILE --seconds N [--size WxH].
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/display/backend.h"

namespace platform {

// Judges the recording's options (empty when not given) and settles what it plays on: a headless
// display of --size, else of the size of the headless display asked for, else 640 x 480, in the
// format of the one asked for, else 32 bits; and the virtual clock. False with error set.
bool planRecording(const std::string& file, const std::string& seconds, const std::string& size,
                   std::string& displayKind, std::string& clockKind, std::string& error);
// Creates the file once the clock runs, so that a bad path fails before the show.
bool startRecording(std::string& error);
bool recording();
// For the headless display as it polls at `now`: takes the frames that fell due; once the
// recording is complete, writes it and adds the key that ends the show.
void recordFrames(uint32_t now, std::deque<InputEvent>& out);
// When that key falls due, while it has not gone out.
bool recordingEndDue(uint32_t& t);
// Writes the recording however far it came; false with error set if it could not be written.
bool finishRecording(std::string& error);

}  // namespace platform
