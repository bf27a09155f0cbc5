/*
 * Draws fifteen club pictures with cairo. pictures() holds their numbers and sizes, drawPicture
 * creates a surface of the listed size, and drawPictureOn picks the drawing function by number.
 * Each function paints from back to front, so the order of its blocks decides what hides what, and
 * many coordinates are fixed pixels that suit only the listed size. The current path and the line
 * settings live in the shared cairo context, so a shape normally starts with a new path and a
 * setting stays until it is changed or restored. The pennant and the scarf are first painted flat
 * on a surface of their own and then bent into the picture.
 */
#include "art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "canvas.h"
#include "raster.h"

namespace picgen {

using namespace col;

namespace {

constexpr double kPi = M_PI;

// Adds a full circle to the current path without clearing it, so several circles can go into one
// fill. The new sub-path keeps cairo_arc from drawing a line from the current point to the start
// of the circle.
void circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// Polished gold across a horizontal span.
cairo_pattern_t* metalGold(double x0, double x1) {
    // The bright stop sits in the middle and both ends are dark, which makes a flat shape look
    // round. Callers pass the left and right edge of their own shape so that the highlight falls
    // on its centre line.
    return linear(x0, 0, x1, 0,
                  {{0.00, 0x6E4A0C},
                   {0.14, kGoldDark},
                   {0.30, kGold},
                   {0.42, kGoldLight},
                   {0.50, 0xFFF4CF},
                   {0.60, kGold},
                   {0.82, kGoldDark},
                   {1.00, 0x5A3C08}});
}

// The outline strokes the same star that was filled, so the fill has to leave the path in place.
// Half of the stroke lies outside the star, which therefore covers slightly more than r.
void goldStar(cairo_t* cr, double x, double y, double r) {
    cairo_new_path(cr);
    starPath(cr, x, y, r, r * 0.42, 5);
    fillPattern(cr, linear(x, y - r, x, y + r, {{0, kGoldLight}, {1, kGold}}), true);
    setColor(cr, kGoldDark);
    // A tenth of the radius, but at least 0.6: a star of radius 12 gets 1.2, one of 5.5 would get
    // 0.55 and is raised to 0.6.
    cairo_set_line_width(cr, std::max(0.6, r * 0.1));
    cairo_stroke(cr);
}

// The inner radius of 0.18 r gives four thin rays, where goldStar with 0.42 r has full points.
void sparkle(cairo_t* cr, double x, double y, double r, double alpha = 1) {
    cairo_new_path(cr);
    starPath(cr, x, y, r, r * 0.18, 4);
    setColor(cr, kWhite, alpha);
    cairo_fill(cr);
}

// Small roundel: gold ring, navy disc, a white gust.
void miniRoundel(cairo_t* cr, double x, double y, double r) {
    cairo_new_path(cr);
    circle(cr, x, y, r);
    // The gradient's centre is shifted up and left by 0.3 r, so the light seems to come from the
    // upper left.
    fillPattern(cr, radial(x - r * 0.3, y - r * 0.3, 0, r * 1.3, {{0, kRoyal}, {1, kNavyDeep}}), true);
    setColor(cr, kGold);
    cairo_set_line_width(cr, std::max(1.0, r * 0.16));
    cairo_stroke(cr);
    // The mark is the letter Z in light gold. Its font size follows the radius: 10 gives 13.5, so
    // the proportions hold at each size used.
    useFont(cr, Font::SansBoldItalic, r * 1.35);
    cairo_new_path(cr);
    textPathCentered(cr, "Z", x, y);
    setColor(cr, kGoldLight);
    cairo_fill(cr);
}

// ---------------------------------------------------------------------------------------------
// 1: the wall tile. Every element is drawn for the tile and its eight neighbours, so tiles
// join without seams.

void tileLayer(cairo_t* cr, double W, double H, int layer) {
    // The layers go from back to front: diamonds, diagonal lines, ornaments on the corners and
    // edges, and the roundel in the centre.
    switch (layer) {
        case 0: {
            struct D {
                double x, y;
                bool light;
            };
            // Each diamond is as wide and as high as the tile and is centred on the middle of an
            // edge. For a 120 by 94 tile the upper light one covers x 0 to 120 and y -47 to 47, so
            // half of it belongs to the tile above. Opposite edges have to use the same colour or
            // the join would show.
            const D ds[] = {{W / 2, 0, true}, {W / 2, H, true}, {0, H / 2, false}, {W, H / 2, false}};
            for (const D& d : ds) {
                cairo_new_path(cr);
                cairo_move_to(cr, d.x - W / 2, d.y);
                cairo_line_to(cr, d.x, d.y - H / 2);
                cairo_line_to(cr, d.x + W / 2, d.y);
                cairo_line_to(cr, d.x, d.y + H / 2);
                cairo_close_path(cr);
                if (d.light)
                    fillPattern(cr, radial(d.x, d.y, 0, 60, {{0, 0x2D65C8}, {0.7, 0x1A4394}, {1, 0x143680}}));
                else
                    fillPattern(cr, radial(d.x, d.y, 0, 60, {{0, 0x1A3A86}, {0.7, kNavy}, {1, 0x0E1F4E}}));
            }
            break;
        }
        case 1:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            // The wide dark pass comes first and the narrow gold one on top: widths of 3.4 and 1.5
            // leave a dark border of 0.95 on each side. The diagonals run exactly along the edges
            // where the diamonds meet and cover those seams.
            for (int pass = 0; pass < 2; ++pass) {
                cairo_new_path(cr);
                cairo_move_to(cr, 0, 0);
                cairo_line_to(cr, W, H);
                cairo_move_to(cr, W, 0);
                cairo_line_to(cr, 0, H);
                setColor(cr, pass == 0 ? kGoldDark : kGold);
                cairo_set_line_width(cr, pass == 0 ? 3.4 : 1.5);
                cairo_stroke(cr);
            }
            break;
        case 2: {
            const double corners[4][2] = {{0, 0}, {W, 0}, {0, H}, {W, H}};
            for (const auto& c : corners) {
                cairo_new_path(cr);
                circle(cr, c[0], c[1], 4.5);
                fillPattern(cr, radial(c[0] - 1.2, c[1] - 1.2, 0, 5.5, {{0, kGoldLight}, {0.6, kGold}, {1, kGoldDark}}));
            }
            // A star on the upper edge is painted twice at the same spot, once by this tile and
            // once as the lower star of the tile above. At 0.92 opacity the two coats together let
            // only 0.64 percent of the ground through.
            for (double y : {0.0, H}) {
                cairo_new_path(cr);
                starPath(cr, W / 2, y, 7, 2.9, 5);
                setColor(cr, kWhite, 0.92);
                cairo_fill(cr);
            }
            for (double x : {0.0, W}) goldStar(cr, x, H / 2, 7.5);
            break;
        }
        case 3: {
            // The translucent stroke is 4 wide and reaches radius 27, while the gold ring drawn
            // later ends at 26.5. That leaves half a pixel of soft dark edge around the ring.
            double cx = W / 2, cy = H / 2;
            cairo_new_path(cr);
            circle(cr, cx, cy, 25);
            setColor(cr, kNavyDeep, 0.6);
            cairo_set_line_width(cr, 4);
            cairo_stroke_preserve(cr);
            fillPattern(cr, radial(cx - 7, cy - 8, 0, 32, {{0, 0x1C3F8C}, {1, kNavyDeep}}), true);
            fillPattern(cr, linear(0, cy - 25, 0, cy + 25, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}}), false);
            cairo_new_path(cr);
            circle(cr, cx, cy, 25);
            cairo_set_line_width(cr, 3);
            strokePattern(cr, linear(0, cy - 25, 0, cy + 25, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}}));
            // This disc covers the gold inside radius 20.5, so the visible gold ring runs from
            // there to 26.5.
            cairo_new_path(cr);
            circle(cr, cx, cy, 20.5);
            fillPattern(cr, radial(cx - 6, cy - 7, 0, 28, {{0, 0x2456B0}, {1, kNavyDeep}}), true);
            setColor(cr, kWhite, 0.85);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            useFont(cr, Font::SansBoldItalic, 31);
            Lettering z;
            z.depth = 1.5;
            z.outlineWidth = 1.2;
            drawLettering(cr, "Z", cx, cy, z);
            break;
        }
    }
}

// The layer loop must be the outermost one. Diamonds of a neighbour reach into the middle of this
// tile, so finishing one tile after another would paint them over lines and roundels already
// drawn.
void drawWallTile(cairo_t* cr, int w, int h) {
    for (int layer = 0; layer < 4; ++layer)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Saving and restoring around the shift keeps the nine offsets from adding up.
                cairo_save(cr);
                cairo_translate(cr, dx * w, dy * h);
                tileLayer(cr, w, h, layer);
                cairo_restore(cr);
            }
}

// ---------------------------------------------------------------------------------------------
// 2: the winged crest.

void leftWing(cairo_t* cr) {
    // One row of feathers: factors for length and width, and the colours at the root and at the
    // tip.
    struct Row {
        double lengthScale, widthScale;
        uint32_t light, dark;
    };
    // From the longest row to the shortest. Each shorter row is painted over the roots of the one
    // before, so the rows overlap like the coverts of a real wing.
    const Row rows[] = {{1.0, 1.0, kGold, 0x8A5C0E}, {0.72, 1.05, 0xF6C850, kGoldDark}, {0.42, 1.0, kGoldLight, kGold}};
    const int n = 9;
    for (const Row& row : rows) {
        // Counting down paints the lowest feather first, so each one is overlapped by the feather
        // above it.
        for (int i = n - 1; i >= 0; --i) {
            double t = double(i) / (n - 1);
            // With y growing downwards, pi + 0.95 points up and to the left, and pi - 0.25
            // slightly down and to the left. The fan opens over 1.2 radians while the roots move
            // from (86, 66) to (76, 122) and the length shrinks from 76 to 60.
            double angle = kPi + 0.95 - 1.2 * t;
            double bx = 86 - 10 * t, by = 66 + 56 * t;
            double length = (76 - 16 * t) * row.lengthScale;
            double width = (17 - 3 * t) * row.widthScale;
            cairo_new_path(cr);
            featherPath(cr, bx, by, angle, length, width);
            // The tip lies on the feather's own axis, so the gradient turns with the feather and
            // does not stay level.
            double tx = bx + std::cos(angle) * length, ty = by + std::sin(angle) * length;
            fillPattern(cr, linear(bx, by, tx, ty, {{0, row.light}, {1, row.dark}}), true);
            setColor(cr, 0x5A3C08, 0.9);
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
            // the quill
            cairo_new_path(cr);
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx + std::cos(angle) * length * 0.8, by + std::sin(angle) * length * 0.8);
            setColor(cr, 0x5A3C08, 0.45);
            cairo_set_line_width(cr, 0.7);
            cairo_stroke(cr);
        }
    }
}

