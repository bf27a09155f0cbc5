/*
 * Round-trip and exact-byte tests for the run-length and uncompressed bitmap encoders. makePixels
 * builds repeatable test images, the encoders turn them into token streams, and decode reads a
 * stream back under strict rules, giving either the pixels or the first rule that was broken.
 * countTokens walks the same token format without checking it and only tallies the kinds. The
 * other tests compare small outputs byte for byte, expect exceptions for bad arguments and read
 * the packed bitmap by its field offsets.
 */
#include "dib/dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>

using namespace dibtools;

namespace {

// A strict reader of the encoders' streams: every row filled exactly, rows ended by end of line,
// the last by end of bitmap, absolute runs of at least 3 pixels padded to 16 bits, no deltas.
// Returns top-down indexes, or nothing with the reason in *why.
std::optional<std::vector<uint8_t>> decode(const std::vector<uint8_t>& s, int width, int height, int bits,
                                           std::string* why) {
    // The filler cannot survive a successful return, because a row may only end once it has been
    // filled to its full width.
    std::vector<uint8_t> out(size_t(width) * height, 0xEE);
    size_t i = 0;
    int x = 0, row = 0;  // row counts up from the bottom
    // Writes one pixel and steps right, or returns false without writing when the row is full.
    // Stream row 0 is the bottom one, so with a height of 3 it lands in output row 2.
    auto put = [&](uint8_t v) {
        if (x >= width) return false;
        out[size_t(height - 1 - row) * width + x++] = v;
        return true;
    };
    while (true) {
        // A token is two bytes, so both must be present before either is read. The comma
        // expression stores the reason first and then yields the empty result, which means why
        // must point to a string.
        if (i + 2 > s.size()) return *why = "stream ends without end of bitmap", std::nullopt;
        uint8_t a = s[i], b = s[i + 1];
        i += 2;
        if (a > 0) {
            for (int k = 0; k < a; ++k) {
                // A 4-bit run alternates the two nibbles of its byte, high one first: 0x3C yields
                // 3, 12, 3, 12 and so on.
                uint8_t v = bits == 8 ? b : (k & 1) ? (b & 0x0F) : (b >> 4);
                if (!put(v)) return *why = "encoded run past row end", std::nullopt;
            }
        } else if (b == 0 || b == 1) {
            if (x != width) return *why = "row ended early", std::nullopt;
            if (b == 1) {
                if (row != height - 1) return *why = "end of bitmap before the last row", std::nullopt;
                if (i != s.size()) return *why = "bytes after end of bitmap", std::nullopt;
                return out;
            }
            // The last row may not be closed by an end of line. With height 1, the first such
            // token already raises row to 1 and fails.
            if (++row >= height) return *why = "end of line after the last row", std::nullopt;
            x = 0;
        } else if (b == 2) {
            return *why = "unexpected delta", std::nullopt;
        } else {
            // Five 4-bit pixels need 3 bytes and take 4 with padding; three 8-bit pixels also grow
            // from 3 to 4.
            size_t bytes = bits == 8 ? b : (b + 1) / 2;
            size_t padded = (bytes + 1) & ~size_t(1);
            // The check includes the padding, so neither the pixel loop nor the padding loop below
            // can read past the stream.
            if (i + padded > s.size()) return *why = "absolute run past stream end", std::nullopt;
            for (int k = 0; k < b; ++k) {
                uint8_t v = bits == 8 ? s[i + k] : (k & 1) ? (s[i + k / 2] & 0x0F) : (s[i + k / 2] >> 4);
                if (!put(v)) return *why = "absolute run past row end", std::nullopt;
            }
            for (size_t k = bytes; k < padded; ++k)
                if (s[i + k] != 0) return *why = "padding byte not zero", std::nullopt;
            i += padded;
        }
    }
}

struct Counts {
    int encoded = 0, absolute = 0, eol = 0, eob = 0;
};

// Absolute data is skipped with its padding, otherwise pixel bytes would be taken for tokens.
// There is no case for deltas: a second byte of 2 would be counted as an absolute run, so use this
// on streams that follow decode's rules.
Counts countTokens(const std::vector<uint8_t>& s, int bits) {
    Counts c;
    for (size_t i = 0; i + 1 < s.size();) {
        uint8_t a = s[i], b = s[i + 1];
        i += 2;
        if (a > 0)
            ++c.encoded;
        else if (b == 0)
            ++c.eol;
        else if (b == 1)
            ++c.eob;
        else {
            ++c.absolute;
            size_t bytes = bits == 8 ? b : (b + 1) / 2;
            i += (bytes + 1) & ~size_t(1);
        }
    }
    return c;
}

enum class Pattern { Constant, TwoColourAlternating, Ramp, Random, RandomRuns, Mixed };

// The same arguments give the same pixels on each platform, since the sequence of std::mt19937 is
// fixed by the standard. colours may be at most 256 for the values to fit a byte.
std::vector<uint8_t> makePixels(Pattern p, int w, int h, int colours, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        // The run state starts afresh on each row, so a generated run does not continue from one
        // row into the next.
        int runLeft = 0;
        uint8_t runValue = 0;
        for (int x = 0; x < w; ++x) {
            uint8_t v = 0;
            switch (p) {
                case Pattern::Constant: v = uint8_t(y % colours); break;
                case Pattern::TwoColourAlternating: v = uint8_t(((x + y) & 1) ? 3 : 9) % colours; break;
                case Pattern::Ramp: v = uint8_t((x + 7 * y) % colours); break;
                case Pattern::Random: v = uint8_t(rng() % colours); break;
                case Pattern::RandomRuns:
                    if (runLeft == 0) {
                        // Lengths are 1 to 9. Two neighbouring runs can draw the same value and
                        // then form one longer run.
                        runLeft = 1 + int(rng() % 9);
                        runValue = uint8_t(rng() % colours);
                    }
                    --runLeft;
                    v = runValue;
                    break;
                case Pattern::Mixed:
                    // a long run, a stretch of distinct values, a pair, a single, repeat
                    v = (x % 40) < 12 ? 5 : (x % 40) < 30 ? uint8_t((x * 3) % colours) : (x % 40) < 32 ? 1 : uint8_t(x % colours);
                    break;
            }
            px[size_t(y) * w + x] = v;
        }
    }
    return px;
}

