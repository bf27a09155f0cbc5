// Drawing helpers shared by the pictures: colours, gradients, fonts, text and common shapes.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace picgen {

// Team colours (0xRRGGBB).
namespace col {
inline constexpr uint32_t kNight = 0x070E22;
inline constexpr uint32_t kNavyDeep = 0x0A1633;
inline constexpr uint32_t kNavy = 0x12265C;
inline constexpr uint32_t kRoyal = 0x1F4FA8;
inline constexpr uint32_t kSky = 0x5A96E6;
inline constexpr uint32_t kIce = 0xC9DCF5;
inline constexpr uint32_t kGold = 0xF2B632;
inline constexpr uint32_t kGoldLight = 0xFFE38F;
inline constexpr uint32_t kGoldDark = 0x9A6A12;
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kCream = 0xF5EBD2;
inline constexpr uint32_t kGrass = 0x2F8A3C;
inline constexpr uint32_t kGrassDark = 0x236E2E;
inline constexpr uint32_t kPanel = 0x0C1222;  // scoreboard text panels
}  // namespace col

void setColor(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
uint32_t mix(uint32_t a, uint32_t b, double t);  // t = 0 gives a

struct Stop {
    double offset;
    uint32_t rgb;
    double alpha = 1.0;
};
// Gradients returned here are owned by the caller (cairo_pattern_destroy), or use the fill
// helpers below, which take care of that.
cairo_pattern_t* linear(double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
cairo_pattern_t* radial(double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops);
void fillPattern(cairo_t* cr, cairo_pattern_t* p, bool preserve = false);
void strokePattern(cairo_t* cr, cairo_pattern_t* p, bool preserve = false);

// Fonts: files of fonts-liberation and fonts-dejavu-core, loaded directly so that no font
// configuration of the machine can change the output.
enum class Font { SansBold, SansBoldItalic, SansNarrowBold, SerifBold, DejaVuBold };
void setFontDir(const std::string& liberation, const std::string& dejavu);
void useFont(cairo_t* cr, Font font, double size);

double textWidth(cairo_t* cr, const std::string& text);
// Largest size (<= size) at which text fits maxWidth.
double fitSize(cairo_t* cr, Font font, const std::string& text, double size, double maxWidth);
// Adds a path of text centred on cx, with its capital height centred on cy.
void textPathCentered(cairo_t* cr, const std::string& text, double cx, double cy, double spacing = 0);
void textPathAt(cairo_t* cr, const std::string& text, double x, double baseline, double spacing = 0);
// Text laid along a circle: centred at angle (radians, 0 = right, pi/2 = down); outside = true
// reads clockwise with the letters' feet towards the centre (top arc), false anticlockwise
// with their heads towards the centre (bottom arc).
void textOnArc(cairo_t* cr, const std::string& text, double cx, double cy, double r, double angle,
               bool outside, double spacing = 0);

// Sporty lettering: dark extrusion, outline and gradient face.
struct Lettering {
    uint32_t faceTop = col::kGoldLight;
    uint32_t faceBottom = col::kGold;
    uint32_t outline = col::kNavyDeep;
    uint32_t extrusion = col::kNavyDeep;
    double outlineWidth = 2.0;
    double depth = 3.0;  // extrusion towards lower right
    double spacing = 0;
};
void drawLettering(cairo_t* cr, const std::string& text, double cx, double cy, const Lettering& style);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double rotation = 0);
void shieldPath(cairo_t* cr, double cx, double top, double w, double h);
// Three wind swooshes ending in curls, stroked with the current source; (x, y) the top left.
void drawGust(cairo_t* cr, double x, double y, double size, double lineWidth);
// A feather from base (x, y) pointing at angle, as a closed path.
void featherPath(cairo_t* cr, double x, double y, double angle, double length, double width);
// A leaf for laurels.
void leafPath(cairo_t* cr, double x, double y, double angle, double length, double width);

// Small deterministic random source for scattered details (stars, crowds).
struct Lcg {
    uint32_t state;
    explicit Lcg(uint32_t seed) : state(seed) {}
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    double unit() { return double(next() & 0xFFFF) / 65536.0; }  // [0, 1)
    double range(double a, double b) { return a + (b - a) * unit(); }
};

}  // namespace picgen
