/*
 * Decodes a PNG file into an RgbaImage through libpng's simplified API, and builds the paths of
 * pictures in the asset folder.
 */
#include "Png.h"

#include <png.h>

#include <cstring>

bool readPng(const std::string& path, RgbaImage& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set before the size is computed: libpng then converts paletted or grey files to four bytes a
  // pixel.
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  // On failure here, out already has its new size, so callers must go by the result.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

std::string assetPath(const std::string& name) { return std::string(INK_ASSET_DIR) + "/" + name; }