void drawCrest(cairo_t* cr, int w, int h) {
    double cx = w / 2.0;
    leftWing(cr);
    // Mirrors the wing by mapping x to w - x: in a picture 239 wide the root at 86 appears at 153.
    // Both wings come before the shield, which then hides their roots.
    cairo_save(cr);
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
    leftWing(cr);
    cairo_restore(cr);

    const double top = 34, sw = 108, sh = 142;
    // shadow, gold rim, then the field
    cairo_new_path(cr);
    shieldPath(cr, cx + 2, top + 3, sw, sh);
    setColor(cr, 0x000000, 0.35);
    cairo_fill(cr);
    cairo_new_path(cr);
    shieldPath(cr, cx, top, sw, sh);
    fillPattern(cr, metalGold(cx - sw / 2, cx + sw / 2), true);
    setColor(cr, 0x5A3C08);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // All drawing up to the matching restore is clipped to an inner shield. It is inset by 6 at
    // the top and the sides and by 8 at the foot, and the gold shape beneath shows there as the
    // rim.
    cairo_save(cr);
    cairo_new_path(cr);
    shieldPath(cr, cx, top + 6, sw - 12, sh - 14);
    cairo_clip(cr);
    // pales
    for (int i = 0; i < 7; ++i) {
        // Seven stripes share 96 pixels, about 13.7 each. Every rectangle is half a pixel wider
        // than its share, because two antialiased edges that merely touch would let the gold shine
        // through.
        double x = cx - sw / 2 + 6 + i * (sw - 12) / 7.0;
        cairo_new_path(cr);
        cairo_rectangle(cr, x, top, (sw - 12) / 7.0 + 0.5, sh);
        setColor(cr, (i & 1) ? kNavy : kRoyal);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // One wash over all stripes, from white at the upper left to navy outside, so that the shading
    // belongs to the whole shield and not to single stripes.
    cairo_rectangle(cr, 0, top, w, sh);
    fillPattern(cr, radial(cx - 20, top + 50, 0, 110, {{0, kWhite, 0.22}, {1, kNavyDeep, 0.35}}));
    // chief with the name
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, top, w, 36);
    fillPattern(cr, linear(0, top, 0, top + 36, {{0, kGoldLight}, {0.55, kGold}, {1, kGoldDark}}));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, top + 36.5);
    cairo_line_to(cr, w, top + 36.5);
    setColor(cr, 0x5A3C08);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Picks a size of at most 24 for which the name fits into 80 pixels. The path below sets no
    // font of its own, so it depends on the one chosen here.
    fitSize(cr, Font::SansBold, "ZEPHYR", 24, sw - 28);
    cairo_new_path(cr);
    textPathCentered(cr, "ZEPHYR", cx, top + 20, 1);
    setColor(cr, kNavyDeep);
    cairo_fill(cr);
    // the gust and a star
    setColor(cr, kNavyDeep, 0.7);
    // The darker and thicker gust lies one pixel to the right and two below the white one that
    // follows, and so becomes its shadow.
    drawGust(cr, cx - 34, top + 54, 66, 8);
    setColor(cr, kWhite);
    drawGust(cr, cx - 35, top + 52, 66, 5.2);
    goldStar(cr, cx, top + 118, 9);
    // The clip has to end here: the crown stars stand above the shield, whose top is at y 34, and
    // the scroll is wider than the shield.
    cairo_restore(cr);

    // crown of stars
    goldStar(cr, cx - 26, 22, 8);
    goldStar(cr, cx + 26, 22, 8);
    goldStar(cr, cx, 14, 10.5);

    // scroll with the city
    const double ey = 164, by = 184;
    // The factor side mirrors each x offset around cx. The tails reach inwards to 64 and the
    // scroll drawn afterwards extends to 72, so it covers their inner ends. The point 8 pixels
    // inside the outer edge makes the swallow-tail notch.
    for (int side = -1; side <= 1; side += 2) {
        double ox = cx + side * 80;  // outer end of the tail
        double ix = cx + side * 64;
        cairo_new_path(cr);
        cairo_move_to(cr, ix, ey + 8);
        cairo_line_to(cr, ox, ey + 8);
        cairo_line_to(cr, ox - side * 8, ey + 19);
        cairo_line_to(cr, ox, by + 8);
        cairo_line_to(cr, ix, by + 8);
        cairo_close_path(cr);
        setColor(cr, 0xC9B98E);
        cairo_fill_preserve(cr);
        setColor(cr, 0x5A3C08);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 72, ey);
    cairo_curve_to(cr, cx - 30, ey + 14, cx + 30, ey + 14, cx + 72, ey);
    cairo_line_to(cr, cx + 72, by);
    cairo_curve_to(cr, cx + 30, by + 14, cx - 30, by + 14, cx - 72, by);
    cairo_close_path(cr);
    fillPattern(cr, linear(0, ey, 0, by + 12, {{0, 0xFFFDF4}, {0.6, kCream}, {1, 0xD9C9A0}}), true);
    setColor(cr, 0x5A3C08);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    useFont(cr, Font::SerifBold, 17);
    cairo_new_path(cr);
    // the scroll's middle line sags 10.5 pixels over its half width of 72
    const double R = (72.0 * 72.0 + 10.5 * 10.5) / 21.0, mid = (ey + by) / 2 + 10.5;
    // The sag is three quarters of the 14 pixels by which the control points lie lower, that is
    // 10.5. The circle through both ends and the lowest point has R = (5184 + 110.25) / 21, about
    // 252. Its centre is far above the picture, and the angle pi / 2 points straight down, so the
    // text follows the lower side of the circle.
    textOnArc(cr, "CORVALE", cx, mid - R, R, kPi / 2, false, 2.5);
    setColor(cr, kNavy);
    cairo_fill(cr);
}

// ---------------------------------------------------------------------------------------------
// 3: the match poster.

void drawPoster(cairo_t* cr, int w, int h) {
    // Some drawing functions, like this one, add their first rectangle without starting a new
    // path. They need a context whose path is empty.
    cairo_rectangle(cr, 0, 0, w, h);
    fillPattern(cr, radial(w / 2.0, 150, 0, 190, {{0, 0x2E64C6}, {0.45, kNavy}, {1, kNight}}));
    // sunburst
    for (int i = 0; i < 28; i += 2) {
        // The circle is divided into 28 sectors and every second one is painted, which gives 14
        // rays. A length of 400 is well beyond the farthest corner, about 180 away at 200 by 282,
        // so no ray ends inside the picture.
        double a0 = 2 * kPi * i / 28, a1 = 2 * kPi * (i + 1) / 28;
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2.0, 150);
        cairo_line_to(cr, w / 2.0 + 400 * std::cos(a0), 150 + 400 * std::sin(a0));
        cairo_line_to(cr, w / 2.0 + 400 * std::cos(a1), 150 + 400 * std::sin(a1));
        cairo_close_path(cr);
        fillPattern(cr, radial(w / 2.0, 150, 20, 200, {{0, kWhite, 0.13}, {1, kWhite, 0.0}}));
    }
    // floodlights from the top corners
    for (int side = 0; side < 2; ++side) {
        // Each beam starts in a top corner and widens to 80 pixels at y 282. The left one lands
        // between w / 2 - 10 and w / 2 + 70, the right one is its mirror image, so they cross near
        // the bottom.
        double x = side ? w : 0;
        cairo_new_path(cr);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, w / 2.0 + (side ? -70 : 70), 282);
        cairo_line_to(cr, w / 2.0 + (side ? 10 : -10), 282);
        cairo_close_path(cr);
        fillPattern(cr, linear(x, 0, w / 2.0, 200, {{0, kWhite, 0.22}, {1, kWhite, 0.0}}));
        cairo_new_path(cr);
        circle(cr, x, 0, 30);
        fillPattern(cr, radial(x, 0, 0, 30, {{0, kWhite, 0.9}, {0.3, kIce, 0.5}, {1, kIce, 0.0}}));
    }
    // The seed is fixed, so repeated runs scatter the sparkles alike. The draws are taken in the
    // order x, y, radius; an extra draw in between would move all the later sparkles.
    Lcg rng(7);
    for (int i = 0; i < 26; ++i) {
        double x = rng.range(10, w - 10), y = rng.range(70, 200);
        sparkle(cr, x, y, rng.range(1.5, 3.5), 0.7);
    }
    // speed lines and the ball
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double ballX = 112, ballY = 148, ballR = 46;
    for (int i = 0; i < 6; ++i) {
        // The lines lie at y 118 to 178 and have lengths of 60, 78 and 96 in turn. They end at x
        // 82, which is inside the ball's outline even for the outer two, so the ball painted later
        // hides their round caps.
        double y = ballY - 30 + i * 12;
        double len = 60 + (i % 3) * 18;
        cairo_new_path(cr);
        cairo_move_to(cr, ballX - 30 - len, y);
        cairo_line_to(cr, ballX - 30, y);
        cairo_set_line_width(cr, 3);
        strokePattern(cr, linear(ballX - 30 - len, 0, ballX - 30, 0, {{0, kWhite, 0}, {1, kGoldLight, 0.9}}));
    }
    cairo_new_path(cr);
    // Only the path is made under the squashed scale; cairo keeps it in place after the restore.
    // The gradient below is then set up in normal coordinates. The shadow is an ellipse with half
    // axes of about 41 and 9.
    cairo_save(cr);
    cairo_translate(cr, ballX + 6, ballY + ballR + 10);
    cairo_scale(cr, 1, 0.22);
    circle(cr, 0, 0, ballR * 0.9);
    cairo_restore(cr);
    fillPattern(cr, radial(ballX + 6, ballY + ballR + 10, 0, ballR * 0.9, {{0, 0x000000, 0.5}, {1, 0x000000, 0}}));
    // The ball is painted on the target surface and not through cr, so its position is in surface
    // pixels. It matches the rest of the poster only while cr has no transformation.
    renderBall(cairo_get_target(cr), ballX, ballY, ballR, BallStyle{});

    // title
    double size = fitSize(cr, Font::SansBoldItalic, "ZEPHYR", 60, w - 34);
    useFont(cr, Font::SansBoldItalic, size);
    Lettering title;
    title.depth = 4;
    title.outlineWidth = 2.2;
    drawLettering(cr, "ZEPHYR", w / 2.0, 46, title);

    useFont(cr, Font::SansBold, 25);
    Lettering city;
    city.faceTop = kWhite;
    city.faceBottom = kIce;
    city.depth = 2;
    city.outlineWidth = 1.6;
    city.spacing = 4;
    drawLettering(cr, "CORVALE", w / 2.0, 222, city);

    // match day band
    cairo_new_path(cr);
    cairo_rectangle(cr, 6, 244, w - 12, 24);
    fillPattern(cr, linear(0, 244, 0, 268, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}}));
    useFont(cr, Font::SansBold, 15);
    cairo_new_path(cr);
    textPathCentered(cr, "MATCH DAY", w / 2.0, 256, 3);
    setColor(cr, kNavyDeep);
    cairo_fill(cr);
    for (int side = 0; side < 2; ++side) {
        cairo_new_path(cr);
        starPath(cr, side ? w - 22 : 22, 256, 7, 2.9, 5);
        setColor(cr, kNavyDeep);
        cairo_fill(cr);
    }
    // frame
    cairo_new_path(cr);
    // A line one pixel wide centred on 0.5 covers exactly the outermost pixels. On whole
    // coordinates it would spread over two half-covered rows. The gold frame is 2 wide, so its
    // whole coordinates are right for it.
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    setColor(cr, kNavyDeep);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 4, 4, w - 8, h - 8);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------------------------------------
// 4: the stadium by night.

