#include "GfxFixture.h"

#include "engine/render/Image.h"

#include <cstdlib>

using namespace eng;

TEST(ImageTest, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
    std::vector<uint8_t> px(5 * 3 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 37 + 11);
    Image original;
    ASSERT_TRUE(original.initWithRawData(px.data(), 5, 3));
    const std::vector<uint8_t> png = original.encodePng();
    ASSERT_FALSE(png.empty());

    Image decoded;
    ASSERT_TRUE(decoded.initWithPngData(png.data(), png.size()));
    ASSERT_EQ(decoded.getWidth(), 5);
    ASSERT_EQ(decoded.getHeight(), 3);
    EXPECT_EQ(std::vector<uint8_t>(decoded.getData(), decoded.getData() + decoded.getDataLen()), px);
    EXPECT_EQ(decoded.getPixel(0, 0), Color4B(px[0], px[1], px[2], px[3]));
}

TEST(ImageTest, RefusesWhatIsNotAPicture) {
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    Image image;
    EXPECT_FALSE(image.initWithPngData(junk, sizeof junk));
    EXPECT_FALSE(image.initWithPngData(nullptr, 0));
    EXPECT_FALSE(image.initWithImageFile(gfxtest::scratchDir() + "/does-not-exist.png"));
    EXPECT_FALSE(image.initWithRawData(junk, 0, 2));
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_FALSE(image.saveToFile(gfxtest::scratchDir() + "/empty.png")) << "nothing to save";
}

TEST(ImageTest, SavedFileReadsBackAndPixelsOutsideAreTransparent) {
    const uint8_t px[] = {10, 20, 30, 40, 50, 60, 70, 80};
    Image image;
    ASSERT_TRUE(image.initWithRawData(px, 2, 1));
    const std::string path = gfxtest::scratchDir() + "/two.png";
    ASSERT_TRUE(image.saveToFile(path));
    EXPECT_FALSE(image.saveToFile(gfxtest::scratchDir() + "/no/such/dir/two.png"));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    EXPECT_EQ(back.getPixel(1, 0), Color4B(50, 60, 70, 80));
    EXPECT_EQ(back.getPixel(2, 0), Color4B(0, 0, 0, 0));
    EXPECT_EQ(back.getPixel(-1, 0), Color4B(0, 0, 0, 0));
}

// A texture that adopts the pixels frees them itself; the image must let go of them.
TEST(ImageTest, TakenBufferBelongsToTheCaller) {
    const uint8_t px[] = {1, 2, 3, 4};
    Image image;
    ASSERT_TRUE(image.initWithRawData(px, 1, 1));
    uint8_t* taken = image.takeData();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken[2], 3);
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_EQ(image.getWidth(), 0);
    std::free(taken);
}
