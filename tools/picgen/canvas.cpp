/*
 * Wraps cairo and FreeType in colour, gradient, text and shape helpers that work on the context
 * the caller passes in. The path functions append to the current path and leave painting to the
 * caller, while drawGust and drawLettering paint by themselves. Text is measured and laid out with
 * the font selected in the context, so useFont or fitSize has to run first. Font files are opened
 * on first use and cached for the life of the process, so a change of font directory affects only
 * fonts not yet opened.
 */
#include "canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace picgen {

namespace {

double channel(uint32_t rgb, int shift) { return double((rgb >> shift) & 0xFF) / 255.0; }

void addStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.offset, channel(s.rgb, 16), channel(s.rgb, 8), channel(s.rgb, 0),
                                          s.alpha);
}

std::string gLiberationDir = "/usr/share/fonts/truetype/liberation";
std::string gDejavuDir = "/usr/share/fonts/truetype/dejavu";

// The cairo face refers to the FreeType face without owning it, so the two stay open together
// until the process ends.
struct LoadedFont {
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
};

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) throw std::runtime_error("FreeType initialisation failed");
        return l;
    }();
    return lib;
}

std::string fontFile(Font font) {
    switch (font) {
        case Font::SansBold: return gLiberationDir + "/LiberationSans-Bold.ttf";
        case Font::SansBoldItalic: return gLiberationDir + "/LiberationSans-BoldItalic.ttf";
        case Font::SansNarrowBold: return gLiberationDir + "/LiberationSansNarrow-Bold.ttf";
        case Font::SerifBold: return gLiberationDir + "/LiberationSerif-Bold.ttf";
        case Font::DejaVuBold: return gDejavuDir + "/DejaVuSans-Bold.ttf";
    }
    throw std::logic_error("unknown font");
}

// The cache keeps ownership, so callers must not destroy the result. A font enters the map only
// once it has opened; a failure is not remembered.
cairo_font_face_t* fontFace(Font font) {
    static std::map<Font, LoadedFont> loaded;
    auto it = loaded.find(font);
    if (it != loaded.end()) return it->second.cairoFace;
    LoadedFont f;
    std::string path = fontFile(font);
    if (FT_New_Face(library(), path.c_str(), 0, &f.face) != 0) throw std::runtime_error("cannot open font " + path);
    f.cairoFace = cairo_ft_font_face_create_for_ft_face(f.face, 0);
    loaded[font] = f;
    return f.cairoFace;
}

}  // namespace

void setColor(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, channel(rgb, 16), channel(rgb, 8), channel(rgb, 0), alpha);
}

// Each byte is blended on its own and rounded: black and white at t = 0.5 give 127.5, hence
// 0x808080. A t outside 0 to 1 extrapolates, and the clamp keeps a channel from spilling into its
// neighbour.
uint32_t mix(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        double v = double((a >> shift) & 0xFF) * (1 - t) + double((b >> shift) & 0xFF) * t;
        out |= uint32_t(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
    }
    return out;
}

cairo_pattern_t* linear(double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(p, stops);
    return p;
}

cairo_pattern_t* radial(double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
    addStops(p, stops);
    return p;
}

// Consumes the caller's reference to p, so a gradient can be built right in the call; p must not
// be used afterwards. The context holds its own reference while p is its source.
void fillPattern(cairo_t* cr, cairo_pattern_t* p, bool preserve) {
    cairo_set_source(cr, p);
    preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void strokePattern(cairo_t* cr, cairo_pattern_t* p, bool preserve) {
    cairo_set_source(cr, p);
    preserve ? cairo_stroke_preserve(cr) : cairo_stroke(cr);
    cairo_pattern_destroy(p);
}

void setFontDir(const std::string& liberation, const std::string& dejavu) {
    gLiberationDir = liberation;
    gDejavuDir = dejavu;
}

void useFont(cairo_t* cr, Font font, double size) {
    cairo_set_font_face(cr, fontFace(font));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // With metric hinting off, advances are not rounded to whole pixels and widths grow in
    // proportion to size; fitSize relies on this.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

namespace {

// Spacing goes between characters, not after the last: three letters at spacing 2 add 4. The test
// for empty text keeps the unsigned size from wrapping.
double spacedWidth(cairo_t* cr, const std::string& text, double spacing) {
    return textWidth(cr, text) + spacing * double(text.size() > 0 ? text.size() - 1 : 0);
}

double capHeight(cairo_t* cr) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, "H", &e);
    return -e.y_bearing;
}

}  // namespace

