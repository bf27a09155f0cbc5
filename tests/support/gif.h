// Reads an animated GIF back into the screens it shows, frame by frame (giflib).
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct GifShow {
    struct Frame {
        int x = 0, y = 0, w = 0, h = 0;  // the rectangle the frame's image covers
        int delayCs = 0;
        int disposal = 0;
        int transparent = -1;
        int tableSize = 0;             // entries of the colour table the image uses
        std::vector<uint32_t> screen;  // the whole screen once this frame is drawn, 0x00RRGGBB
    };
    int width = 0, height = 0;
    bool loops = false;  // the application block that makes viewers repeat it
    std::vector<Frame> frames;

    int totalCs() const {
        int t = 0;
        for (const Frame& f : frames) t += f.delayCs;
        return t;
    }
};

// False with error set when the file is no GIF that giflib reads in full.
inline bool readGif(const std::string& path, GifShow& show, std::string& error) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) {
        error = GifErrorString(code);
        return false;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &code);
        return false;
    }
    show = GifShow{};
    show.width = gif->SWidth;
    show.height = gif->SHeight;
    std::vector<uint32_t> screen(static_cast<size_t>(show.width) * show.height, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = image.ExtensionBlocks[e];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                !std::memcmp(b.Bytes, "NETSCAPE2.0", 11))
                show.loops = true;
        }
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const GifImageDesc& d = image.ImageDesc;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        GifShow::Frame f;
        f.x = d.Left;
        f.y = d.Top;
        f.w = d.Width;
        f.h = d.Height;
        f.delayCs = gcb.DelayTime;
        f.disposal = gcb.DisposalMode;
        f.transparent = gcb.TransparentColor;
        f.tableSize = map ? map->ColorCount : 0;
        for (int y = 0; y < d.Height && map; ++y)
            for (int x = 0; x < d.Width; ++x) {
                int index = image.RasterBits[static_cast<size_t>(y) * d.Width + x];
                if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
                const GifColorType& c = map->Colors[index];
                if (d.Left + x < show.width && d.Top + y < show.height)
                    screen[static_cast<size_t>(d.Top + y) * show.width + d.Left + x] =
                        static_cast<uint32_t>(c.Red) << 16 | c.Green << 8 | c.Blue;
            }
        f.screen = screen;
        show.frames.push_back(std::move(f));
    }
    DGifCloseFile(gif, &code);
    return true;
}
