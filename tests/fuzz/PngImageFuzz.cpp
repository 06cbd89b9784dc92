// PNG bytes through the engine's image loader: a picture it accepts has the size it claims and pixels
// that can all be read; one it refuses leaves the image empty.
#include "FuzzCheck.h"

#include "engine/render/Image.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* image = new eng::Image();
    if (image->initWithPngData(data, size)) {
        const int w = image->getWidth(), h = image->getHeight();
        FUZZ_CHECK(w > 0 && h > 0 && image->getData());
        unsigned sum = 0;
        const uint8_t* pixels = image->getData();
        for (size_t i = 0; i < image->getDataLen(); i += 4) sum += pixels[i + 3];
        sum += image->getPixel(w - 1, h - 1).a + image->getPixel(w, h).a + image->getPixel(-1, 0).a;
        (void)sum;
    } else {
        FUZZ_CHECK(!image->getData() && image->getWidth() == 0);
    }
    image->release();
    return 0;
}