// One proportional step is enough: text 200 wide at size 40 with a limit of 150 gives size 30. The
// font is left selected at the returned size.
double fitSize(cairo_t* cr, Font font, const std::string& text, double size, double maxWidth) {
    useFont(cr, font, size);
    double w = textWidth(cr, text);
    if (w > maxWidth) size *= maxWidth / w;
    useFont(cr, font, size);
    return size;
}

// With spacing the text is placed one byte at a time, so it has to be ASCII; without it the whole
// UTF-8 string goes to cairo.
void textPathAt(cairo_t* cr, const std::string& text, double x, double baseline, double spacing) {
    if (spacing == 0) {
        cairo_move_to(cr, x, baseline);
        cairo_text_path(cr, text.c_str());
        return;
    }
    for (char c : text) {
        char s[2] = {c, 0};
        cairo_move_to(cr, x, baseline);
        cairo_text_path(cr, s);
        x += textWidth(cr, s) + spacing;
    }
}

void textPathCentered(cairo_t* cr, const std::string& text, double cx, double cy, double spacing) {
    double w = spacedWidth(cr, text, spacing);
    // y grows downwards, so the baseline lies half a capital height below cy: capitals 20 high
    // with cy 50 put it at 60.
    textPathAt(cr, text, cx - w / 2, cy + capHeight(cr) / 2, spacing);
}

