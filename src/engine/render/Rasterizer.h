#pragma once
// Turns a vector sprite into pixels on the CPU, with anti-aliased edges.
#include "engine/render/Image.h"
#include "engine/render/SpriteDef.h"

namespace rb {

// Longest side of a sprite raster; larger requests are scaled down to fit.
constexpr int kMaxRasterSide = 4096;

// The image covers the sprite's box exactly: ceil(size * pixelsPerUnit) pixels
// each way (at least 1). Straight alpha; transparent pixels next to the art
// carry its colour (see bleedColorsIntoTransparent). Edges get coverage from
// the distance to the edge, a one-pixel ramp; an outline is a stroke of the
// given width centred on the edge.
Image rasterizeSprite(const SpriteDef& sprite, float pixelsPerUnit);
// The same picture in pieces, so that the rows of one large raster can be drawn on several
// threads: startRaster sizes the image (pixels undefined), rasterizeRows draws rows
// [firstRow, endRow) of it (any split of the rows, in any order, gives the same image), and
// finishRaster, once every row is drawn, carries the art's colour into the transparent border.
Image startRaster(const SpriteDef& sprite, float pixelsPerUnit);
void rasterizeRows(const SpriteDef& sprite, float pixelsPerUnit, int firstRow, int endRow, Image& into);
void finishRaster(Image& image);
// The same picture measured at every pixel, without skipping the runs far from an edge: the
// reference the tests hold rasterizeSprite to.
Image rasterizeSpriteEveryPixel(const SpriteDef& sprite, float pixelsPerUnit);

}  // namespace rb