void crowdCell(cairo_t* cr, double x, double y, uint32_t rgb) {
    // Callers use even whole coordinates, so each cell fills exactly four pixels and neighbouring
    // cells join without blurred edges.
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, 2, 2);
    setColor(cr, rgb);
    cairo_fill(cr);
}

// Built up from far to near: sky, stands, roof and boards, pitch, markings, light beams and
// finally the masts. The pitch starts at y 98, just where the boards end.
void drawStadium(cairo_t* cr, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, 52);
    fillPattern(cr, linear(0, 0, 0, 52, {{0, kNight}, {0.6, 0x0E2258}, {1, 0x1C3F8C}}));
    // One generator serves the stars, the tifo and the lower crowd in turn. Changing the number of
    // stars therefore also changes the colour of each card and spectator after them.
    Lcg rng(1921);
    for (int i = 0; i < 70; ++i) {
        double x = rng.range(0, w), y = rng.range(0, 40);
        cairo_new_path(cr);
        circle(cr, x, y, rng.range(0.35, 0.8));
        setColor(cr, kWhite, rng.range(0.4, 1.0));
        cairo_fill(cr);
    }
    // stands
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 46, w, 52);
    fillPattern(cr, linear(0, 46, 0, 98, {{0, 0x0B173A}, {1, 0x14285E}}));
    // the tifo of the upper tier spells the name in gold cards
    cairo_new_path(cr);
    // The letters are never painted. Their outline serves only to decide which cards belong to the
    // name.
    useFont(cr, Font::DejaVuBold, 26);
    textPathCentered(cr, "ZEPHYR", w / 2.0, 63.5, 5);
    // cairo_in_fill tests the current path, and each cell replaces that path with its own
    // rectangle. The copy lets the letters be put back for each test; it must be destroyed after
    // the loop.
    cairo_path_t* tifo = cairo_copy_path(cr);
    cairo_new_path(cr);
    for (int y = 50; y < 76; y += 2) {
        for (int x = 0; x < w; x += 2) {
            cairo_new_path(cr);
            cairo_append_path(cr, tifo);
            // The centre of the two-pixel cell decides for the whole card, so the letters get
            // stepped edges like real cards.
            bool in = cairo_in_fill(cr, x + 1, y + 1);
            cairo_new_path(cr);
            // This draw picks the colour by cumulative limits: within the letters 80 percent are
            // gold, outside 60 percent are royal, 36 percent a lighter blue and 4 percent white. A
            // second draw below varies the brightness.
            double r = rng.unit();
            uint32_t c;
            if (in)
                c = r < 0.8 ? kGold : kGoldLight;
            else
                c = r < 0.6 ? kRoyal : r < 0.96 ? 0x2A5CB8 : kWhite;
            // Letter cards are mixed with 0 to 0.15 of navy, the others with 0.25 to 0.40. The
            // ranges do not meet, which keeps the name readable in spite of the noise.
            crowdCell(cr, x, y, mix(c, kNavyDeep, (in ? 0.0 : 0.25) + 0.15 * rng.unit()));
        }
    }
    cairo_path_destroy(tifo);
    // lower tier: a mixed crowd
    for (int y = 80; y < 95; y += 2)
        for (int x = 0; x < w; x += 2) {
            // The limits add up to shares of 45 percent royal, 17 gold, 10 white, 18 navy and 10
            // sky. The navy share of 0.35 to 0.65 makes this tier darker than the one above. The
            // last row starts at y 94 and is covered by the boards.
            double r = rng.unit();
            uint32_t c = r < 0.45 ? kRoyal : r < 0.62 ? kGold : r < 0.72 ? kWhite : r < 0.9 ? kNavy : kSky;
            crowdCell(cr, x, y, mix(c, kNavyDeep, 0.35 + 0.3 * rng.unit()));
        }
    // roof, tier front and advertising boards
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 44, w, 6);
    fillPattern(cr, linear(0, 44, 0, 50, {{0, 0x3A4A6E}, {1, 0x161F38}}));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 49, w, 1);
    setColor(cr, kGold);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 76, w, 4);
    setColor(cr, kNavyDeep);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 77, w, 1);
    setColor(cr, kGold);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 94, w, 4);
    setColor(cr, kNavy);
    cairo_fill(cr);
    // Boards are 36 wide on a pitch of 40, so 4 pixels of navy separate them. The parity of x / 40
    // switches between gold and white.
    for (int x = 0; x < w; x += 40) {
        cairo_new_path(cr);
        cairo_rectangle(cr, x + 2, 94.5, 36, 3);
        setColor(cr, (x / 40) & 1 ? kWhite : kGold, 0.9);
        cairo_fill(cr);
    }

    // pitch in perspective: far edge y 98, near edge below the picture
    const double farY = 98, nearY = 170, farL = 26, farR = w - 26.0, nearL = -90, nearR = w + 90.0;
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    const int stripes = 14;
    for (int i = 0; i < stripes; ++i) {
        // The same fractions are used on the far and on the near edge, so the stripes widen
        // towards the viewer as perspective demands.
        double t0 = double(i) / stripes, t1 = double(i + 1) / stripes;
        cairo_new_path(cr);
        cairo_move_to(cr, lerp(farL, farR, t0), farY);
        cairo_line_to(cr, lerp(farL, farR, t1), farY);
        cairo_line_to(cr, lerp(nearL, nearR, t1), nearY);
        cairo_line_to(cr, lerp(nearL, nearR, t0), nearY);
        cairo_close_path(cr);
        setColor(cr, (i & 1) ? kGrassDark : kGrass);
        cairo_fill(cr);
    }
    // side stands in the corners
    for (int side = 0; side < 2; ++side) {
        cairo_new_path(cr);
        double edgeX = side ? w : 0, farX = side ? farR : farL, nearX = side ? nearR : nearL;
        // The fraction of the side line at which it leaves the picture. At width 320 the left side
        // gives (0 - 26) / (-90 - 26) = 0.224, so the triangle meets the picture edge at y 98 +
        // 0.224 * 72, about 114. The right side gives the same value.
        double t = (edgeX - farX) / (nearX - farX);
        cairo_move_to(cr, edgeX, farY);
        cairo_line_to(cr, farX, farY);
        cairo_line_to(cr, edgeX, farY + t * (nearY - farY));
        cairo_close_path(cr);
        fillPattern(cr, linear(0, farY, 0, farY + 30, {{0, 0x14285E}, {1, kNavyDeep}}));
    }
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, farY, w, h - farY);
    fillPattern(cr, radial(w / 2.0, 122, 0, 170, {{0, kWhite, 0.16}, {1, kWhite, 0.0}}));
    // markings, in pitch coordinates: t along the length, d across (0 far, 1 near)
    auto at = [&](double t, double d, double* x, double* y) {
        *x = lerp(lerp(farL, farR, t), lerp(nearL, nearR, t), d);
        *y = lerp(farY, nearY, d);
    };
    // Adds one marking to the current path after mapping both ends through at(). Only lines with
    // constant t or constant d stay straight under that mapping, and the calls below keep to
    // those. Nothing is stroked here: one stroke for all markings avoids brighter spots where
    // translucent lines meet.
    auto line = [&](double t0, double d0, double t1, double d1) {
        double x, y;
        at(t0, d0, &x, &y);
        cairo_move_to(cr, x, y);
        at(t1, d1, &x, &y);
        cairo_line_to(cr, x, y);
    };
    setColor(cr, kWhite, 0.85);
    cairo_set_line_width(cr, 1.2);
    cairo_new_path(cr);
    line(0.03, 0.04, 0.97, 0.04);
    line(0.03, 0.04, 0.03, 1);
    line(0.97, 0.04, 0.97, 1);
    line(0.5, 0.04, 0.5, 1);
    for (int side = 0; side < 2; ++side) {
        // The three values are the goal line and the front edges of the large and the small box.
        // They are fractions of the length: 0.03, 0.18 and 0.085 on the left, 0.97, 0.82 and 0.915
        // on the right.
        double g = side ? 0.97 : 0.03, b = side ? 0.97 - 0.15 : 0.03 + 0.15, s6 = side ? 0.97 - 0.055 : 0.03 + 0.055;
        line(g, 0.22, b, 0.22);
        line(b, 0.22, b, 0.86);
        line(b, 0.86, g, 0.86);
        line(g, 0.38, s6, 0.38);
        line(s6, 0.38, s6, 0.7);
        line(s6, 0.7, g, 0.7);
    }
    cairo_stroke(cr);
    // The circle is squashed to half axes of 34 and about 11, but the stroke comes after the
    // restore. Under the scale the line itself would be flattened as well and look thinner at the
    // top and bottom.
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, 130);
    cairo_scale(cr, 1, 0.32);
    cairo_new_path(cr);
    circle(cr, 0, 0, 34);
    cairo_restore(cr);
    cairo_stroke(cr);
    cairo_new_path(cr);
    circle(cr, w / 2.0, 130, 1.6);
    cairo_fill(cr);

    // floodlights
    const double towers[] = {18, 96, w - 96.0, w - 18.0};
    // The beams of all towers are finished before the first mast, so that no beam brightens a mast
    // or a lamp housing.
    for (double x : towers) {
        cairo_new_path(cr);
        cairo_move_to(cr, x - 5, 16);
        cairo_line_to(cr, x + 5, 16);
        // The foot of a beam keeps 35 percent of the tower's distance from the middle, so all
        // beams lean inwards. In a picture 320 wide the tower at 18 lights x 80 to 140.
        cairo_line_to(cr, w / 2.0 + (x - w / 2.0) * 0.35 + 30, 140);
        cairo_line_to(cr, w / 2.0 + (x - w / 2.0) * 0.35 - 30, 140);
        cairo_close_path(cr);
        fillPattern(cr, linear(0, 16, 0, 140, {{0, kWhite, 0.2}, {1, kWhite, 0.0}}));
    }
    for (double x : towers) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, 16);
        cairo_line_to(cr, x, 46);
        setColor(cr, 0x3A4458);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_new_path(cr);
        circle(cr, x, 11, 26);
        fillPattern(cr, radial(x, 11, 0, 26, {{0, kWhite, 0.85}, {0.25, kIce, 0.45}, {1, kIce, 0.0}}));
        cairo_new_path(cr);
        cairo_rectangle(cr, x - 8, 7, 16, 8);
        setColor(cr, 0x2A3348);
        cairo_fill(cr);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c) {
                // Four lamps with a pitch of 3.6 run from x - 7 to x + 6.6, and the two rows from
                // y 8 to 14.3. Both stay inside the 16 by 8 housing.
                cairo_new_path(cr);
                cairo_rectangle(cr, x - 7 + c * 3.6, 8 + r * 3.5, 2.8, 2.8);
                setColor(cr, 0xFFFBEA);
                cairo_fill(cr);
            }
    }
}