const char* name(Pattern p) {
    switch (p) {
        case Pattern::Constant: return "constant";
        case Pattern::TwoColourAlternating: return "alternating";
        case Pattern::Ramp: return "ramp";
        case Pattern::Random: return "random";
        case Pattern::RandomRuns: return "runs";
        case Pattern::Mixed: return "mixed";
    }
    return "?";
}

// Assembles the value from little-endian bytes, whatever the byte order of the host.
uint32_t read32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}
uint16_t read16(const std::vector<uint8_t>& d, size_t at) { return uint16_t(d[at] | d[at + 1] << 8); }

}  // namespace

// Every encoder output must decode back to its input, for row widths around the 255-pixel run
// limit and the odd widths where the padding rules bite.
TEST(RleEncoders, RoundTripOverPatternsAndSizes) {
    const int widths[] = {1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 120, 254, 255, 256, 257, 300, 511, 512};
    const Pattern patterns[] = {Pattern::Constant, Pattern::TwoColourAlternating, Pattern::Ramp,
                                Pattern::Random,   Pattern::RandomRuns,           Pattern::Mixed};
    for (int bits : {8, 4}) {
        for (Pattern p : patterns) {
            for (int w : widths) {
                for (int h : {1, 3}) {
                    SCOPED_TRACE(std::string(name(p)) + " bits=" + std::to_string(bits) + " w=" + std::to_string(w) +
                                 " h=" + std::to_string(h));
                    // 4-bit images keep to 16 colours because encodeRle4 throws on larger values.
                    // The seed depends only on the size, so the trace text is enough to rebuild a
                    // failing image.
                    auto px = makePixels(p, w, h, bits == 8 ? 256 : 16, uint32_t(w * 31 + h));
                    auto s = bits == 8 ? encodeRle8(px.data(), w, h) : encodeRle4(px.data(), w, h);
                    std::string why;
                    auto back = decode(s, w, h, bits, &why);
                    // This has to be an assertion that stops the test, as the next line
                    // dereferences the result.
                    ASSERT_TRUE(back.has_value()) << why;
                    EXPECT_EQ(*back, px);
                    Counts c = countTokens(s, bits);
                    // The top row is closed by the end of bitmap alone, so a height of 1 has no
                    // end of line.
                    EXPECT_EQ(c.eol, h - 1);
                    EXPECT_EQ(c.eob, 1);
                }
            }
        }
    }
}

// Runs compress and distinct values use absolute runs: both token kinds appear, and a row of one
// colour takes a handful of bytes.
TEST(RleEncoders, UseEncodedAndAbsoluteRuns) {
    for (int bits : {8, 4}) {
        SCOPED_TRACE(bits);
        auto mixed = makePixels(Pattern::Mixed, 200, 2, bits == 8 ? 256 : 16, 1);
        auto s = bits == 8 ? encodeRle8(mixed.data(), 200, 2) : encodeRle4(mixed.data(), 200, 2);
        Counts c = countTokens(s, bits);
        EXPECT_GT(c.encoded, 0);
        EXPECT_GT(c.absolute, 0);

        // The value 7 fits in four bits, so the same row serves both encoders.
        std::vector<uint8_t> flat(600, 7);
        auto f = bits == 8 ? encodeRle8(flat.data(), 600, 1) : encodeRle4(flat.data(), 600, 1);
        // 255 + 255 + 90: three encoded runs and the end of bitmap
        EXPECT_EQ(f.size(), 8u);
    }
}

