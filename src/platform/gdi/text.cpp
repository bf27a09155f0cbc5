// Fonts and text: LOGFONT matching through fontconfig, FreeType rendering, DrawText layout.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gdi/font_memory.h"
#include "platform/gdi/objects.h"

namespace platform {
namespace {

struct Glyph {
    bool loaded = false;
    int advance = 0;  // whole pixels, as the layout adds them up
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
};

struct SizedFont {
    FT_Face face = nullptr;
    bool embolden = false;
    bool oblique = false;
    bool screen = false;        // stands in for a screen face of the time
    FT_Fixed narrow = 0x10000;  // how much narrower than the face it is drawn, 16.16
    TEXTMETRIC tm{};
    Glyph glyphs[256];       // by character code (Windows-1252)
    Glyph solidGlyphs[256];  // the same hinted to whole pixels, without smoothing

    ~SizedFont() {
        if (face) FT_Done_Face(face);
    }
};

// Characters 0x80-0x9F of Windows-1252; the rest of the code page is Latin-1.
constexpr uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

unsigned unicodeOf(uint8_t c) { return c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c; }

std::string lower(const char* s, size_t max) {
    std::string out;
    for (size_t i = 0; i < max && s[i]; ++i) out += static_cast<char>(s[i] >= 'A' && s[i] <= 'Z' ? s[i] + 32 : s[i]);
    return out;
}

bool isScreenFace(const std::string& face) {
    return face.empty() || face == "ms sans serif" || face == "helv" || face == "system" || face == "ms shell dlg" ||
           face == "ms shell dlg 2";
}

// The families that fontconfig is asked for: the old screen faces become a sans of Arial's metrics.
std::string familyFor(const std::string& face) {
    if (isScreenFace(face)) return "Arial";
    if (face == "tms rmn" || face == "ms serif") return "Times New Roman";
    return face;
}

class FontCache {
public:
    FontCache() {
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }

    SizedFont* get(const LOGFONT& lf) {
        if (!library_) return nullptr;
        const std::string face = lower(lf.lfFaceName, LF_FACESIZE);
        const int weight = lf.lfWeight > 0 ? std::clamp(lf.lfWeight, 1, 1000) : FW_NORMAL;
        const int height = std::clamp(lf.lfHeight, -1000, 1000);
        const bool italic = lf.lfItalic != 0;
        Key key{face, height, weight, italic};
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second.get();
        if (fonts_.size() >= 64) fonts_.clear();  // pointers live for one call only
        auto font = open(face, height, weight, italic);
        SizedFont* p = font.get();
        if (font) fonts_.emplace(key, std::move(font));
        return p;
    }