// ---------------------------------------------------------------------------------------------
// 5: the emblem roundel with laurels.

void drawEmblem(cairo_t* cr, int w, int h) {
    // The laurels come first and the discs follow from large to small, each leaving a rim of the
    // one beneath. The leaves that point inwards are partly hidden by the ring.
    const double cx = w / 2.0, cy = h / 2.0;
    // laurel branches on both sides
    for (int side = 0; side < 2; ++side) {
        cairo_save(cr);
        // The right branch is the left one mirrored with x becoming w - x. Everything until the
        // restore, including the stem, is drawn in that mirrored space.
        if (side) {
            cairo_translate(cr, w, 0);
            cairo_scale(cr, -1, 1);
        }
        const int leaves = 11;
        for (int i = 0; i < leaves; ++i) {
            double t = double(i) / (leaves - 1);
            // The eleven nodes run from 108 to 234 degrees, measured clockwise from the right
            // because y grows downwards.
            double a = kPi * (0.60 + 0.70 * t);  // from bottom-left up to upper left
            double r = 88;
            double bx = cx + r * std::cos(a), by = cy + r * std::sin(a);
            double tangent = a + kPi / 2;  // direction of growth (clockwise: up the left side)
            for (int k = 0; k < 2; ++k) {
                double dir = tangent + (k ? 0.55 : -0.05);
                double len = 27 - 7 * t, wid = 10 - 2.5 * t;
                cairo_new_path(cr);
                // Each node carries two leaves. One is turned 0.65 radians outwards from the
                // direction of growth, the other 0.55 inwards, so the stem runs between them.
                // Leaves shrink from 27 by 10 at the bottom to 20 by 7.5 at the top.
                leafPath(cr, bx, by, dir + (k ? 0 : -0.6), len, wid);
                double tx = bx + std::cos(dir) * len, ty = by + std::sin(dir) * len;
                fillPattern(cr, linear(bx, by, tx, ty, {{0, kGoldDark}, {0.5, kGold}, {1, kGoldLight}}), true);
                setColor(cr, 0x5A3C08, 0.9);
                cairo_set_line_width(cr, 0.8);
                cairo_stroke(cr);
            }
        }
        // stem
        cairo_new_path(cr);
        // The arc begins a little before the first node and ends a little after the last, 0.57 to
        // 1.32 pi against 0.60 to 1.30 pi, so both ends of the stem stick out of the leaves.
        cairo_arc(cr, cx, cy, 88, kPi * 0.57, kPi * 1.32);
        setColor(cr, kGoldDark);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // ring
    cairo_new_path(cr);
    circle(cr, cx + 1.5, cy + 2, 82);
    setColor(cr, 0x000000, 0.35);
    cairo_fill(cr);
    cairo_new_path(cr);
    // With radii of 82, 76, 52 and 48 the discs leave a gold ring 6 wide, a navy band of 24 and a
    // metal ring of 4.
    circle(cr, cx, cy, 82);
    fillPattern(cr, linear(cx - 82, cy - 82, cx + 82, cy + 82,
                           {{0, kGoldLight}, {0.35, kGold}, {0.5, 0xFFF0C0}, {0.7, kGold}, {1, kGoldDark}}));
    cairo_new_path(cr);
    circle(cr, cx, cy, 76);
    fillPattern(cr, radial(cx - 20, cy - 30, 10, 110, {{0, kNavy}, {1, kNavyDeep}}));
    useFont(cr, Font::SansBold, 21);
    cairo_new_path(cr);
    // Radius 64 is the middle of the navy band between 52 and 76. The name is centred at the top
    // and runs clockwise; the city is centred at the bottom and runs the other way, so that both
    // read from left to right.
    textOnArc(cr, "ZEPHYR", cx, cy, 64, -kPi / 2, true, 4);
    setColor(cr, kGoldLight);
    cairo_fill(cr);
    cairo_new_path(cr);
    textOnArc(cr, "CORVALE", cx, cy, 64, kPi / 2, false, 3);
    setColor(cr, kWhite);
    cairo_fill(cr);
    for (int side = 0; side < 2; ++side) goldStar(cr, side ? cx + 64 : cx - 64, cy, 7);
    // inner disc
    cairo_new_path(cr);
    circle(cr, cx, cy, 52);
    fillPattern(cr, metalGold(cx - 52, cx + 52));
    cairo_new_path(cr);
    circle(cr, cx, cy, 48);
    fillPattern(cr, radial(cx - 18, cy - 20, 0, 70, {{0, 0x3A78D8}, {0.6, kRoyal}, {1, kNavy}}));
    cairo_save(cr);
    // Cuts the speed lines and the large letter to the inner disc. The font size of 66 leaves
    // little room for outline and depth within a radius of 48.
    cairo_new_path(cr);
    circle(cr, cx, cy, 48);
    cairo_clip(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        // The middle line ends 6 pixels earlier than the other two, which gives the group an
        // uneven, moving look.
        double y = cy - 14 + i * 14, x1 = cx - 16 - (i == 1 ? 6 : 0);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 46, y);
        cairo_line_to(cr, x1, y);
        cairo_set_line_width(cr, 3.2);
        strokePattern(cr, linear(cx - 46, 0, x1, 0, {{0, kWhite, 0.0}, {1, kWhite, 0.9}}));
    }
    useFont(cr, Font::SansBoldItalic, 66);
    Lettering z;
    z.depth = 3;
    z.outlineWidth = 2;
    drawLettering(cr, "Z", cx - 2, cy + 2, z);
    cairo_restore(cr);
    // Drawn after the clip is lifted, otherwise the outer half of this outline would be cut off.
    // It also covers the edge of the clipped disc.
    cairo_new_path(cr);
    circle(cr, cx, cy, 48);
    setColor(cr, kNavyDeep);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------------------------------------
// 6: the pennant, waving on its pole.

void drawPennant(cairo_t* cr, int w, int h) {
    // The flat cloth is 8 narrower than the picture to leave room for the pole, and 6 lower to
    // leave room for the wave.
    const int fw = w - 8, fh = h - 6;
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, fw, fh);
    cairo_t* f = cairo_create(flat);
    // Leaves a path on the flat surface's context. The corners at the pole move in by inset, the
    // tip by 2.2 times as much because it is so pointed. An inset of 3 moves the tip by 6.6, and
    // the gold beneath remains as a border.
    auto triangle = [&](double inset) {
        cairo_new_path(f);
        cairo_move_to(f, 0, inset);
        cairo_line_to(f, fw - 2 - inset * 2.2, fh / 2.0);
        cairo_line_to(f, 0, fh - inset);
        cairo_close_path(f);
    };
    triangle(0);
    setColor(f, kGold);
    cairo_fill(f);
    triangle(3);
    fillPattern(f, linear(0, 0, 0, fh, {{0, 0x2F66C8}, {0.5, kRoyal}, {1, kNavy}}));
    // hoist band
    cairo_save(f);
    // The band is a plain rectangle; clipping it to the inner triangle slants its ends and keeps
    // the gold border free.
    triangle(3);
    cairo_clip(f);
    cairo_new_path(f);
    cairo_rectangle(f, 0, 0, 26, fh);
    setColor(f, kNavyDeep);
    cairo_fill(f);
    cairo_new_path(f);
    cairo_rectangle(f, 26, 0, 3, fh);
    setColor(f, kGold);
    cairo_fill(f);
    cairo_restore(f);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(f);
        starPath(f, 13, fh / 2.0 + (i - 1) * 16, 5.5, 2.3, 5);
        setColor(f, kGoldLight);
        cairo_fill(f);
    }
    // At most 80 wide and centred on 72, the name lies between x 32 and 112 and clears the hoist
    // band, which ends at 29.
    fitSize(f, Font::SansBold, "ZEPHYR", 21, 80);
    cairo_new_path(f);
    textPathCentered(f, "ZEPHYR", 72, fh / 2.0, 1);
    setColor(f, kNavyDeep);
    cairo_set_line_width(f, 2.4);
    // The outline comes first and the white letters after it. The fill covers the inner half of
    // the stroke, so 1.2 pixels of navy remain outside and the letters keep their full weight.
    cairo_stroke_preserve(f);
    setColor(f, kWhite);
    cairo_fill(f);
    cairo_destroy(f);

    // The shift is 3 at the pole, where the factor is zero, and the wave reaches its full height
    // 40 pixels further on. It then stays between 0.6 and 5.4, within the 6 pixels left free in
    // height. The factor is what keeps the cloth fastened to the pole.
    cairo_surface_t* waved = waveWarp(
        flat, w, h, 8, [](double x) { return 3 + 2.4 * std::sin(x * 0.075 - 0.6) * std::min(1.0, (x - 8) / 40.0); },
        0.9);
    cairo_surface_destroy(flat);
    cairo_set_source_surface(cr, waved, 0, 0);
    cairo_paint(cr);
    // cr may still have this surface as its source; cairo holds its own reference, so giving up
    // ours here is allowed.
    cairo_surface_destroy(waved);
    // pole
    cairo_new_path(cr);
    // The pole covers x 3 to 8 and meets the cloth, which begins at 8. It is drawn last to hide
    // the edge of the warped picture.
    cairo_rectangle(cr, 3, 5, 5, h - 5);
    fillPattern(cr, linear(3, 0, 8, 0, {{0, kGoldDark}, {0.4, kGoldLight}, {1, kGoldDark}}));
    cairo_new_path(cr);
    circle(cr, 5.5, 4.5, 4.2);
    fillPattern(cr, radial(4.5, 3.5, 0, 5, {{0, kWhite}, {0.4, kGoldLight}, {1, kGoldDark}}));
}

// ---------------------------------------------------------------------------------------------
// 7: the player card.

