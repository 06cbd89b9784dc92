// Reads back what the current frame drew (the bound framebuffer) as a picture or a PNG file.
#pragma once

#include <string>

namespace eng {

class Image;

// The viewport of the bound framebuffer, rows from the top down; the caller releases it. Null when nothing can be read.
Image* captureFramebuffer();
bool saveScreenshot(const std::string& path);

} // namespace eng
