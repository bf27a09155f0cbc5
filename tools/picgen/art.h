// The fifteen pictures of the show, drawn at their final sizes.
#pragma once

#include <cairo.h>

#include <vector>

namespace picgen {

struct PlainRect {
    int x, y, w, h;  // drawn in one flat colour: never dithered
};

struct PictureInfo {
    int number;
    int width, height;
    bool shaped;          // mask follows the drawn outline (alpha); otherwise all opaque
    const char* theme;
    std::vector<PlainRect> plain;
};

const std::vector<PictureInfo>& pictures();

// Draws the picture in its own coordinates (0, 0 to width, height) on any cairo target.
void drawPictureOn(cairo_t* cr, const PictureInfo& info);
// An ARGB32 surface of the picture's size; transparent where a shaped picture has no shape.
cairo_surface_t* drawPicture(const PictureInfo& info);

}  // namespace picgen