void drawPlayerCard(cairo_t* cr, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillPattern(cr, linear(0, 0, w, h, {{0, kGoldLight}, {0.3, kGold}, {0.55, 0xFFF0C0}, {0.75, kGold}, {1, kGoldDark}}));
    // The blue panel is set in by 5 on each side, and the gold painted before it shows as the
    // card's frame.
    const double ix = 5, iy = 5, iw = w - 10, ih = h - 10;
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, ix, iy, iw, ih, 4);
    // The same rounded rectangle serves as clip and as fill, so the path is kept. The clip stays
    // active until after the name plate.
    cairo_clip_preserve(cr);
    fillPattern(cr, linear(0, iy, 0, iy + ih, {{0, 0x2F66C8}, {0.55, kRoyal}, {1, kNavyDeep}}));
    for (int i = 0; i < 4; ++i) {
        cairo_new_path(cr);
        // Four bands start at x -20, 14, 48 and 82. Each is 14 wide and leans 60 pixels to the
        // right on its way up; the clip cuts off what leaves the panel.
        double x = -20 + i * 34;
        cairo_move_to(cr, x, iy + ih);
        cairo_line_to(cr, x + 14, iy + ih);
        cairo_line_to(cr, x + 74, iy);
        cairo_line_to(cr, x + 60, iy);
        cairo_close_path(cr);
        setColor(cr, kWhite, 0.07);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    circle(cr, w / 2.0, 64, 50);
    fillPattern(cr, radial(w / 2.0, 64, 0, 50, {{0, kWhite, 0.85}, {0.45, kSky, 0.6}, {1, kSky, 0.0}}));
    // the player: head and neck in silhouette with rim light, in the home shirt
    const double mx = w / 2.0;
    // Head and neck go into one path. Both outlines are stroked first and the fill then hides the
    // parts inside the joined shape, leaving a rim of light one pixel wide around the whole
    // silhouette. Both parts run clockwise; with opposite directions the winding rule would leave
    // a hole where they overlap.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, mx, 50);
    // Stretches the circle of radius 12 to about 14.6 in height. The scale is dropped again before
    // the stroke so that the rim has an even width.
    cairo_scale(cr, 1, 1.22);
    circle(cr, 0, 0, 12);
    cairo_restore(cr);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, mx - 6.5, 58);
    cairo_line_to(cr, mx + 6.5, 58);
    cairo_line_to(cr, mx + 7.5, 76);
    cairo_line_to(cr, mx - 7.5, 76);
    cairo_close_path(cr);
    setColor(cr, kGoldLight, 0.85);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    fillPattern(cr, linear(mx - 12, 0, mx + 12, 0, {{0, 0x050A1C}, {0.7, 0x0B1638}, {1, 0x1A2A58}}));
    cairo_new_path(cr);
    // The collar line starts at y 70 and covers the end of the neck at 76. The lower edge at 113
    // disappears under the name plate, which begins at 112.
    cairo_move_to(cr, mx - 8, 70);
    cairo_curve_to(cr, mx - 20, 73, mx - 33, 76, mx - 38, 88);
    cairo_line_to(cr, mx - 42, 113);
    cairo_line_to(cr, mx + 42, 113);
    cairo_line_to(cr, mx + 38, 88);
    cairo_curve_to(cr, mx + 33, 76, mx + 20, 73, mx + 8, 70);
    cairo_close_path(cr);
    setColor(cr, kNavyDeep);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke_preserve(cr);
    fillPattern(cr, linear(mx - 40, 0, mx + 40, 0, {{0, kNavy}, {0.35, kRoyal}, {0.55, 0x3A78D8}, {1, kNavy}}));
    // shoulder trim, collar and crest
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, mx + side * 12, 72);
        cairo_curve_to(cr, mx + side * 24, 75, mx + side * 33, 78, mx + side * 37, 90);
        setColor(cr, kGold);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, mx - 9, 70.5);
    cairo_line_to(cr, mx, 82);
    cairo_line_to(cr, mx + 9, 70.5);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    cairo_new_path(cr);
    shieldPath(cr, mx + 17, 88, 10, 12);
    setColor(cr, kGold);
    cairo_fill(cr);
    cairo_new_path(cr);
    starPath(cr, mx + 17, 93, 3, 1.3, 5);
    setColor(cr, kNavy);
    cairo_fill(cr);
    // name plate
    cairo_new_path(cr);
    // The rectangle runs to y 142, past the panel's end at 136 on a card of height 141. The clip
    // trims it and gives it the panel's rounded lower corners.
    cairo_rectangle(cr, 0, 112, w, 30);
    fillPattern(cr, linear(0, 112, 0, 136, {{0, kNavy}, {1, kNavyDeep}}));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 112, w, 1.5);
    setColor(cr, kGold);
    cairo_fill(cr);
    cairo_restore(cr);
    fitSize(cr, Font::SansBold, "ZEPHYR", 16, iw - 14);
    cairo_new_path(cr);
    textPathCentered(cr, "ZEPHYR", w / 2.0, 120.5, 1.5);
    setColor(cr, kGoldLight);
    cairo_fill(cr);
    useFont(cr, Font::SansBold, 7);
    cairo_new_path(cr);
    textPathCentered(cr, "CORVALE", w / 2.0, 130, 2);
    setColor(cr, kWhite);
    cairo_fill(cr);
    // number and club mark
    useFont(cr, Font::SansBold, 21);
    Lettering num;
    num.depth = 1.5;
    num.outlineWidth = 1.2;
    drawLettering(cr, "10", 22, 20, num);
    miniRoundel(cr, w - 20.0, 19, 10);
    cairo_new_path(cr);
    // Repeats the panel's outline at the very end, so that the line lies over the edges of
    // everything clipped to it.
    roundedRect(cr, ix, iy, iw, ih, 4);
    setColor(cr, 0x5A3C08);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------------------------------------
// 8: the rosette badge.

void drawBadge(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0, cy = 42;
    // ribbon tails
    for (int side = -1; side <= 1; side += 2) {
        // Each tail is 18 wide and leans outwards by 21 between top and bottom. Its upper end at y
        // 60 lies beneath the disc drawn later, and the middle of the lower end is raised by 8 to
        // form a notch.
        double x0 = cx + side * 6, x1 = cx + side * 27;
        double topY = 60, endY = h - 2.0;
        cairo_new_path(cr);
        cairo_move_to(cr, x0 - 9, topY);
        cairo_line_to(cr, x0 + 9, topY);
        cairo_line_to(cr, x1 + 9, endY);
        cairo_line_to(cr, x1, endY - 8);
        cairo_line_to(cr, x1 - 9, endY);
        cairo_close_path(cr);
        // The outline is needed three times: for the fill, as a clip and for the final stroke. The
        // copy is put back each time because filling and clipping use up the current path.
        cairo_path_t* tail = cairo_copy_path(cr);
        fillPattern(cr, linear(x0 - 9, 0, x0 + 9, 0, {{0, kNavy}, {0.5, kRoyal}, {1, kNavy}}));
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_append_path(cr, tail);
        // Keeps the gold stripe, 5 wide and cut straight at its ends, from crossing the notch.
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, x0, topY);
        cairo_line_to(cr, x1, endY);
        setColor(cr, kGold);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_restore(cr);
        // The dark outline comes after the stripe so that it is not interrupted where the stripe
        // reaches the edge.
        cairo_new_path(cr);
        cairo_append_path(cr, tail);
        setColor(cr, kNavyDeep);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_path_destroy(tail);
    }
    // pleated ring
    cairo_new_path(cr);
    // The wavy rim is a polygon with eight points per pleat, 240 in all.
    const int pleats = 30;
    for (int i = 0; i <= pleats * 8; ++i) {
        double a = 2 * kPi * i / (pleats * 8);
        // The radius swings between 36.3 and 40.7, once per pleat.
        double r = 38.5 + 2.2 * std::cos(a * pleats);
        // With an empty path the first cairo_line_to acts as a move, so no separate start point is
        // needed. The new path above is therefore essential.
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    fillPattern(cr, linear(cx - 38, cy - 38, cx + 38, cy + 38, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}}), true);
    setColor(cr, 0x5A3C08);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    for (int i = 0; i < pleats; ++i) {
        // The half step puts each crease where the cosine of the rim is -1, in the valley between
        // two pleats. The creases end at 35 and stay inside the smallest rim radius of 36.3.
        double a = 2 * kPi * (i + 0.5) / pleats;
        cairo_new_path(cr);
        cairo_move_to(cr, cx + 29 * std::cos(a), cy + 29 * std::sin(a));
        cairo_line_to(cr, cx + 35 * std::cos(a), cy + 35 * std::sin(a));
        setColor(cr, 0x7A520E, 0.7);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    circle(cr, cx, cy, 28.5);
    fillPattern(cr, radial(cx - 8, cy - 10, 0, 36, {{0, 0x2F66C8}, {0.7, kNavy}, {1, kNavyDeep}}), true);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_new_path(cr);
    circle(cr, cx, cy, 24.5);
    setColor(cr, kGold, 0.8);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    useFont(cr, Font::SansBoldItalic, 30);
    Lettering z;
    z.depth = 2;
    z.outlineWidth = 1.3;
    drawLettering(cr, "Z", cx - 1, cy - 3, z);
    useFont(cr, Font::SansBold, 6.5);
    cairo_new_path(cr);
    textPathCentered(cr, "CORVALE", cx, cy + 16, 0.8);
    setColor(cr, kWhite);
    cairo_fill(cr);
}

// ---------------------------------------------------------------------------------------------
// 9: the jersey, seen from the back.

void jerseyPath(cairo_t* cr) {
    // Starts a new path and leaves the outline as the current one for the caller. The coordinates
    // are fixed for a picture 195 wide and symmetrical about 97.5: each point at x has a partner
    // at 195 - x, such as 74 and 121 or 4 and 191. Move both when changing one.
    cairo_new_path(cr);
    cairo_move_to(cr, 74, 9);
    cairo_curve_to(cr, 84, 17, 111, 17, 121, 9);
    cairo_line_to(cr, 152, 17);
    cairo_curve_to(cr, 168, 24, 180, 40, 191, 60);
    cairo_line_to(cr, 168, 92);
    cairo_line_to(cr, 148, 76);
    cairo_curve_to(cr, 146, 110, 148, 150, 150, 186);
    cairo_curve_to(cr, 116, 191, 79, 191, 45, 186);
    cairo_curve_to(cr, 47, 150, 49, 110, 47, 76);
    cairo_line_to(cr, 27, 92);
    cairo_line_to(cr, 4, 60);
    cairo_curve_to(cr, 15, 40, 27, 24, 43, 17);
    cairo_close_path(cr);
}

