// Texture test helpers: images built in memory (solid, four coloured quadrants) as blue,
// green, red, alpha bytes, written as PNG files through the engine's saver; waiting for a
// background load while the main thread idles; drawing a texture's top-left corner at a
// screen position.
#pragma once
#include "cv/asset.h"
#include "cv/assetmanager.h"
#include "cv/texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace textest {

using ZI50::TAsset;
using ZI50::TAssetManager;
using ZI50::TTexture;

// Colours as 0xAARRGGBB.
const uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
               kYellow = 0xFFFFFF00u, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

// width x height pixels of one colour, as blue, green, red, alpha bytes.
std::vector<unsigned char> Solid(int width, int height, uint32_t argb);
// Top-left red, top-right green, bottom-left blue, bottom-right yellow.
std::vector<unsigned char> Quadrants(int width, int height);
// The colour Quadrants gives at x, y.
uint32_t QuadrantColour(int width, int height, int x, int y);
// Writes a PNG file through the engine's saver; false on failure.
bool SavePng(const std::string& name, int width, int height, const std::vector<unsigned char>& bgra);
// The bytes of a PNG image, as a file would hold them (through a scratch file in "user:").
std::string PngBytes(int width, int height, const std::vector<unsigned char>& bgra);

// Idles the manager until the asset is no longer in state 0 (at most about 5 s).
void WaitLoaded(TAssetManager& manager, const std::shared_ptr<TAsset>& asset);
// Draws texture with its top-left corner at x, y (inside a frame, 2D mode).
void DrawAt(TTexture& texture, float x, float y);

} // namespace textest