TEST(RleEncoders, FourBitAlternationIsOneEncodedRun) {
    std::vector<uint8_t> px(40);
    for (int x = 0; x < 40; ++x) px[x] = (x & 1) ? 0x0C : 0x03;
    auto s = encodeRle4(px.data(), 40, 1);
    // Even pixels supply the high nibble and odd ones the low nibble: 3 and 12 make 0x3C, repeated
    // for 40 pixels, then the end of bitmap.
    EXPECT_EQ(s, (std::vector<uint8_t>{40, 0x3C, 0, 1}));
}

TEST(RleEncoders, RejectBadInput) {
    uint8_t px[4] = {1, 2, 16, 3};
    // In order: the pixel 16 does not fit in four bits for either 4-bit path, a width of zero, a
    // depth of 1 bit, and 8-bit pixels combined with 4-bit compression.
    EXPECT_THROW(encodeRle4(px, 4, 1), std::invalid_argument);
    EXPECT_THROW(packRows(px, 4, 1, 4), std::invalid_argument);
    EXPECT_THROW(encodeRle8(px, 0, 1), std::invalid_argument);
    EXPECT_THROW(packRows(px, 4, 1, 1), std::invalid_argument);
    EXPECT_THROW(makeDib(px, 4, 1, 8, kBiRle4, {}), std::invalid_argument);
}

// Uncompressed rows: bottom row first, each padded to a multiple of 4 bytes, high nibble first.
TEST(PackRows, BottomUpPaddedRows) {
    const uint8_t px[2 * 5] = {1, 2, 3, 4, 5,  //
                               6, 7, 8, 9, 10};
    EXPECT_EQ(packRows(px, 5, 2, 8), (std::vector<uint8_t>{6, 7, 8, 9, 10, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}));
    // Five pixels fill two and a half bytes. The unused low nibble is zero, and one more zero byte
    // completes the four.
    EXPECT_EQ(packRows(px, 5, 2, 4), (std::vector<uint8_t>{0x67, 0x89, 0xA0, 0, 0x12, 0x34, 0x50, 0}));
    const uint8_t wide[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(packRows(wide, 9, 1, 4).size(), 8u);  // 5 bytes of pixels padded to 8
}

TEST(PackedDib, HeaderAndColourTable) {
    std::vector<uint32_t> palette(16);
    // Palette words hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Entry 5 is
    // thus red 5, green 10, blue 15, three different values that expose a swapped channel.
    for (int i = 0; i < 16; ++i) palette[i] = uint32_t(i) << 16 | uint32_t(2 * i) << 8 | uint32_t(3 * i);
    const uint8_t px[6] = {0, 1, 2, 3, 4, 5};
    auto dib = makeDib(px, 3, 2, 4, kBiRle4, palette);
    ASSERT_GE(dib.size(), 40u + 64u);
    EXPECT_EQ(read32(dib, 0), 40u);
    EXPECT_EQ(read32(dib, 4), 3u);
    // A positive height marks the rows as bottom-up.
    EXPECT_EQ(read32(dib, 8), 2u);
    EXPECT_EQ(read16(dib, 12), 1);
    EXPECT_EQ(read16(dib, 14), 4);
    EXPECT_EQ(read32(dib, 16), kBiRle4);
    EXPECT_EQ(read32(dib, 20), dib.size() - 40 - 64);
    EXPECT_EQ(read32(dib, 24), 0u);
    EXPECT_EQ(read32(dib, 28), 0u);
    EXPECT_EQ(read32(dib, 32), 16u);
    EXPECT_EQ(read32(dib, 36), 16u);
    // RGBQUAD: blue, green, red, reserved
    EXPECT_EQ(dib[40 + 4 * 5 + 0], 15);
    EXPECT_EQ(dib[40 + 4 * 5 + 1], 10);
    EXPECT_EQ(dib[40 + 4 * 5 + 2], 5);
    EXPECT_EQ(dib[40 + 4 * 5 + 3], 0);
    std::string why;
    // Pixel data starts after the 40-byte header and 16 table entries of 4 bytes, at offset 104.
    std::vector<uint8_t> data(dib.begin() + 104, dib.end());
    auto back = decode(data, 3, 2, 4, &why);
    ASSERT_TRUE(back.has_value()) << why;
    EXPECT_EQ(*back, std::vector<uint8_t>(px, px + 6));
}