void drawJersey(cairo_t* cr, int w, int h) {
    jerseyPath(cr);
    // Kept for the clip and for the outline drawn at the very end; freed there.
    cairo_path_t* shape = cairo_copy_path(cr);
    fillPattern(cr, linear(4, 0, 191, 0,
                           {{0, kNavy}, {0.22, kRoyal}, {0.45, 0x3270D6}, {0.6, kRoyal}, {0.85, 0x173F8E}, {1, kNavy}}));
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, shape);
    cairo_clip(cr);
    // side panels and sleeve cuffs
    for (int side = 0; side < 2; ++side) {
        // The panels cover x 47 to 55 and 140 to 148, mirror images of each other. They are
        // straight rectangles, and the clip gives them the curve of the body.
        double x = side ? 140 : 47;
        cairo_new_path(cr);
        cairo_rectangle(cr, x, 70, 8, 130);
        setColor(cr, kGold);
        cairo_fill(cr);
        cairo_new_path(cr);
        // The cuffs reach beyond the ends of the sleeves, to x 198 and -3, so that after clipping
        // the gold runs right up to the edge.
        if (side) {
            cairo_move_to(cr, 184, 50);
            cairo_line_to(cr, 198, 62);
            cairo_line_to(cr, 172, 98);
            cairo_line_to(cr, 160, 86);
        } else {
            cairo_move_to(cr, 11, 50);
            cairo_line_to(cr, -3, 62);
            cairo_line_to(cr, 23, 98);
            cairo_line_to(cr, 35, 86);
        }
        cairo_close_path(cr);
        setColor(cr, kGold);
        cairo_fill(cr);
        cairo_new_path(cr);
        if (side) {
            cairo_move_to(cr, 181, 54);
            cairo_line_to(cr, 163, 82);
        } else {
            cairo_move_to(cr, 14, 54);
            cairo_line_to(cr, 32, 82);
        }
        setColor(cr, kWhite);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    // shoulder yoke line and folds
    cairo_new_path(cr);
    cairo_move_to(cr, 43, 17);
    cairo_curve_to(cr, 70, 26, 125, 26, 152, 17);
    setColor(cr, kGold, 0.9);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // A light veil at the shoulders and a dark one at the hem. It lies over the panels and cuffs
    // so that they share the shading, and below the collar, name and number, which keep their pure
    // colours.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    fillPattern(cr, linear(0, 0, 0, h, {{0, kWhite, 0.08}, {0.5, kWhite, 0.0}, {1, kNavyDeep, 0.25}}));
    // collar
    cairo_new_path(cr);
    // The stroke is 6 wide and follows the neckline; the part outside the shirt is clipped away.
    cairo_move_to(cr, 72, 8);
    cairo_curve_to(cr, 84, 19, 111, 19, 123, 8);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_restore(cr);
    // name and number
    useFont(cr, Font::SansBold, 19);
    cairo_new_path(cr);
    // The circle's centre lies below the shirt at y 260, so with a radius of 215 the text peaks at
    // y 45. The large radius makes the arch flat.
    textOnArc(cr, "ZEPHYR", w / 2.0, 260, 215, -kPi / 2, true, 3);
    setColor(cr, kNavyDeep);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke_preserve(cr);
    setColor(cr, kWhite);
    cairo_fill(cr);
    useFont(cr, Font::SansBold, 80);
    Lettering num;
    num.faceTop = kWhite;
    num.faceBottom = kIce;
    num.outline = kGold;
    num.extrusion = kNavyDeep;
    num.outlineWidth = 2.6;
    num.depth = 3;
    num.spacing = -2;
    drawLettering(cr, "10", w / 2.0 + 1, 110, num);
    // Comes last, so the outline also covers the clipped ends of panels, cuffs and collar.
    cairo_new_path(cr);
    cairo_append_path(cr, shape);
    setColor(cr, kNavyDeep);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_path_destroy(shape);
}

// ---------------------------------------------------------------------------------------------
// 10: the ball.

void drawBall(cairo_t* cr, int w, int h) {
    BallStyle style;
    style.yaw = 0.6;
    style.pitch = 0.35;
    // The radius leaves half a pixel around the ball for its soft edge. At 98 by 97 the smaller
    // side counts: 48.5 - 0.5 = 48. The ball goes straight to the surface, past any transformation
    // of cr.
    renderBall(cairo_get_target(cr), w / 2.0, h / 2.0, std::min(w, h) / 2.0 - 0.5, style);
}

// ---------------------------------------------------------------------------------------------
// 11: the empty scoreboard. Names go on the left panels, scores on the right ones.

void drawScoreboard(cairo_t* cr, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillPattern(cr, linear(0, 0, 0, h, {{0, 0x343E52}, {0.5, 0x1E2534}, {1, 0x10151F}}));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    setColor(cr, 0x5A6478);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_new_path(cr);
    roundedRect(cr, 3, 3, w - 6, h - 6, 5);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // bulbs
    for (int i = 0; i < 21; ++i) {
        // Twenty-one bulbs run from x 18 to 258, which leaves equal margins at a width of 276.
        double x = 18 + i * 12;
        cairo_new_path(cr);
        circle(cr, x, 10, 5);
        fillPattern(cr, radial(x, 10, 0, 5, {{0, kGoldLight, 0.7}, {1, kGold, 0.0}}));
        cairo_new_path(cr);
        circle(cr, x, 10, 2.1);
        setColor(cr, (i & 1) ? kGoldLight : 0xFFF8E0);
        cairo_fill(cr);
    }
    // text panels: plain and dark
    const int rows[2] = {18, 53};
    for (int top : rows) {
        // Left edge and width of each field. Together with the rows at 18 and 53 and the height of
        // 34 they repeat the four rectangles listed for picture 11 in pictures(). Whoever changes
        // one place must change the other.
        const int fields[2][2] = {{8, 214}, {224, 44}};
        for (const auto& f : fields) {
            cairo_new_path(cr);
            // The border is moved out by half a pixel, so it covers only the pixels around the
            // field. The field itself stays one even colour from edge to edge.
            cairo_rectangle(cr, f[0] - 0.5, top - 0.5, f[1] + 1, 35);
            setColor(cr, 0x485268);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            cairo_new_path(cr);
            cairo_rectangle(cr, f[0], top, f[1], 34);
            setColor(cr, kPanel);
            cairo_fill(cr);
        }
    }
    // footer plate
    cairo_new_path(cr);
    roundedRect(cr, 8, 93, w - 16, 36, 5);
    fillPattern(cr, linear(0, 93, 0, 129, {{0, kRoyal}, {0.5, kNavy}, {1, kNavyDeep}}), true);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    useFont(cr, Font::SansBold, 19);
    cairo_new_path(cr);
    textPathCentered(cr, "FINAL", w / 2.0, 111, 5);
    setColor(cr, kGoldLight);
    cairo_fill(cr);
    for (int side = 0; side < 2; ++side) {
        double x = side ? w - 34.0 : 34.0;
        miniRoundel(cr, x, 111, 12);
        goldStar(cr, side ? w / 2.0 + 54 : w / 2.0 - 54, 111, 5.5);
    }
}

// ---------------------------------------------------------------------------------------------
// 12: the trophy.

void drawTrophy(cairo_t* cr, int w, int h) {
    // The handles are drawn first so that the bowl covers their inner ends.
    const double cx = w / 2.0;
    // handles
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + side * 58, 34);
        cairo_curve_to(cr, cx + side * 98, 28, cx + side * 96, 92, cx + side * 34, 104);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, 0x5A3C08);
        cairo_set_line_width(cr, 11);
        // The same curve is stroked twice, 11 wide in brown and 8.5 wide in gold, which leaves a
        // dark edge of 1.25 on both sides. The path has to survive the first stroke.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 8.5);
        // Each handle gets a gradient over its own width, so each shows its own highlight.
        strokePattern(cr, side < 0 ? metalGold(cx - 96, cx - 50) : metalGold(cx + 50, cx + 96));
    }
    // bowl
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 62, 22);
    cairo_curve_to(cr, cx - 62, 82, cx - 36, 118, cx - 14, 128);
    cairo_line_to(cr, cx + 14, 128);
    cairo_curve_to(cr, cx + 36, 118, cx + 62, 82, cx + 62, 22);
    cairo_close_path(cr);
    fillPattern(cr, metalGold(cx - 62, cx + 62), true);
    setColor(cr, 0x5A3C08);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // band with the name
    cairo_save(cr);
    cairo_new_path(cr);
    // The bowl's outline again, now as a clip that bends the ends of the band to the bowl. Both
    // copies must be changed together. cairo closes the open top by itself when clipping.
    cairo_move_to(cr, cx - 62, 22);
    cairo_curve_to(cr, cx - 62, 82, cx - 36, 118, cx - 14, 128);
    cairo_line_to(cr, cx + 14, 128);
    cairo_curve_to(cr, cx + 36, 118, cx + 62, 82, cx + 62, 22);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 48, w, 26);
    fillPattern(cr, linear(cx - 62, 0, cx + 62, 0, {{0, 0x0A1633}, {0.45, 0x2F66C8}, {0.55, kRoyal}, {1, 0x0A1633}}));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 47, w, 1.5);
    cairo_rectangle(cr, 0, 73.5, w, 1.5);
    setColor(cr, kGoldLight);
    cairo_fill(cr);
    cairo_restore(cr);
    useFont(cr, Font::SansBold, 17);
    cairo_new_path(cr);
    textPathCentered(cr, "ZEPHYR", cx, 61, 2);
    setColor(cr, kWhite);
    cairo_fill(cr);
    // rim
    cairo_save(cr);
    cairo_translate(cr, cx, 22);
    // The rim is a circle of radius 63 flattened to about 10 in height. Only the path is made
    // under the scale; fill and stroke follow after the restore so that the gradient and the line
    // width are not distorted.
    cairo_scale(cr, 1, 0.16);
    cairo_new_path(cr);
    circle(cr, 0, 0, 63);
    cairo_restore(cr);
    fillPattern(cr, metalGold(cx - 63, cx + 63), true);
    setColor(cr, 0x5A3C08);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, 22);
    // The opening is a smaller and flatter ellipse in dark tones, which makes the bowl look
    // hollow. The visible ring of gold is 7 wide at the sides and about 3 at the front and back.
    cairo_scale(cr, 1, 0.12);
    cairo_new_path(cr);
    circle(cr, 0, 0, 56);
    cairo_restore(cr);
    fillPattern(cr, linear(cx - 56, 0, cx + 56, 0, {{0, 0x3E2A06}, {0.5, kGoldDark}, {1, 0x3E2A06}}));
    // stem, knop and foot
    cairo_new_path(cr);
    // The stem overlaps the bowl by 2 pixels above and the foot by 2 below, so no gap can show at
    // the joints. The knop and the foot are painted over it.
    cairo_move_to(cr, cx - 12, 126);
    cairo_curve_to(cr, cx - 6, 136, cx - 6, 150, cx - 10, 160);
    cairo_line_to(cr, cx + 10, 160);
    cairo_curve_to(cr, cx + 6, 150, cx + 6, 136, cx + 12, 126);
    cairo_close_path(cr);
    fillPattern(cr, metalGold(cx - 12, cx + 12));
    cairo_save(cr);
    cairo_translate(cr, cx, 141);
    cairo_scale(cr, 1, 0.45);
    cairo_new_path(cr);
    circle(cr, 0, 0, 14);
    cairo_restore(cr);
    fillPattern(cr, metalGold(cx - 14, cx + 14), true);
    setColor(cr, 0x5A3C08);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 10, 158);
    cairo_curve_to(cr, cx - 16, 166, cx - 34, 170, cx - 44, 174);
    cairo_line_to(cr, cx + 44, 174);
    cairo_curve_to(cr, cx + 34, 170, cx + 16, 166, cx + 10, 158);
    cairo_close_path(cr);
    fillPattern(cr, metalGold(cx - 44, cx + 44), true);
    // The line width of 0.8 set for the knop is still in force for this stroke.
    setColor(cr, 0x5A3C08);
    cairo_stroke(cr);
    // plinth
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 52, 174);
    cairo_line_to(cr, cx + 52, 174);
    cairo_line_to(cr, cx + 62, 236);
    cairo_line_to(cr, cx - 62, 236);
    cairo_close_path(cr);
    fillPattern(cr, linear(cx - 62, 0, cx + 62, 0, {{0, 0x060C20}, {0.35, kNavy}, {0.5, 0x1C3C84}, {1, 0x060C20}}), true);
    setColor(cr, kGoldDark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The two gold lines follow the slanting sides. The plinth widens from 52 to 62 over 62
    // pixels, so at y 230 its half width is about 61 and a line of 60.5 just stays inside.
    cairo_rectangle(cr, cx - 52.5, 178, 105, 2);
    cairo_rectangle(cr, cx - 60.5, 230, 121, 2);
    setColor(cr, kGold);
    cairo_fill(cr);
    cairo_new_path(cr);
    roundedRect(cr, cx - 44, 189, 88, 34, 3);
    fillPattern(cr, metalGold(cx - 44, cx + 44), true);
    setColor(cr, 0x5A3C08);
    cairo_stroke(cr);
    useFont(cr, Font::SansBold, 12);
    cairo_new_path(cr);
    textPathCentered(cr, "CHAMPIONS", cx, 200, 0.8);
    setColor(cr, kNavyDeep);
    cairo_fill(cr);
    useFont(cr, Font::SansBold, 9);
    cairo_new_path(cr);
    textPathCentered(cr, "CORVALE", cx, 214, 2.2);
    setColor(cr, kNavyDeep);
    cairo_fill(cr);
    // sparkles on the metal
    sparkle(cr, cx - 30, 36, 8);
    sparkle(cr, cx + 34, 92, 5);
}