    const Glyph& glyph(SizedFont& f, uint8_t c, bool solid = false) {
        Glyph& g = (solid ? f.solidGlyphs : f.glyphs)[c];
        if (g.loaded) return g;
        g.loaded = true;
        if (c < 0x20) return g;  // control characters take no room
        FT_UInt index = FT_Get_Char_Index(f.face, unicodeOf(c));
        FT_GlyphSlot slot = f.face->glyph;
        auto load = [&](FT_Int32 flags) {
            if (FT_Load_Glyph(f.face, index, flags) != 0) return false;
            if (f.embolden) FT_GlyphSlot_Embolden(slot);
            if (f.oblique) FT_GlyphSlot_Oblique(slot);
            return true;
        };
        if (!load(FT_LOAD_DEFAULT)) return g;
        // A solid glyph takes the advance of the smooth one, so that text lies the same drawn either
        // way; only its shape is hinted for whole pixels. A narrowed font's are the outline's own,
        // narrowed: rounding the hinted ones again would undo the narrowing.
        const FT_Pos advance =
            f.narrow == 0x10000 ? slot->advance.x : FT_MulFix(slot->linearHoriAdvance, f.narrow) >> 10;
        if (solid && !load(FT_LOAD_TARGET_MONO)) return g;
        if (FT_Render_Glyph(slot, solid ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
        g.advance = static_cast<int>((advance + 32) >> 6);
        const FT_Bitmap& b = slot->bitmap;
        const bool mono = b.pixel_mode == FT_PIXEL_MODE_MONO;
        if (b.pixel_mode != FT_PIXEL_MODE_GRAY && !mono) return g;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(b.width);
        g.rows = static_cast<int>(b.rows);
        g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
        const int pitch = b.pitch < 0 ? -b.pitch : b.pitch;
        for (int y = 0; y < g.rows; ++y) {
            const uint8_t* row = b.pitch < 0 ? b.buffer + static_cast<size_t>(g.rows - 1 - y) * pitch
                                             : b.buffer + static_cast<size_t>(y) * pitch;
            uint8_t* out = g.coverage.data() + static_cast<size_t>(y) * g.width;
            if (!mono) std::memcpy(out, row, static_cast<size_t>(g.width));
            else
                for (int x = 0; x < g.width; ++x) out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
        }
        return g;
    }

private:
    using Key = std::tuple<std::string, int, int, bool>;

    using Match = FontMatch;

    bool match(const std::string& face, int weight, bool italic, Match& m) {
        auto key = std::make_tuple(face, weight, italic);
        if (auto it = matches_.find(key); it != matches_.end()) {
            m = it->second;
            return !m.file.empty();
        }
        if (recallFontMatch(face, weight, italic, m)) {
            matches_[key] = m;
            return true;
        }
        if (!fontconfigLoaded_) {
            fontconfigLoaded_ = true;
            FcInit();
            std::atexit(FcFini);  // fontconfig keeps its configuration until told to let go
        }
        FcPattern* pat = FcPatternCreate();
        std::string family = familyFor(face);
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern* found = FcFontMatch(nullptr, pat, &result);
        m = Match{};
        if (found) {
            FcChar8* file = nullptr;
            int index = 0, gotWeight = 0, gotSlant = 0;
            FcBool embolden = FcFalse;
            if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
                m.file = reinterpret_cast<const char*>(file);
                if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) m.index = index;
                FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden);
                // Bold or italic asked of a face that has neither: make them up.
                if (FcPatternGetInteger(found, FC_WEIGHT, 0, &gotWeight) == FcResultMatch && weight >= 600 &&
                    gotWeight < FC_WEIGHT_DEMIBOLD)
                    embolden = FcTrue;
                if (FcPatternGetInteger(found, FC_SLANT, 0, &gotSlant) == FcResultMatch && italic &&
                    gotSlant == FC_SLANT_ROMAN)
                    m.oblique = true;
                m.embolden = embolden != FcFalse;
            }
            FcPatternDestroy(found);
        }
        FcPatternDestroy(pat);
        matches_[key] = m;
        if (!m.file.empty()) rememberFontMatch(face, weight, italic, m);
        return !m.file.empty();
    }

    // The screen faces of the time were bitmaps drawn to whole pixels, narrower than a scalable sans
    // of the same height, and dialogs were laid out in units of their average letter. Their stand-in
    // keeps the height and is narrowed (or widened) so that its average letter, too, is a whole
    // number of pixels: text then fits the places made for it as it did. The factor, 16.16.
    static FT_Fixed wholeLetters(FT_Face ft) {
        int64_t width = 0;  // A to Z and a to z, 16.16 pixels
        for (const char* s = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"; *s; ++s)
            if (FT_Load_Char(ft, static_cast<FT_ULong>(*s), FT_LOAD_DEFAULT) == 0)
                width += ft->glyph->linearHoriAdvance;
        const int64_t letter = (width / 52 + 0x8000) >> 16;
        return letter > 0 ? static_cast<FT_Fixed>(letter * 52 * 0x10000 * 0x10000 / width) : 0x10000;
    }

    std::unique_ptr<SizedFont> open(const std::string& face, int height, int weight, bool italic) {
        Match m;
        if (!match(face, weight, italic, m)) return nullptr;
        auto f = std::make_unique<SizedFont>();
        if (FT_New_Face(library_, m.file.c_str(), m.index, &f->face) != 0) {
            f->face = nullptr;
            return nullptr;
        }
        f->embolden = m.embolden;
        f->oblique = m.oblique;
        f->screen = isScreenFace(face);
        FT_Face ft = f->face;
        // Positive heights are cell heights (ascent plus descent), negative ones em heights.
        const bool cell = height >= 0;
        const int pixels = height == 0 ? 16 : height < 0 ? -height : height;
        if (cell) {
            FT_Size_RequestRec req{FT_SIZE_REQUEST_TYPE_CELL, 0, static_cast<FT_Long>(pixels) * 64, 0, 0};
            if (FT_Request_Size(ft, &req) != 0) return nullptr;
        } else if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixels)) != 0) {
            return nullptr;
        }
        FT_Fixed narrow = 0x10000;
        if (f->screen) {
            narrow = f->narrow = wholeLetters(ft);
            FT_Matrix m{narrow, 0, 0, 0x10000};
            FT_Set_Transform(ft, &m, nullptr);
        }
        const FT_Size_Metrics& sm = ft->size->metrics;
        const FT_Fixed xScale = FT_MulFix(sm.x_scale, narrow);
        auto px = [](FT_Long v26_6) { return static_cast<int>((v26_6 + 32) >> 6); };
        const FT_Long ascender = FT_MulFix(ft->ascender, sm.y_scale);
        const FT_Long descender = -FT_MulFix(ft->descender, sm.y_scale);
        TEXTMETRIC& tm = f->tm;
        tm.tmAscent = px(ascender);
        tm.tmHeight = cell ? pixels : tm.tmAscent + px(descender);
        tm.tmDescent = std::max(0, tm.tmHeight - tm.tmAscent);
        tm.tmInternalLeading = std::max(0, tm.tmHeight - static_cast<int>(sm.y_ppem));
        tm.tmExternalLeading = std::max(0, px(FT_MulFix(ft->height, sm.y_scale)) - tm.tmHeight);
        tm.tmMaxCharWidth = px(FT_MulFix(ft->max_advance_width, xScale));
        tm.tmWeight = weight;
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        if (os2 && os2->xAvgCharWidth > 0) tm.tmAveCharWidth = px(FT_MulFix(os2->xAvgCharWidth, xScale));
        if (tm.tmAveCharWidth <= 0) tm.tmAveCharWidth = std::max(1, glyph(*f, 'x').advance);
        return f;
    }

    FT_Library library_ = nullptr;
    bool fontconfigLoaded_ = false;
    std::map<Key, std::unique_ptr<SizedFont>> fonts_;
    std::map<std::tuple<std::string, int, bool>, Match> matches_;
};

