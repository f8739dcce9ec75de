#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Color.h"

// The game's flat images, drawn in code with the same pixels on every run:
// RGBA, bottom row first (as textures store them), anti-aliased edges.
//   "ParticleDot"  32 x 32, white with a round alpha falling off from the
//                  centre, for additive and blended particles
//   "Panel"        64 x 64 rounded, dark translucent body with a light rim,
//                  nine-sliced by its 16-texel border
//   "Button"       64 x 32 rounded with a light-to-dark body, border 12
//   "Icon<kind>"   32 x 32 white glyphs on transparent, one per power-up kind:
//                  "IconShield", "IconBurst", "IconEightWay", "IconTriple",
//                  "IconMagnet", "IconExtraLife"
struct GameImage
{
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t border = 0;  // texels kept unstretched on every side; 0 for none
    std::vector<ColorRGBA32> pixels;
};

std::vector<GameImage> MakeGameImages();

// Drawing in texels, shared with the built-in images.
// Coverage of a shape given by its signed distance (negative inside): one
// texel of soft edge.
float Coverage(float distance);
float RoundedBoxDistance(float x, float y, float halfWidth, float halfHeight, float radius);
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by);
// An image whose every texel centre (x, y measured from the image's centre)
// gets the colour the function gives.
GameImage DrawGameImage(const char* name, int32_t width, int32_t height, int32_t border, const std::function<ColorRGBAf(float, float)>& shade);