// ---------------------------------------------------------------------------------------------
// 13: the ribbon banner.

void drawBanner(cairo_t* cr, int w, int h) {
    const double bandL = 46, bandR = w - 46.0, bandT = 12, bandB = 80;
    // The tails hang 20 pixels lower than the band, which makes them look as if they were behind
    // it.
    const double tailT = 32, tailB = 100, notch = 16;
    for (int side = 0; side < 2; ++side) {
        cairo_save(cr);
        if (side) {
            // The right tail is drawn in mirrored space, x becoming w - x, with the same
            // coordinates as the left one.
            cairo_translate(cr, w, 0);
            cairo_scale(cr, -1, 1);
        }
        cairo_new_path(cr);
        cairo_move_to(cr, 3, tailT);
        // The tail runs 22 pixels under the band, which is painted later and covers the overlap
        // down to y 80.
        cairo_line_to(cr, bandL + 22, tailT);
        cairo_line_to(cr, bandL + 22, tailB);
        cairo_line_to(cr, 3, tailB);
        cairo_line_to(cr, 3 + notch, (tailT + tailB) / 2);
        cairo_close_path(cr);
        fillPattern(cr, linear(0, tailT, 0, tailB, {{0, 0x1A4394}, {1, 0x0E2152}}), true);
        setColor(cr, kNavyDeep);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, 8, tailT + 5);
        cairo_line_to(cr, bandL + 22, tailT + 5);
        cairo_move_to(cr, 8, tailB - 5);
        cairo_line_to(cr, bandL + 22, tailB - 5);
        setColor(cr, kGoldDark);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // the fold
        cairo_new_path(cr);
        // The strip below the band and above the tail's lower edge would show a plain end. This
        // dark triangle, (46, 80), (68, 80), (68, 100), reads as the back of the folded ribbon.
        cairo_move_to(cr, bandL, bandB);
        cairo_line_to(cr, bandL + 22, bandB);
        cairo_line_to(cr, bandL + 22, tailB);
        cairo_close_path(cr);
        setColor(cr, 0x0A1638);
        cairo_fill_preserve(cr);
        setColor(cr, kNavyDeep);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    cairo_rectangle(cr, bandL, bandT, bandR - bandL, bandB - bandT);
    fillPattern(cr, linear(0, bandT, 0, bandB, {{0, 0x3A74D6}, {0.45, kRoyal}, {1, kNavy}}), true);
    setColor(cr, kNavyDeep);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (double y : {bandT + 5.0, bandB - 5.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, bandL, y);
        cairo_line_to(cr, bandR, y);
        setColor(cr, kGold);
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
    }
    // lettering: ZEPHYR, a star, CORVALE
    const double gap = 34, room = bandR - bandL - 30;
    double size = 40;
    // textWidth measures with the font that is currently set, so a font must be chosen before each
    // measurement.
    useFont(cr, Font::SansBold, size);
    // widths with 2 pixels between letters
    double w1 = textWidth(cr, "ZEPHYR") + 5 * 2, w2 = textWidth(cr, "CORVALE") + 6 * 2;
    // Both names and the gap for the star must fit into the band less 30 pixels, 267 at a width of
    // 389. If they do not, the size shrinks in the ratio of available to measured width.
    if (w1 + w2 + gap > room) size *= (room - gap) / (w1 + w2);
    useFont(cr, Font::SansBold, size);
    // The widths belong to the old size and have to be taken again before the row is placed. Six
    // letters have 5 gaps and seven have 6; the 2 pixels per gap must match the spacing set in
    // both letterings below.
    w1 = textWidth(cr, "ZEPHYR") + 5 * 2;
    w2 = textWidth(cr, "CORVALE") + 6 * 2;
    // Left end of the whole row. drawLettering takes a centre, so half of each width is added when
    // the parts are placed.
    double x = (w - (w1 + w2 + gap)) / 2;
    double cy = (bandT + bandB) / 2;
    Lettering white;
    white.faceTop = kWhite;
    white.faceBottom = kIce;
    white.depth = 2.5;
    white.outlineWidth = 1.8;
    white.spacing = 2;
    drawLettering(cr, "ZEPHYR", x + w1 / 2, cy, white);
    goldStar(cr, x + w1 + gap / 2, cy, 12);
    Lettering gold;
    gold.depth = 2.5;
    gold.outlineWidth = 1.8;
    gold.spacing = 2;
    drawLettering(cr, "CORVALE", x + w1 + gap + w2 / 2, cy, gold);
}

// ---------------------------------------------------------------------------------------------
// 14: the supporters' scarf.

// A ribbon of given width whose centre line turns by angle(t) (t = 0..1 along its length).
struct RibbonFrame {
    // The three vectors run in parallel and hold length + 1 samples, both ends included.
    std::vector<double> x, y, a;  // centre line samples, one per unit of length
    // The bounds enclose both edges of the ribbon, not just its centre line.
    double minX, maxX, minY, maxY;
};

// Walks along the curve in steps of one unit, each in the direction given by angle, so the line's
// length is exact whatever its shape. The edges lie half a width away at right angles: for angle 0
// and width 60 they are at y - 30 and y + 30. length must be at least 1, as it is a divisor.
RibbonFrame ribbonFrame(int length, double width, const std::function<double(double)>& angle) {
    RibbonFrame f;
    double x = 0, y = 0;
    // Starting with reversed limits lets the first edge point set all four bounds.
    f.minX = f.minY = 1e9;
    f.maxX = f.maxY = -1e9;
    for (int i = 0; i <= length; ++i) {
        double a = angle(double(i) / length);
        f.x.push_back(x);
        f.y.push_back(y);
        f.a.push_back(a);
        for (double side : {-width / 2, width / 2}) {
            double px = x - std::sin(a) * side, py = y + std::cos(a) * side;
            f.minX = std::min(f.minX, px);
            f.maxX = std::max(f.maxX, px);
            f.minY = std::min(f.minY, py);
            f.maxY = std::max(f.maxY, py);
        }
        x += std::cos(a);
        y += std::sin(a);
    }
    return f;
}

// The longest ribbon that fits the picture with a margin.
int ribbonLength(int w, int h, double width, const std::function<double(double)>& angle) {
    // Tries one unit more each time and returns the last length that still fitted with 3 pixels to
    // spare on each side. The starting length of 10 is taken as fitting without a test. The search
    // ends only if the curve keeps spreading as it grows; a curve that closed on itself inside the
    // picture would loop for ever.
    int length = 10;
    while (true) {
        RibbonFrame f = ribbonFrame(length + 1, width, angle);
        if (f.maxX - f.minX > w - 6 || f.maxY - f.minY > h - 6) return length;
        ++length;
    }
}

