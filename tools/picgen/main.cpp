// picgen: draws the show's pictures and writes them as packed DIB resources.
//
//   picgen --out DIR [--icon DIR] [--preview DIR] [--sheet FILE.png] [--fonts LIBERATION_DIR DEJAVU_DIR]
//
// DIR receives <id>.dib for the 256-colour set (1101-1115), the 16-colour set (1131-1145), the
// masks (1161-1175) and the palette picture 1199; the icon DIR receives the program's icon,
// zephyr.png (48 x 48) and zephyr.svg. The output is the same on every run.

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art.h"
#include "canvas.h"
#include "dib/dib.h"
#include "platform/gdi/colors.h"
#include "quantize.h"

namespace fs = std::filesystem;
using namespace picgen;

namespace {

// Compression of each resource: 256-colour picture, 16-colour picture, mask.
struct Formats {
    uint32_t picture8, picture4, mask;
};

// Takes the picture number, 1 to 15, not a resource id. kBiRgb leaves the pixels uncompressed; a
// run-length code must match the bit depth passed to makeDib, so kBiRle8 belongs to the 8-bit
// columns and kBiRle4 to the 4-bit one.
Formats formatsOf(int n) {
    using namespace dibtools;
    switch (n) {
        case 1: return {kBiRle8, kBiRle4, kBiRgb};
        case 7: return {kBiRgb, kBiRgb, kBiRle8};
        case 9:
        case 10:
        case 12:
        case 13:
        case 14:
        case 15: return {kBiRgb, kBiRgb, kBiRgb};
        default: return {kBiRle8, kBiRle4, kBiRle8};
    }
}

constexpr double kDither8 = 0.75;  // light error diffusion for the 256-colour set
constexpr double kDither4 = 1.0;

// Copies the surface into three row-by-row arrays of width times height, so the surface can be
// destroyed afterwards. It expects an ARGB32 image surface of the picture's size.
Flat flatten(const PictureInfo& info, cairo_surface_t* s) {
    Flat f;
    f.width = info.width;
    f.height = info.height;
    size_t n = size_t(f.width) * f.height;
    f.rgb.assign(n, 0);
    f.opaque.assign(n, 0);
    f.plain.assign(n, 0);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // The stride counts bytes and can exceed the width of a row, so the row is found by
            // byte before the cast to 32-bit pixels.
            uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            size_t at = size_t(y) * f.width + x;
            // Premultiplied colour is the picture composited over black; a shaped picture keeps
            // the pixels that are at least half covered and is black elsewhere.
            bool in = !info.shaped || (p >> 24) >= 128;
            f.opaque[at] = in;
            f.rgb[at] = in ? (p & 0xFFFFFF) : 0;
        }
    // Nothing is clipped here, so each rectangle has to lie inside the picture. One reaching past
    // the right edge would mark pixels at the start of the next row, and one past the bottom would
    // write beyond the array.
    for (const PlainRect& r : info.plain)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) f.plain[size_t(y) * f.width + x] = 1;
    return f;
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// An opaque ARGB surface of indexes through a palette; transparent where mask says so.
cairo_surface_t* toSurface(const std::vector<uint8_t>& idx, int w, int h, const std::vector<uint32_t>& palette,
                           const std::vector<uint8_t>* opaque = nullptr) {
    // The caller owns the surface. Flushing before and marking dirty after the direct writes keeps
    // cairo's own view of the pixels in step with them. Every index must lie within the palette.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t at = size_t(y) * w + x;
            bool on = !opaque || (*opaque)[at];
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = on ? 0xFF000000u | palette[idx[at]] : 0;
        }
    cairo_surface_mark_dirty(s);
    return s;
}

void writePng(cairo_surface_t* s, const fs::path& path) {
    if (cairo_surface_write_to_png(s, path.string().c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string());
}

// Pixels enlarged without smoothing, to judge dithering and edges.
void writeZoomedPng(cairo_surface_t* s, int zoom, const fs::path& path) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* big = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * zoom, h * zoom);
    cairo_t* cr = cairo_create(big);
    cairo_scale(cr, zoom, zoom);
    cairo_set_source_surface(cr, s, 0, 0);
    // The filter belongs to the source pattern, so it can be set only once the surface has become
    // the source. Transparent pixels come out black, as the RGB24 target has no alpha and starts
    // out black.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    writePng(big, path);
    cairo_surface_destroy(big);
}

// The program's icon: the crest, fitted into a square and centred on it.
constexpr int kIconSize = 48;

