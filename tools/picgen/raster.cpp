/*
 * Computes two effects pixel by pixel in cairo image memory. renderBall treats each sample as a
 * point on a unit sphere, turns it into the ball's own frame to find its panel, shades it and
 * blends the result over the surface. waveWarp works backwards from each output pixel to a place
 * in the flat picture and returns a new surface. Both average a 4 by 4 grid of samples per pixel
 * and work in premultiplied colour. Cairo requires the flush before direct access to the pixels
 * and the dirty mark after writing.
 */
#include "raster.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace picgen {

namespace {

struct Vec {
    double x, y, z;
};
// v must not be the zero vector, since its length is the divisor.
Vec normalise(Vec v) {
    double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Turns about the y axis, then x, then z. Rotations do not commute, so another order would give a
// different orientation for the same angles.
Vec rotate(Vec v, double yaw, double pitch, double roll) {
    double c = std::cos(yaw), s = std::sin(yaw);
    v = {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
    c = std::cos(pitch), s = std::sin(pitch);
    v = {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
    c = std::cos(roll), s = std::sin(roll);
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

// Face normals of the truncated icosahedron: 12 pentagons (icosahedron vertices) and
// 20 hexagons (dodecahedron vertices), with the distance of each face plane.
struct Face {
    Vec n;
    double d;
    bool pentagon;
};

// Four rounds of 3 pentagons and four rounds of 5 hexagons fill the 32 places exactly. Each
// hexagon normal must point midway between three pentagon normals, so p and q cannot be swapped in
// one block alone.
std::array<Face, 32> ballFaces() {
    const double p = (1 + std::sqrt(5.0)) / 2, q = 1 / p;
    std::array<Face, 32> f{};
    int k = 0;
    for (int a : {-1, 1})
        for (int b : {-1, 1}) {
            f[k++] = {normalise({0, double(a), b * p}), 2.32744, true};
            f[k++] = {normalise({double(a), b * p, 0}), 2.32744, true};
            f[k++] = {normalise({b * p, 0, double(a)}), 2.32744, true};
        }
    for (int a : {-1, 1})
        for (int b : {-1, 1}) {
            for (int c : {-1, 1}) f[k++] = {normalise({double(a), double(b), double(c)}), 2.26728, false};
            f[k++] = {normalise({0, a * p, b * q}), 2.26728, false};
            f[k++] = {normalise({a * q, 0, b * p}), 2.26728, false};
            f[k++] = {normalise({a * p, b * q, 0}), 2.26728, false};
        }
    return f;
}

double ch(uint32_t rgb, int shift) { return double((rgb >> shift) & 0xFF) / 255.0; }

}  // namespace

// radius must be above zero, because sample positions are divided by it.
void renderBall(cairo_surface_t* surface, double cx, double cy, double radius, const BallStyle& style) {
    static const std::array<Face, 32> faces = ballFaces();
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // x grows to the right, y downwards and z towards the viewer, so this light comes from the
    // upper left, in front of the ball.
    const Vec light = normalise({-0.45, -0.65, 0.75});
    const int ss = 4;
    int x0 = std::max(0, int(std::floor(cx - radius))), x1 = std::min(w - 1, int(std::ceil(cx + radius)));
    int y0 = std::max(0, int(std::floor(cy - radius))), y1 = std::min(h - 1, int(std::ceil(cy + radius)));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            double r = 0, g = 0, b = 0, cover = 0;
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    double x = (px + (sx + 0.5) / ss - cx) / radius;
                    double y = (py + (sy + 0.5) / ss - cy) / radius;
                    double rr = x * x + y * y;
                    if (rr >= 1) continue;
                    Vec v{x, y, std::sqrt(1 - rr)};
                    // Only the panel lookup uses the turned point m. Lighting uses v, so the
                    // highlight stays put when the orientation changes.
                    Vec m = rotate(v, style.yaw, style.pitch, style.roll);
                    double best = -1, second = -1;
                    bool pent = false;
                    // A ray from the centre along m meets a face plane at distance f.d / dot(m,
                    // f.n), so the largest s marks the plane reached first, which is the visible
                    // panel. The runner-up is kept for the seam.
                    for (const Face& f : faces) {
                        double s = dot(m, f.n) / f.d;
                        if (s > best) {
                            second = best;
                            best = s;
                            pent = f.pentagon;
                        } else if (s > second) {
                            second = s;
                        }
                    }
                    uint32_t base = pent ? style.pentagon : style.hexagon;
                    // The two best scores meet at a panel edge. A gap of 0 is all seam, 0.00225
                    // half seam, and 0.0045 or more pure panel colour. The gap is measured on the
                    // unit sphere, so seams scale with the radius.
                    double seamness = std::clamp(1.0 - (best - second) / 0.0045, 0.0, 1.0);
                    double lambert = std::max(0.0, dot(v, light));
                    double shade = 0.28 + 0.72 * lambert;
                    // Darkens the outline: the factor is 1 at the centre, still about 0.996 at
                    // half the radius, and nears 0.75 at the edge.
                    double rim = 1.0 - 0.25 * std::pow(rr, 3);
                    // The view direction (0, 0, 1) mirrored about the surface normal v.
                    Vec refl{2 * v.z * v.x, 2 * v.z * v.y, 2 * v.z * v.z - 1};
                    double highlight = std::pow(std::max(0.0, dot(refl, light)), 24) * 0.55;
                    for (int c = 0; c < 3; ++c) {
                        int shift = 16 - 8 * c;
                        double col = ch(base, shift) * (1 - seamness) + ch(style.seam, shift) * seamness;
                        double out = std::min(1.0, col * shade * rim + highlight);
                        (c == 0 ? r : c == 1 ? g : b) += out;
                    }
                    cover += 1;
                }
            }
            if (cover == 0) continue;
            double n = ss * ss;
            double a = cover / n;
            uint32_t* pixel = reinterpret_cast<uint32_t*>(data + py * stride) + px;
            uint32_t dst = *pixel;
            double da = ((dst >> 24) & 0xFF) / 255.0;
            double dr = ((dst >> 16) & 0xFF) / 255.0, dg = ((dst >> 8) & 0xFF) / 255.0, db = (dst & 0xFF) / 255.0;
            double oa = a + da * (1 - a);
            // The sums hold covered samples only, so dividing by all 16 premultiplies by coverage:
            // 4 samples of 0.8 give 3.2 / 16 = 0.2 at a = 0.25. The old pixel, premultiplied too,
            // shows through by 1 - a.
            double orr = r / n + dr * (1 - a), og = g / n + dg * (1 - a), ob = b / n + db * (1 - a);
            auto q = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            *pixel = q(oa) << 24 | q(orr) << 16 | q(og) << 8 | q(ob);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// The caller owns the returned surface and must destroy it. offset is called afresh for each row,
// so it has to repeat its answer for the same x; it is asked for x from -0.375 to width + 0.375.
cairo_surface_t* waveWarp(cairo_surface_t* flat, int width, int height, double x0,
                          const std::function<double(double)>& offset, double shade) {
    cairo_surface_flush(flat);
    int fw = cairo_image_surface_get_width(flat), fh = cairo_image_surface_get_height(flat);
    int fstride = cairo_image_surface_get_stride(flat);
    const unsigned char* fdata = cairo_image_surface_get_data(flat);
    auto texel = [&](int x, int y, int c) -> double {
        // Transparent black outside the picture lets the blend below fade the border of the cloth.
        if (x < 0 || y < 0 || x >= fw || y >= fh) return 0;
        uint32_t p = reinterpret_cast<const uint32_t*>(fdata + y * fstride)[x];
        return double((p >> (8 * c)) & 0xFF);
    };
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(out);
    int stride = cairo_image_surface_get_stride(out);
    unsigned char* data = cairo_image_surface_get_data(out);
    const int ss = 4;
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            double acc[4] = {0, 0, 0, 0};
            for (int sx = 0; sx < ss; ++sx) {
                double x = px + (sx + 0.5) / ss;
                double off = offset(x);
                // Change of offset across one pixel. It is positive where the cloth drops to the
                // right, and a positive shade darkens it there: slope 0.2 with shade 1 gives light
                // 0.8.
                double slope = (offset(x + 0.5) - offset(x - 0.5));
                double light = std::clamp(1.0 - shade * slope, 0.55, 1.35);
                for (int sy = 0; sy < ss; ++sy) {
                    // Texel centres lie at half pixels, hence the extra 0.5. With x0 = 0, x =
                    // 5.375 gives u = 4.875, which takes 0.875 of its weight from column 5.
                    double u = x - x0 - 0.5, v = py + (sy + 0.5) / ss - off - 0.5;
                    int iu = int(std::floor(u)), iv = int(std::floor(v));
                    double fu = u - iu, fv = v - iv;
                    for (int c = 0; c < 4; ++c) {
                        double t = texel(iu, iv, c) * (1 - fu) * (1 - fv) + texel(iu + 1, iv, c) * fu * (1 - fv) +
                                   texel(iu, iv + 1, c) * (1 - fu) * fv + texel(iu + 1, iv + 1, c) * fu * fv;
                        acc[c] += c == 3 ? t : t * light;
                    }
                }
            }
            double n = ss * ss;
            double a = std::clamp(acc[3] / n, 0.0, 255.0);
            uint32_t pix = uint32_t(std::lround(a)) << 24;
            // Premultiplied colour may not exceed alpha, yet light can raise it by a factor of
            // 1.35. Colour 90 at alpha 100 becomes 121.5 and is cut to 100.
            for (int c = 0; c < 3; ++c) pix |= uint32_t(std::lround(std::clamp(acc[c] / n, 0.0, a))) << (8 * c);
            reinterpret_cast<uint32_t*>(data + py * stride)[px] = pix;
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}

}  // namespace picgen