// Lays the flat ribbon picture along the curve, one overlapping slice per unit of length,
// lit by the turn of the cloth.
void layRibbon(cairo_t* cr, cairo_surface_t* flat, int w, int h, const std::function<double(double)>& angle) {
    // Length and width are read from the flat picture, so they must be those used to find the
    // fitting length. Otherwise the ribbon would run out of the picture.
    int length = cairo_image_surface_get_width(flat), fh = cairo_image_surface_get_height(flat);
    RibbonFrame f = ribbonFrame(length, fh, angle);
    // light: cloth turned upwards catches more of a light from above, bends darken
    cairo_t* lc = cairo_create(flat);
    // This operator changes only what is already painted and keeps the alpha, so the gaps between
    // the fringe threads stay transparent.
    cairo_set_operator(lc, CAIRO_OPERATOR_ATOP);
    for (int i = 0; i < length; ++i) {
        double bend = f.a[std::min(i + 1, length)] - f.a[i];
        // The result is the strength of a white or black veil, chosen by its sign. A straight
        // piece at angle 0 gives -0.08, slightly dark. One rising at -0.84 gives 0.745 * 0.3 -
        // 0.08, about 0.14 of white. A turn of 0.004 radians per step takes 0.1 away again.
        double shade = std::clamp(-std::sin(f.a[i]) * 0.3 - 0.08 - std::abs(bend) * 25, -0.4, 0.3);
        cairo_rectangle(lc, i, 0, 1, fh);
        setColor(lc, shade > 0 ? kWhite : 0x000000, std::abs(shade));
        cairo_fill(lc);
    }
    cairo_destroy(lc);
    // Moves the bounding box, not the start of the curve, to the middle of the picture.
    double ox = (w - (f.maxX - f.minX)) / 2 - f.minX, oy = (h - (f.maxY - f.minY)) / 2 - f.minY;
    for (int i = 0; i < length; ++i) {
        cairo_save(cr);
        cairo_translate(cr, ox + f.x[i], oy + f.y[i]);
        cairo_rotate(cr, f.a[i]);
        cairo_new_path(cr);
        // The slice is 2.5 wide although each step is only 1. Neighbouring slices are turned
        // against each other, and the overlap closes the wedges that would open on the outer side
        // of a bend.
        cairo_rectangle(cr, -0.75, -fh / 2.0 - 1, 2.5, fh + 2);
        cairo_clip(cr);
        // Shifts the flat picture so that column i lies at the local origin and its centre line on
        // the curve. The source takes on the transformation in force when it is set, so this must
        // come after the rotation.
        cairo_set_source_surface(cr, flat, -i, -fh / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
}

void drawScarf(cairo_t* cr, int w, int h) {
    const int fh = 60;
    // The angle starts near -0.83, comes to 0 about halfway and returns to nearly -0.84. The scarf
    // thus climbs, levels out and climbs again. It is never positive, so the scarf rises to the
    // right over its whole length.
    const auto angle = [](double t) { return -0.42 - 0.42 * std::cos(2 * kPi * t * 0.95 + 0.2); };
    const int length = ribbonLength(w, h, fh, angle);
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, length, fh);
    cairo_t* f = cairo_create(flat);
    const double fringe = 11;
    // 11 pixels at each end are kept clear of the body for the fringe, which needs a transparent
    // ground.
    const double bodyL = fringe, bodyR = length - fringe;
    cairo_new_path(f);
    cairo_rectangle(f, bodyL, 0, bodyR - bodyL, fh);
    setColor(f, kRoyal);
    cairo_fill(f);
    // end stripes
    struct Band {
        double width;
        uint32_t rgb;
    };
    // Listed from the end of the scarf inwards. The widths add up to 37, a number used again for
    // the edge stripes.
    const Band bands[] = {{7, kGold}, {5, kWhite}, {9, kNavyDeep}, {5, kWhite}, {7, kGold}, {4, kNavyDeep}};
    for (int side = 0; side < 2; ++side) {
        double x = side ? bodyR : bodyL;
        for (const Band& b : bands) {
            cairo_new_path(f);
            // On the right side x is the band's right edge, so the rectangle starts one width
            // before it and x then moves left. This gives the same order of colours from both
            // ends.
            cairo_rectangle(f, side ? x - b.width : x, 0, b.width, fh);
            setColor(f, b.rgb);
            cairo_fill(f);
            x += side ? -b.width : b.width;
        }
    }
    // edge stripes along the body
    for (double y : {3.0, fh - 5.0}) {
        cairo_new_path(f);
        // Begins after the 37 pixels of end bands and stops 37 before the other end, hence the 74.
        // The stripes lie at y 3 to 5 and 55 to 57, equally far from both edges.
        cairo_rectangle(f, bodyL + 37, y, bodyR - bodyL - 74, 2);
        setColor(f, kGold);
        cairo_fill(f);
    }
    // Of the body's width 74 go to the bands and 22 to a margin of 11 on each side of the name.
    fitSize(f, Font::SansBold, "ZEPHYR", 40, bodyR - bodyL - 96);
    cairo_new_path(f);
    textPathCentered(f, "ZEPHYR", length / 2.0, fh / 2.0, 4);
    setColor(f, kNavyDeep);
    cairo_set_line_width(f, 2.4);
    cairo_stroke_preserve(f);
    setColor(f, kGold);
    cairo_fill(f);
    // knit: fine vertical ribs
    for (double x = bodyL; x < bodyR; x += 2) {
        cairo_new_path(f);
        // One darkened column in every two, laid over the stripes and the lettering as well, so
        // that the name looks knitted in.
        cairo_rectangle(f, x, 0, 1, fh);
        setColor(f, 0x000000, 0.07);
        cairo_fill(f);
    }
    // fringe threads
    Lcg rng(14);
    for (int side = 0; side < 2; ++side)
        for (double y = 2; y < fh - 1; y += 3.2) {
            // Threads are 8 to 11 long and so end within the margin kept for them. Their distance
            // of 3.2 against a thickness of 1.8 leaves transparent gaps.
            double len = fringe - rng.range(0, 3);
            cairo_new_path(f);
            if (side) {
                cairo_move_to(f, bodyR, y);
                cairo_line_to(f, bodyR + len, y + 0.5);
            } else {
                cairo_move_to(f, bodyL, y);
                cairo_line_to(f, bodyL - len, y + 0.5);
            }
            setColor(f, kGold);
            cairo_set_line_width(f, 1.8);
            cairo_stroke(f);
        }
    cairo_destroy(f);
    // The shading is painted into the flat picture itself, so it can be laid only once.
    layRibbon(cr, flat, w, h, angle);
    cairo_surface_destroy(flat);
}

// ---------------------------------------------------------------------------------------------
// 15: the match ticket.

void drawTicket(cairo_t* cr, int w, int h) {
    const double stubX = 100;
    cairo_new_path(cr);
    roundedRect(cr, 1, 1, w - 2, h - 2, 5);
    // The outline is needed again as a clip for the printed areas and for the border near the end,
    // where it is freed.
    cairo_path_t* shape = cairo_copy_path(cr);
    fillPattern(cr, linear(0, 0, w, h, {{0, 0xFFF8E6}, {1, 0xEADBB4}}));
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, shape);
    cairo_clip(cr);
    // guilloche
    for (int k = 0; k < 9; ++k) {
        cairo_new_path(cr);
        for (double x = 0; x <= stubX; x += 1) {
            // Each of the nine lines lies 6 below the previous one and is shifted by 0.8 radians,
            // so neighbouring waves drift apart and together again.
            double y = 30 + k * 6 + 3 * std::sin(x * 0.16 + k * 0.8);
            // x starts at exactly 0 and grows in whole steps, so the comparison holds once per
            // line and starts a new curve there.
            x == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        setColor(cr, kGold, 0.35);
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, stubX, 23);
    fillPattern(cr, linear(0, 0, 0, 23, {{0, kRoyal}, {1, kNavyDeep}}));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 23, stubX, 1.5);
    setColor(cr, kGold);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, stubX, 0, w - stubX, h);
    fillPattern(cr, linear(stubX, 0, w, 0, {{0, kGold}, {0.5, kGoldLight}, {1, kGold}}));
    cairo_restore(cr);

    useFont(cr, Font::SansBold, 15);
    cairo_new_path(cr);
    textPathAt(cr, "ZEPHYR", 8, 18, 1);
    setColor(cr, kGoldLight);
    cairo_fill(cr);
    miniRoundel(cr, 88, 12, 7.5);
    useFont(cr, Font::SansBold, 11);
    cairo_new_path(cr);
    textPathAt(cr, "ADMIT ONE", 8, 38, 0.6);
    setColor(cr, kNavyDeep);
    cairo_fill(cr);
    useFont(cr, Font::SansBold, 6.5);
    cairo_new_path(cr);
    textPathAt(cr, "GATE 7", 8, 51);
    textPathAt(cr, "ROW 12", 37, 51);
    textPathAt(cr, "SEAT 34", 66, 51);
    setColor(cr, kNavy);
    cairo_fill(cr);
    useFont(cr, Font::SansNarrowBold, 8.5);
    cairo_new_path(cr);
    textPathAt(cr, "CORVALE STADIUM", 8, 65, 0.5);
    setColor(cr, kNavyDeep);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 8, 70, 84, 1);
    setColor(cr, kGold);
    cairo_fill(cr);
    // stub
    cairo_save(cr);
    // The origin moves to the middle of the text before the turn, so the text can be centred on
    // (0, 0). A quarter turn to the left makes it read from bottom to top.
    cairo_translate(cr, stubX + 15, h / 2.0);
    cairo_rotate(cr, -kPi / 2);
    useFont(cr, Font::SansBold, 10);
    cairo_new_path(cr);
    textPathCentered(cr, "ADMIT ONE", 0, 0, 0.5);
    setColor(cr, kNavyDeep);
    cairo_fill(cr);
    cairo_restore(cr);
    Lcg rng(1501);
    // The loop's own step is zero because the advance is drawn at random in the body. Each pass
    // adds a bar of 1 or 2 and a gap of 1 or 2, at least 2 in all, so the loop always ends.
    // Starting from a whole number keeps every bar on pixel boundaries.
    for (double y = 10; y < h - 10; y += 0) {
        double bw = rng.unit() < 0.5 ? 1 : 2;
        cairo_new_path(cr);
        cairo_rectangle(cr, stubX + 23, y, 9, bw);
        setColor(cr, kNavyDeep);
        cairo_fill(cr);
        y += bw + (rng.unit() < 0.5 ? 1 : 2);
    }
    // perforation and the notches
    for (double y = 9; y < h - 8; y += 4) {
        // One dot every 4 pixels, starting at 9 to keep clear of the notch, which reaches down to
        // 6.
        cairo_new_path(cr);
        circle(cr, stubX, y, 0.9);
        setColor(cr, 0x6E5A30, 0.8);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, shape);
    setColor(cr, 0x8A6A2A);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_path_destroy(shape);
    // Erases to full transparency instead of painting, for which the surface needs an alpha
    // channel. It comes after the border so that the stretch of border across each notch vanishes
    // too. Both circles are centred on the edge, so half of each bites into the ticket.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr);
    circle(cr, stubX, 0, 6);
    circle(cr, stubX, h, 6);
    cairo_fill(cr);
    // Without this reset the strokes below would erase as well.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_new_path(cr);
    // Redraws the border along the cut. Angles run clockwise with y pointing down: 0 to pi is the
    // lower half for the upper notch, pi to 2 pi the upper half for the lower one.
    cairo_arc(cr, stubX, 0, 6, 0, kPi);
    setColor(cr, 0x8A6A2A);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, stubX, h, 6, kPi, 2 * kPi);
    cairo_stroke(cr);
}

}  // namespace

const std::vector<PictureInfo>& pictures() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The number has to match a case in drawPictureOn. Changing a size alone is not enough, since
    // many shapes use fixed coordinates.
    static const std::vector<PictureInfo> list = {
        {1, 120, 94, false, "wall tile: harlequin diamonds with the Z roundel", {}},
        {2, 239, 204, true, "winged crest", {}},
        {3, 200, 282, false, "match-day poster", {}},
        {4, 320, 146, false, "stadium by night", {}},
        {5, 241, 189, true, "emblem roundel with laurels", {}},
        {6, 160, 73, true, "pennant", {}},
        {7, 100, 141, false, "player card", {}},
        {8, 120, 102, true, "rosette badge", {}},
        {9, 195, 193, true, "jersey (back, number 10)", {}},
        {10, 98, 97, true, "ball", {}},
        {11, 276, 136, false, "scoreboard", {{8, 18, 214, 34}, {224, 18, 44, 34}, {8, 53, 214, 34}, {224, 53, 44, 34}}},
        {12, 194, 238, true, "trophy", {}},
        {13, 389, 111, true, "ribbon banner", {}},
        {14, 273, 166, true, "supporters' scarf", {}},
        {15, 136, 83, true, "match ticket", {}},
    };
    return list;
}

void drawPictureOn(cairo_t* cr, const PictureInfo& info) {
    // Grey antialiasing smooths all colour channels alike, so edges carry no coloured fringes in
    // the stored picture. It applies to this context only, not to those made for the flat pennant
    // and scarf.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    const int w = info.width, h = info.height;
    // A number without a case draws nothing and reports nothing. On return cr keeps the colours,
    // fonts and line settings of the picture, so pass a fresh context for each one.
    switch (info.number) {
        case 1: drawWallTile(cr, w, h); break;
        case 2: drawCrest(cr, w, h); break;
        case 3: drawPoster(cr, w, h); break;
        case 4: drawStadium(cr, w, h); break;
        case 5: drawEmblem(cr, w, h); break;
        case 6: drawPennant(cr, w, h); break;
        case 7: drawPlayerCard(cr, w, h); break;
        case 8: drawBadge(cr, w, h); break;
        case 9: drawJersey(cr, w, h); break;
        case 10: drawBall(cr, w, h); break;
        case 11: drawScoreboard(cr, w, h); break;
        case 12: drawTrophy(cr, w, h); break;
        case 13: drawBanner(cr, w, h); break;
        case 14: drawScarf(cr, w, h); break;
        case 15: drawTicket(cr, w, h); break;
    }
}

// The caller owns the returned surface and must release it with cairo_surface_destroy. A new image
// surface starts fully transparent, so areas that a picture leaves unpainted stay clear.
cairo_surface_t* drawPicture(const PictureInfo& info) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, info.width, info.height);
    cairo_t* cr = cairo_create(s);
    drawPictureOn(cr, info);
    cairo_destroy(cr);
    // Completes pending drawing so that the caller may read the pixels directly.
    cairo_surface_flush(s);
    return s;
}

}  // namespace picgen
