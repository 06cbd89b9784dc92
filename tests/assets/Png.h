// Reads a PNG as 8-bit straight-alpha RGBA, rows top first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4
  const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

bool readPng(const std::string& path, RgbaImage& out);
std::string assetPath(const std::string& name);
