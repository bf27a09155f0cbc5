// Colour reduction: one shared 256-entry table for all 8-bit pictures, and error diffusion onto
// a fixed table (the 16 display colours).
#pragma once

#include <cstdint>
#include <vector>

namespace picgen {

// A picture ready for reduction: opaque colours (0xRRGGBB, black where transparent).
struct Flat {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    std::vector<uint8_t> opaque;  // 1 where the mask is black
    std::vector<uint8_t> plain;   // 1 where the picture must stay one flat colour (no dither)
};

// Builds a 256-entry table: fixed[i] for every i with isFixed[i]; the other entries are fitted to
// the opaque pixels of all pictures (median cut, then k-means), pins first. Deterministic.
std::vector<uint32_t> buildPalette(const std::vector<const Flat*>& pictures, const std::vector<uint32_t>& fixed,
                                   const std::vector<bool>& isFixed, const std::vector<uint32_t>& pins);

// Maps a picture onto palette (any entry) with serpentine Floyd-Steinberg error diffusion of the
// given strength (0 = nearest colour). Transparent pixels become transparentIndex; plain pixels
// and pixels whose colour is in the table exactly take no diffused error.
std::vector<uint8_t> reduce(const Flat& picture, const std::vector<uint32_t>& palette, double strength,
                            uint8_t transparentIndex);

int nearestIndex(const std::vector<uint32_t>& palette, int r, int g, int b);

}  // namespace picgen
