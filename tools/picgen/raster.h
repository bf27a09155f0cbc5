// Per-pixel renderers that cairo paths do not cover: the ball and the wave warp of cloth.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>

namespace picgen {

struct BallStyle {
    uint32_t hexagon = 0xFFFFFF;
    uint32_t pentagon = 0x12265C;
    uint32_t seam = 0x4A5060;
    double yaw = 0.35, pitch = 0.55, roll = 0.2;  // orientation of the panels
};

// Draws a shaded ball over what is already on the surface (ARGB32).
void renderBall(cairo_surface_t* surface, double cx, double cy, double radius, const BallStyle& style);

// Cloth in the wind: column x of the output shows column x - x0 of flat, shifted down by
// offset(x); light falls on slopes facing up by shade * slope.
cairo_surface_t* waveWarp(cairo_surface_t* flat, int width, int height, double x0,
                          const std::function<double(double)>& offset, double shade);

}  // namespace picgen