void textOnArc(cairo_t* cr, const std::string& text, double cx, double cy, double r, double angle, bool outside,
               double spacing) {
    double total = spacedWidth(cr, text, spacing) / r;
    double cap = capHeight(cr);
    double along = 0;
    for (char c : text) {
        char s[2] = {c, 0};
        double adv = textWidth(cr, s);
        double mid = (along + adv / 2) / r;
        // Angles grow clockwise on screen, so outside text starts at the low end and counts up,
        // while inside text starts at the high end and counts down. Dividing widths by r turns
        // them into radians.
        double a = outside ? angle - total / 2 + mid : angle + total / 2 - mid;
        cairo_save(cr);
        cairo_translate(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        cairo_rotate(cr, outside ? a + M_PI / 2 : a - M_PI / 2);
        cairo_move_to(cr, -adv / 2, cap / 2);
        cairo_text_path(cr, s);
        // Restoring undoes the transformation but keeps the path, which is not part of the saved
        // state, so the glyphs gather for one later fill.
        cairo_restore(cr);
        along += adv + spacing;
    }
}

void drawLettering(cairo_t* cr, const std::string& text, double cx, double cy, const Lettering& style) {
    double cap = capHeight(cr);
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Extrusion: the outline repeated towards the lower right.
    for (double d = style.depth; d > 0; d -= 0.5) {
        // Copies run from the farthest to the nearest: depth 3 gives six, offset from (1.8, 3) to
        // (0.3, 0.5).
        cairo_new_path(cr);
        textPathCentered(cr, text, cx + d * 0.6, cy + d, style.spacing);
        setColor(cr, style.extrusion);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    textPathCentered(cr, text, cx, cy, style.spacing);
    setColor(cr, style.outline);
    cairo_set_line_width(cr, style.outlineWidth * 2);
    cairo_stroke_preserve(cr);
    // The face goes on last and hides the inner half of the stroke, which is why the line is twice
    // outlineWidth.
    fillPattern(cr, linear(0, cy - cap / 2, 0, cy + cap / 2, {{0, style.faceTop}, {1, style.faceBottom}}));
    cairo_restore(cr);
}

// cairo joins the arcs with straight lines. r must not exceed half of w or h, or the corners
// overlap.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * points; ++i) {
        double a = rotation - M_PI / 2 + M_PI * i / points;
        double r = (i & 1) ? rInner : rOuter;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void shieldPath(cairo_t* cr, double cx, double top, double w, double h) {
    double l = cx - w / 2, r = cx + w / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, l, top);
    cairo_curve_to(cr, l + w * 0.25, top + h * 0.04, r - w * 0.25, top + h * 0.04, r, top);
    cairo_line_to(cr, r, top + h * 0.45);
    cairo_curve_to(cr, r, top + h * 0.78, cx + w * 0.18, top + h * 0.9, cx, top + h);
    cairo_curve_to(cr, cx - w * 0.18, top + h * 0.9, l, top + h * 0.78, l, top + h * 0.45);
    cairo_close_path(cr);
}

void drawGust(cairo_t* cr, double x, double y, double s, double lineWidth) {
    // Fractions of s: y is the height of the curl's centre and r its radius, so the straight part
    // runs r below y. At s = 100 the first swoosh goes from x 22 to 66 at height 24, then curls
    // around height 14.
    struct Line {
        double start, end, y, r;
    };
    const Line lines[] = {
        {0.22, 0.66, 0.14, 0.10},
        {0.00, 0.80, 0.36, 0.13},
        {0.14, 0.58, 0.58, 0.08},
    };
    cairo_save(cr);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const Line& l : lines) {
        cairo_new_path(cr);
        double ly = y + l.y * s + l.r * s;
        cairo_move_to(cr, x + l.start * s, ly);
        cairo_line_to(cr, x + l.end * s, ly);
        cairo_arc_negative(cr, x + l.end * s, ly - l.r * s, l.r * s, M_PI / 2, -M_PI * 0.85);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// (dx, dy) points along the feather and (nx, ny) across it. The curves do not reach their control
// points, so the middle is only about three quarters of width across, slightly fuller on the first
// side.
void featherPath(cairo_t* cr, double x, double y, double angle, double length, double width) {
    double dx = std::cos(angle), dy = std::sin(angle);
    double nx = -dy, ny = dx;
    double tx = x + dx * length, ty = y + dy * length;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + dx * length * 0.25 + nx * width * 0.55, y + dy * length * 0.25 + ny * width * 0.55,
                   tx - dx * length * 0.25 + nx * width * 0.5, ty - dy * length * 0.25 + ny * width * 0.5, tx, ty);
    cairo_curve_to(cr, tx - dx * length * 0.3 - nx * width * 0.45, ty - dy * length * 0.3 - ny * width * 0.45,
                   x + dx * length * 0.2 - nx * width * 0.5, y + dy * length * 0.2 - ny * width * 0.5, x, y);
    cairo_close_path(cr);
}

void leafPath(cairo_t* cr, double x, double y, double angle, double length, double width) {
    double dx = std::cos(angle), dy = std::sin(angle);
    double nx = -dy, ny = dx;
    double tx = x + dx * length, ty = y + dy * length;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + dx * length * 0.3 + nx * width * 0.7, y + dy * length * 0.3 + ny * width * 0.7,
                   tx - dx * length * 0.3 + nx * width * 0.5, ty - dy * length * 0.3 + ny * width * 0.5, tx, ty);
    cairo_curve_to(cr, tx - dx * length * 0.3 - nx * width * 0.5, ty - dy * length * 0.3 - ny * width * 0.5,
                   x + dx * length * 0.3 - nx * width * 0.7, y + dy * length * 0.3 - ny * width * 0.7, x, y);
    cairo_close_path(cr);
}

}  // namespace picgen