FontCache& fontCache() {
    static FontCache* cache = new FontCache;  // lives as long as the process
    return *cache;
}

// The DC's font, and whether it asks to be drawn without smoothing.
SizedFont* fontOf(const DcObject& dc, bool* solid = nullptr) {
    const FontObject* f = fontTable().get(dc.state.font);
    if (!f) f = fontTable().get(stockFont());
    if (solid) *solid = f && f->lf.lfQuality == NONANTIALIASED_QUALITY;
    return f ? fontCache().get(f->lf) : nullptr;
}

// One character of laid-out text.
struct Cell {
    uint8_t c;
    bool underline;
};

// Widths and positions are 64-bit: a long enough string, or a rectangle spanning most of the
// int range, would overflow int.
struct Line {
    std::vector<Cell> cells;
    int64_t width = 0;
};

int advanceOf(SizedFont& f, uint8_t c, int64_t x, UINT format) {
    if (c == '\t' && (format & DT_EXPANDTABS)) {
        int stop = 8 * std::max(1, f.tm.tmAveCharWidth);
        return stop - static_cast<int>(x % stop);
    }
    return fontCache().glyph(f, c).advance;
}

int64_t widthOf(SizedFont& f, const std::vector<Cell>& cells, size_t from, size_t to, UINT format) {
    int64_t x = 0;
    for (size_t i = from; i < to; ++i) x += advanceOf(f, cells[i].c, x, format);
    return x;
}

// Splits text into lines: at line ends unless DT_SINGLELINE, and at blanks to fit `width` with
// DT_WORDBREAK. '&' marks the next character as a mnemonic ("&&" is one '&') unless DT_NOPREFIX.
std::vector<Line> layout(SizedFont& f, const char* text, int n, UINT format, int64_t width) {
    std::vector<std::vector<Cell>> paragraphs(1);
    for (int i = 0; i < n; ++i) {
        uint8_t c = static_cast<uint8_t>(text[i]);
        if (!(format & DT_SINGLELINE) && (c == '\r' || c == '\n')) {
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            paragraphs.emplace_back();
            continue;
        }
        bool underline = false;
        if (c == '&' && !(format & DT_NOPREFIX)) {
            if (i + 1 >= n) continue;
            c = static_cast<uint8_t>(text[++i]);
            underline = c != '&';
        }
        paragraphs.back().push_back(Cell{c, underline});
    }
    std::vector<Line> lines;
    const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    for (auto& p : paragraphs) {
        if (!wrap) {
            Line l;
            l.width = widthOf(f, p, 0, p.size(), format);
            l.cells = std::move(p);
            lines.push_back(std::move(l));
            continue;
        }
        size_t start = 0;
        do {
            // Take words while they fit; a word wider than the line stands alone.
            size_t end = start, fit = start;
            while (end < p.size()) {
                size_t wordEnd = end;
                while (wordEnd < p.size() && p[wordEnd].c == ' ') ++wordEnd;
                while (wordEnd < p.size() && p[wordEnd].c != ' ') ++wordEnd;
                if (fit > start && widthOf(f, p, start, wordEnd, format) > width) break;
                fit = end = wordEnd;
            }
            Line l;
            l.cells.assign(p.begin() + static_cast<long>(start), p.begin() + static_cast<long>(fit));
            while (!l.cells.empty() && l.cells.back().c == ' ') l.cells.pop_back();
            l.width = widthOf(f, l.cells, 0, l.cells.size(), format);
            lines.push_back(std::move(l));
            start = fit;
            while (start < p.size() && p[start].c == ' ') ++start;
        } while (start < p.size());
    }
    return lines;
}