void drawIcon(cairo_surface_t* target) {
    // Looked up by number rather than position; the list has to contain picture 2, since the
    // iterator is dereferenced at once.
    const PictureInfo& crest = *std::find_if(pictures().begin(), pictures().end(),
                                             [](const PictureInfo& p) { return p.number == 2; });
    cairo_t* cr = cairo_create(target);
    double scale = double(kIconSize) / std::max(crest.width, crest.height);
    // Translation comes before scaling, so the margins are in target units: a 96 x 144 picture
    // would scale by 1/3 to 32 x 48 and sit 8 from the left.
    cairo_translate(cr, (kIconSize - crest.width * scale) / 2, (kIconSize - crest.height * scale) / 2);
    cairo_scale(cr, scale, scale);
    drawPictureOn(cr, crest);
    cairo_destroy(cr);
}

// Both files come from the same drawing code, so the SVG is built from the picture's drawing
// operations and not from the pixels of the PNG.
void writeIcons(const fs::path& dir) {
    fs::create_directories(dir);
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIconSize, kIconSize);
    drawIcon(png);
    writePng(png, dir / "zephyr.png");
    cairo_surface_destroy(png);
    const fs::path svgPath = dir / "zephyr.svg";
    cairo_surface_t* svg = cairo_svg_surface_create(svgPath.string().c_str(), kIconSize, kIconSize);
    // Without this cairo gives the SVG's size in points, not pixels.
    cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PX);
    drawIcon(svg);
    cairo_surface_finish(svg);
    // Finishing writes out the rest of the file, so the status is read after it and before the
    // surface is gone.
    cairo_status_t status = cairo_surface_status(svg);
    cairo_surface_destroy(svg);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + svgPath.string());
}

// info points into the list returned by pictures(), which has to stay put while results are in
// use. The three vectors hold one byte per pixel in the order of flat, the 16-colour set included;
// they stay empty until the shared palette is known.
struct Result {
    const PictureInfo* info;
    Flat flat;
    std::vector<uint8_t> idx8, idx4, mask;
};

void writeContactSheet(const std::vector<Result>& results, const std::vector<uint32_t>& palette,
                       const fs::path& path) {
    const int width = 1040, gap = 16, label = 18;
    struct Place {
        int x, y;
    };
    // Positions are worked out in a first pass because the sheet's height must be known before its
    // surface is made.
    std::vector<Place> places;
    int x = gap, y = gap, rowH = 0;
    for (const Result& r : results) {
        // A row breaks when the picture and its right gap would pass 1040. Three pictures 400 wide
        // start at 16, 432 and then 16 again, as 848 + 400 + 16 is too much; if the first row was
        // 150 high, y moves from 16 to 200.
        if (x + r.info->width + gap > width) {
            x = gap;
            y += rowH + label + gap;
            rowH = 0;
        }
        places.push_back({x, y});
        x += r.info->width + gap;
        rowH = std::max(rowH, r.info->height);
    }
    int height = y + rowH + label + gap;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.08, 0.09, 0.12);
    cairo_paint(cr);
    for (size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        cairo_surface_t* pic = toSurface(r.idx8, r.info->width, r.info->height, palette, &r.flat.opaque);
        cairo_set_source_surface(cr, pic, places[i].x, places[i].y);
        cairo_paint(cr);
        cairo_surface_destroy(pic);
        useFont(cr, Font::SansBold, 12);
        std::string text = std::to_string(r.info->number) + "  " + std::to_string(r.info->width) + " x " +
                           std::to_string(r.info->height);
        cairo_new_path(cr);
        textPathAt(cr, text, places[i].x, places[i].y + r.info->height + 14);
        cairo_set_source_rgb(cr, 0.75, 0.78, 0.85);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    writePng(sheet, path);
    cairo_surface_destroy(sheet);
}

