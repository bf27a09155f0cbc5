// Animated GIF files of a screen that changes a little at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"

struct GifFileType;

namespace platform {

// Writes a looping animated GIF frame by frame. A frame keeps only the rectangle that changed
// since the frame before, its unchanged pixels transparent, in a colour table of just the colours
// it needs. A frame of more than 256 colours is reduced by cutting boxes of colours, without
// dithering: dither would make a still picture crawl from frame to frame and spoil the cropping.
// A frame equal to the one before lengthens that one instead.
class GifWriter {
public:
    GifWriter() = default;
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Creates the file; false with error set.
    bool open(const std::string& path, int width, int height, std::string& error);
    // Adds a 32-bit image of the screen, shown for delayCs hundredths of a second. False once a
    // write has failed (or the image has another size); close tells why.
    bool add(const Surface& rgb, int delayCs);
    // Writes the last frame and closes the file; false with error set when any write failed.
    bool close(std::string& error);
    int frames() const { return written_; }

private:
    struct Frame {
        int x = 0, y = 0, w = 0, h = 0;
        std::vector<uint8_t> pixels;    // w * h colour indices
        std::vector<uint32_t> colours;  // 0x00RRGGBB
        int transparent = -1;
        int delayCs = 0;
    };
    Frame changes(const Surface& rgb) const;
    void write(const Frame& f);
    void fail();  // keeps the first failure's cause

    GifFileType* gif_ = nullptr;
    std::string path_;
    int width_ = 0, height_ = 0;
    Surface previous_;
    Frame pending_;
    bool hasPending_ = false;
    bool regular_ = false;  // a plain file, which a failure removes
    bool failed_ = false;
    int errno_ = 0, code_ = 0;
    int written_ = 0;
};

}  // namespace platform