// Draws glyph coverage in one colour: blended on 32-bit surfaces, solid (half covered or more)
// on indexed ones.
// Returns the pixels it may have changed.
RECT drawGlyph(Surface& s, const RECT& clip, const Glyph& g, int64_t x0, int64_t y0, uint32_t pixel, uint32_t xrgb) {
    const int64_t l = std::max<int64_t>(x0, clip.left), r = std::min<int64_t>(x0 + g.width, clip.right);
    const int64_t t = std::max<int64_t>(y0, clip.top), b = std::min<int64_t>(y0 + g.rows, clip.bottom);
    if (l >= r || t >= b) return RECT{0, 0, 0, 0};
    // Inside the clip now, so these fit an int.
    const int left = static_cast<int>(l), right = static_cast<int>(r);
    const int top = static_cast<int>(t), bottom = static_cast<int>(b);
    const uint32_t tr = (xrgb >> 16) & 0xFF, tg = (xrgb >> 8) & 0xFF, tb = xrgb & 0xFF;
    for (int y = top; y < bottom; ++y) {
        const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - y0) * g.width;
        if (s.bpp == 32) {
            uint32_t* row = s.row32(y);
            for (int x = left; x < right; ++x) {
                uint32_t a = cov[x - x0];
                if (a == 0) continue;
                if (a == 255) {
                    row[x] = xrgb;
                    continue;
                }
                uint32_t d = row[x], na = 255 - a;
                uint32_t r = (tr * a + ((d >> 16) & 0xFF) * na + 127) / 255;
                uint32_t gg = (tg * a + ((d >> 8) & 0xFF) * na + 127) / 255;
                uint32_t b = (tb * a + (d & 0xFF) * na + 127) / 255;
                row[x] = (r << 16) | (gg << 8) | b;
            }
        } else {
            uint8_t* row = s.row(y);
            for (int x = left; x < right; ++x)
                if (cov[x - x0] >= 128) row[x] = static_cast<uint8_t>(pixel);
        }
    }
    return RECT{left, top, right, bottom};
}

// Grows `area` to cover `r` (empty rectangles add nothing).
void grow(RECT& area, bool& any, const RECT& r) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    if (!any) {
        area = r;
        any = true;
        return;
    }
    area = RECT{std::min(area.left, r.left), std::min(area.top, r.top), std::max(area.right, r.right),
                std::max(area.bottom, r.bottom)};
}

}  // namespace
}  // namespace platform

using namespace platform;

HFONT CreateFontIndirect(const LOGFONT* lplf) {
    ensureStarted();
    if (!lplf) return nullptr;
    stockFont();
    auto f = std::make_unique<FontObject>();
    f->lf = *lplf;
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return fontTable().add<HFONT>(std::move(f));
}

BOOL GetTextMetrics(HDC hDC, LPTEXTMETRIC lptm) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    if (!dc || !lptm) return FALSE;
    SizedFont* f = fontOf(*dc);
    if (!f) return FALSE;
    *lptm = f->tm;
    return TRUE;
}

DWORD GetTextExtent(HDC hDC, LPCSTR lpsz, int cb) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    if (!dc || !lpsz) return 0;
    SizedFont* f = fontOf(*dc);
    if (!f) return 0;
    int n = cb < 0 ? static_cast<int>(std::strlen(lpsz)) : cb;
    int64_t width = 0;
    for (int i = 0; i < n; ++i) width += advanceOf(*f, static_cast<uint8_t>(lpsz[i]), width, 0);
    return static_cast<DWORD>(std::min<int64_t>(width, 0xFFFF)) | (static_cast<DWORD>(f->tm.tmHeight) << 16);
}