// Relies on the order of results: the first is the wall tile and the one at index 10 the
// scoreboard, so at least eleven are needed.
void writePreviews(const std::vector<Result>& results, const std::vector<uint32_t>& palette8,
                   const std::vector<uint32_t>& palette4, const std::vector<uint8_t>& stripes, const fs::path& dir) {
    fs::create_directories(dir);
    for (const Result& r : results) {
        int w = r.info->width, h = r.info->height;
        std::string base = (dir / ("p" + std::to_string(r.info->number))).string();
        cairo_surface_t* s = toSurface(r.idx8, w, h, palette8);
        writePng(s, base + "_8.png");
        writeZoomedPng(s, 3, base + "_8z.png");
        cairo_surface_destroy(s);
        s = toSurface(r.idx4, w, h, palette4);
        writePng(s, base + "_4.png");
        writeZoomedPng(s, 3, base + "_4z.png");
        cairo_surface_destroy(s);
        // The mask holds 0 and 255, the first and last entries of the table, so it can be shown
        // through the 256-colour palette.
        s = toSurface(r.mask, w, h, palette8);
        writePng(s, base + "_mask.png");
        cairo_surface_destroy(s);
    }
    // the wall of tiles, in both sets
    for (int set = 0; set < 2; ++set) {
        const Result& r = results[0];
        cairo_surface_t* tile = set ? toSurface(r.idx4, r.info->width, r.info->height, palette4)
                                    : toSurface(r.idx8, r.info->width, r.info->height, palette8);
        cairo_surface_t* wall = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
        cairo_t* cr = cairo_create(wall);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        // a montage through the masks over the wall
        int x = 10, y = 10;
        // The tile itself is left out. Each picture advances x by two thirds of its width, so
        // neighbours overlap: one 120 wide moves it by 80.
        for (size_t i = 1; i < results.size(); ++i) {
            const Result& m = results[i];
            cairo_surface_t* pic = set ? toSurface(m.idx4, m.info->width, m.info->height, palette4, &m.flat.opaque)
                                       : toSurface(m.idx8, m.info->width, m.info->height, palette8, &m.flat.opaque);
            if (x + m.info->width > 640) {
                x = 10;
                y += 150;
            }
            cairo_set_source_surface(cr, pic, x, y);
            cairo_paint(cr);
            cairo_surface_destroy(pic);
            x += m.info->width * 2 / 3;
        }
        cairo_pattern_destroy(p);
        cairo_destroy(cr);
        writePng(wall, (dir / (set ? "wall_4.png" : "wall_8.png")).string());
        cairo_surface_destroy(wall);
        cairo_surface_destroy(tile);
    }
    // the scoreboard as the show fills it in: white bold text with a 30-pixel cell
    for (int set = 0; set < 2; ++set) {
        const Result& r = results[10];
        cairo_surface_t* board = set ? toSurface(r.idx4, r.info->width, r.info->height, palette4)
                                     : toSurface(r.idx8, r.info->width, r.info->height, palette8);
        cairo_t* cr = cairo_create(board);
        useFont(cr, Font::SansBold, 30 / 1.149);
        const char* texts[2][2] = {{"ZEPHYR", "12"}, {"VISITORS       ", "7"}};
        for (int row = 0; row < 2; ++row) {
            int top = row ? 55 : 20;
            // The clip confines the name to x 10 to 220; restoring lifts it before the score,
            // which ends at 265, outside that area.
            cairo_save(cr);
            cairo_rectangle(cr, 10, top, 210, 30);
            cairo_clip(cr);
            cairo_new_path(cr);
            // Adding half the width turns centring into left alignment at 10; subtracting it for
            // the score below aligns its right end at 265.
            textPathCentered(cr, texts[row][0], 10 + textWidth(cr, texts[row][0]) / 2, top + 15);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            cairo_restore(cr);
            cairo_new_path(cr);
            textPathCentered(cr, texts[row][1], 265 - textWidth(cr, texts[row][1]) / 2, top + 15);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        writeZoomedPng(board, 2, dir / (set ? "p11_filled_4.png" : "p11_filled_8.png"));
        cairo_surface_destroy(board);
    }
    cairo_surface_t* s = toSurface(stripes, 100, 100, palette8);
    writePng(s, (dir / "p99.png").string());
    cairo_surface_destroy(s);
}

void usage() {
    std::fprintf(stderr,
                 "usage: picgen --out DIR [--icon DIR] [--preview DIR] [--sheet FILE.png]"
                 " [--fonts LIBERATION_DIR DEJAVU_DIR]\n");
}

}  // namespace

// All pictures are drawn before any is reduced, since the 256-colour palette is shared and built
// from the whole set. The exit code is 0 when done, 1 after a failure while working and 2 for
// wrong arguments.
int main(int argc, char** argv) {
    fs::path outDir, iconDir, previewDir, sheet;
    for (int i = 1; i < argc; ++i) {
        // An option without its value matches no branch and ends in the usage text, as does an
        // unknown one.
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc)
            outDir = argv[++i];
        else if (a == "--icon" && i + 1 < argc)
            iconDir = argv[++i];
        else if (a == "--preview" && i + 1 < argc)
            previewDir = argv[++i];
        else if (a == "--sheet" && i + 1 < argc)
            sheet = argv[++i];
        else if (a == "--fonts" && i + 2 < argc) {
            // Has to happen before the first text is drawn, because loaded faces are cached; no
            // picture is drawn until all options are parsed.
            setFontDir(argv[i + 1], argv[i + 2]);
            i += 2;
        } else {
            usage();
            return 2;
        }
    }
    if (outDir.empty()) {
        usage();
        return 2;
    }
    try {
        std::vector<Result> results;
        for (const PictureInfo& info : pictures()) {
            cairo_surface_t* s = drawPicture(info);
            if (!previewDir.empty()) {
                fs::create_directories(previewDir);
                writeZoomedPng(s, 3, previewDir / ("raw" + std::to_string(info.number) + ".png"));
            }
            results.push_back({&info, flatten(info, s), {}, {}, {}});
            cairo_surface_destroy(s);
        }

        // the shared table: static colours at both ends, the pictures' colours in between
        std::vector<uint32_t> fixed(256, 0);
        // Entries 0 to 9 and 246 to 255 are fixed, which leaves 236 for the pictures.
        std::vector<bool> isFixed(256, false);
        for (int i = 0; i < 10; ++i) {
            fixed[i] = platform::kStaticColorsLow[i];
            fixed[246 + i] = platform::kStaticColorsHigh[i];
            isFixed[i] = isFixed[246 + i] = true;
        }
        const std::vector<uint32_t> pins = {col::kPanel, col::kNight,     col::kNavyDeep, col::kNavy,
                                            col::kRoyal, col::kGold,      col::kGoldLight, col::kGoldDark,
                                            col::kCream, col::kGrass,     col::kGrassDark, col::kIce};
        std::vector<const Flat*> flats;
        // These are pointers into results, so nothing may be added to it while they are in use.
        for (const Result& r : results) flats.push_back(&r.flat);
        std::vector<uint32_t> palette8 = buildPalette(flats, fixed, isFixed, pins);
        std::vector<uint32_t> palette4(std::begin(platform::kStandard16), std::end(platform::kStandard16));

        for (Result& r : results) {
            r.idx8 = reduce(r.flat, palette8, kDither8, 0);
            r.idx4 = reduce(r.flat, palette4, kDither4, 0);
            r.mask.resize(r.flat.opaque.size());
            // 0 where the picture shows, 255 where the background does. Both indexes lie in the
            // fixed ranges, so the mask does not depend on the colours chosen for the pictures.
            for (size_t i = 0; i < r.mask.size(); ++i) r.mask[i] = r.flat.opaque[i] ? 0 : 255;
        }

        // palette picture: a few stripes of team colours
        std::vector<uint8_t> stripes(100 * 100);
        const uint32_t stripeColours[] = {col::kNavyDeep, col::kRoyal, col::kWhite, col::kGold,
                                          col::kGoldLight, col::kGold, col::kWhite, col::kRoyal, col::kNavyDeep,
                                          col::kGrass};
        for (int y = 0; y < 100; ++y) {
            // Ten stripes of ten rows: row 37 falls in stripe 3, gold. The nearest entry is then
            // looked up, so the colour need not occur exactly in the palette.
            uint32_t c = stripeColours[y / 10];
            int idx = nearestIndex(palette8, int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF));
            for (int x = 0; x < 100; ++x) stripes[size_t(y) * 100 + x] = uint8_t(idx);
        }

        // Writing starts only after every picture has been drawn and reduced, so an error before
        // this point leaves the resources of an earlier run untouched.
        fs::create_directories(outDir);
        for (const Result& r : results) {
            int n = r.info->number, w = r.info->width, h = r.info->height;
            Formats f = formatsOf(n);
            // Picture 3, for example, becomes 1103, 1133 and 1163.
            writeFile(outDir / (std::to_string(1100 + n) + ".dib"),
                      dibtools::makeDib(r.idx8.data(), w, h, 8, f.picture8, palette8));
            writeFile(outDir / (std::to_string(1130 + n) + ".dib"),
                      dibtools::makeDib(r.idx4.data(), w, h, 4, f.picture4, palette4));
            writeFile(outDir / (std::to_string(1160 + n) + ".dib"),
                      dibtools::makeDib(r.mask.data(), w, h, 8, f.mask, palette8));
        }
        writeFile(outDir / "1199.dib", dibtools::makeDib(stripes.data(), 100, 100, 8, dibtools::kBiRgb, palette8));

        // The optional output comes last; if it fails, the resources are already written although
        // the exit code is 1.
        if (!iconDir.empty()) writeIcons(iconDir);
        if (!previewDir.empty()) writePreviews(results, palette8, palette4, stripes, previewDir);
        if (!sheet.empty()) writeContactSheet(results, palette8, sheet);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "picgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