int DrawText(HDC hDC, LPCSTR lpsz, int cb, LPRECT lprc, UINT fuFormat) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    if (!dc || !lpsz || !lprc) return 0;
    bool solid = false;
    SizedFont* f = fontOf(*dc, &solid);
    if (!f) return 0;
    const int n = cb < 0 ? static_cast<int>(std::strlen(lpsz)) : cb;
    const RECT rc = *lprc;
    const int64_t rcWidth = int64_t{rc.right} - rc.left, rcHeight = int64_t{rc.bottom} - rc.top;
    std::vector<Line> lines = layout(*f, lpsz, n, fuFormat, rcWidth);
    const int lineHeight = f->tm.tmHeight;
    const int64_t total = int64_t{lineHeight} * static_cast<int64_t>(lines.size());
    auto toInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };

    if (fuFormat & DT_CALCRECT) {
        int64_t widest = 0;
        for (const Line& l : lines) widest = std::max(widest, l.width);
        lprc->right = toInt(rc.left + widest);
        lprc->bottom = toInt(rc.top + total);
        return toInt(total);
    }

    int64_t top = rc.top;
    if (fuFormat & DT_SINGLELINE) {
        if (fuFormat & DT_VCENTER)
            top = rc.top + (rcHeight - lineHeight) / 2;
        else if (fuFormat & DT_BOTTOM)
            top = int64_t{rc.bottom} - lineHeight;
    }
    const int result = toInt(top - rc.top + total);

    const Target* target = targetOf(*dc);
    if (!target) return 0;
    const Target& t = *target;
    Surface& s = *t.surface;
    // Where it cannot be smoothed, the stand-in for a screen face is drawn solid as the face was: its
    // one-pixel stems, cut at half cover, would break.
    solid = solid || (f->screen && s.bpp != 32);
    RECT clip = t.clip;
    if (!(fuFormat & DT_NOCLIP)) {
        RECT box{toInt(int64_t{rc.left} + t.originX), toInt(int64_t{rc.top} + t.originY),
                 toInt(int64_t{rc.right} + t.originX), toInt(int64_t{rc.bottom} + t.originY)};
        if (!intersectRect(box, t.clip, clip)) return result;
    }
    const uint32_t textPixel = pixelOf(dc->state.text, s.bpp, dc);
    const uint32_t textXrgb = xrgbOfPixel(textPixel, s.bpp);
    const uint32_t bkPixel = pixelOf(dc->state.bk, s.bpp, dc);
    const bool opaque = dc->state.bkMode == OPAQUE;
    const int underlineAt = std::min(f->tm.tmAscent + 1, lineHeight - 1);
    // A rectangle in surface coordinates, cut to the clip; false when nothing is left.
    auto clipped = [&](int64_t l, int64_t tp, int64_t r, int64_t b, RECT& out) {
        out = RECT{toInt(std::max<int64_t>(l, clip.left)), toInt(std::max<int64_t>(tp, clip.top)),
                   toInt(std::min<int64_t>(r, clip.right)), toInt(std::min<int64_t>(b, clip.bottom))};
        return out.left < out.right && out.top < out.bottom;
    };

    RECT drawn{0, 0, 0, 0};
    bool any = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        int64_t x = rc.left;
        if (fuFormat & DT_CENTER)
            x = rc.left + (rcWidth - l.width) / 2;
        else if (fuFormat & DT_RIGHT)
            x = rc.right - l.width;
        const int64_t y = top + static_cast<int64_t>(i) * lineHeight;
        const int64_t boxLeft = x + t.originX, boxTop = y + t.originY;
        if (boxTop >= clip.bottom || boxTop + lineHeight <= clip.top) continue;
        RECT visible;
        if (opaque && clipped(boxLeft, boxTop, boxLeft + l.width, boxTop + lineHeight, visible)) {
            fillSurface(s, visible, bkPixel);
            grow(drawn, any, visible);
        }
        // Glyphs may overhang their advance; the clip alone bounds them.
        const int64_t baseline = boxTop + f->tm.tmAscent;
        int64_t pen = 0;
        for (const Cell& c : l.cells) {
            const int advance = advanceOf(*f, c.c, pen, fuFormat);
            const Glyph& g = fontCache().glyph(*f, c.c, solid);
            if (!g.coverage.empty() && c.c != '\t')
                grow(drawn, any, drawGlyph(s, clip, g, boxLeft + pen + g.left, baseline - g.top, textPixel, textXrgb));
            RECT uv;
            if (c.underline && clipped(boxLeft + pen, boxTop + underlineAt, boxLeft + pen + advance,
                                       boxTop + underlineAt + 1, uv)) {
                fillSurface(s, uv, textPixel);
                grow(drawn, any, uv);
            }
            pen += advance;
        }
    }
    if (any) damage(t, drawn);
    return result;
}
