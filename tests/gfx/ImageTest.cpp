/*
 * Checks the image class without drawing anything: pixels go in raw, out as PNG bytes or a file,
 * and back in for comparison. Other tests feed it broken input, read the size from a bare header
 * and take the pixel buffer away from it.
 */
#include "GfxFixture.h"

#include "engine/render/Image.h"

#include <cstdlib>

using namespace eng;

TEST(ImageTest, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
    std::vector<uint8_t> px(5 * 3 * 4);
    // The 60 bytes are all different, as 37 is odd and the values wrap at 256 (i = 7 gives 270,
    // stored as 14). A swapped row or channel, or a lost alpha, therefore shows.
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
    // The same image goes through all the failed loads, so the null check at the end shows that
    // none left pixels behind.
    Image image;
    EXPECT_FALSE(image.initWithPngData(junk, sizeof junk));
    EXPECT_FALSE(image.initWithPngData(nullptr, 0));
    EXPECT_FALSE(image.initWithImageFile(gfxtest::scratchDir() + "/does-not-exist.png"));
    EXPECT_FALSE(image.initWithRawData(junk, 0, 2));
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_FALSE(image.saveToFile(gfxtest::scratchDir() + "/empty.png")) << "nothing to save";
}

// The size comes from the header alone: a file cut after it still tells, one that is no PNG does not.
TEST(ImageTest, ReadsThePictureSizeFromTheHeaderAlone) {
    std::vector<uint8_t> px(662 * 3 * 4, 200);
    Image wide;
    ASSERT_TRUE(wide.initWithRawData(px.data(), 662, 3));
    const std::vector<uint8_t> png = wide.encodePng();
    ASSERT_GT(png.size(), Image::kPngHeaderBytes);
    // Returns a copy of just the header with one byte changed, leaving png intact for the other
    // cases.
    auto damaged = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes(png.begin(), png.begin() + Image::kPngHeaderBytes);
        bytes[at] = value;
        return bytes;
    };
    // A PNG has its signature in bytes 0 to 7, the first chunk's type from byte 12, then width and
    // height as big-endian 32-bit numbers from 16 and 20. Setting byte 16 to 0x80 makes the width
    // 0x80000296, or 2147484310, more than a signed 32-bit int holds.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"the whole file", png, true},
        {"the header only", {png.begin(), png.begin() + Image::kPngHeaderBytes}, true},
        {"cut in the height", {png.begin(), png.begin() + Image::kPngHeaderBytes - 1}, false},
        {"another signature", damaged(1, 'Q'), false},
        {"another first chunk", damaged(12, 'X'), false},
        {"a width beyond an int", damaged(16, 0x80), false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) {
        // Starting at -1 ensures that the sizes checked below were written by this call.
        int w = -1, h = -1;
        EXPECT_EQ(Image::readPngSize(c.bytes.data(), c.bytes.size(), w, h), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(w, 662) << c.what;
            EXPECT_EQ(h, 3) << c.what;
        }
    }
    std::vector<uint8_t> noWidth(png.begin(), png.begin() + Image::kPngHeaderBytes);
    noWidth[18] = noWidth[19] = 0;  // 662 is 0x296: its two low bytes
    int w = 0, h = 0;
    EXPECT_FALSE(Image::readPngSize(noWidth.data(), noWidth.size(), w, h)) << "a width of 0";
}

TEST(ImageTest, SavedFileReadsBackAndPixelsOutsideAreTransparent) {
    const uint8_t px[] = {10, 20, 30, 40, 50, 60, 70, 80};
    Image image;
    ASSERT_TRUE(image.initWithRawData(px, 2, 1));
    const std::string path = gfxtest::scratchDir() + "/two.png";
    ASSERT_TRUE(image.saveToFile(path));
    // Saving does not create missing directories; it fails.
    EXPECT_FALSE(image.saveToFile(gfxtest::scratchDir() + "/no/such/dir/two.png"));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    EXPECT_EQ(back.getPixel(1, 0), Color4B(50, 60, 70, 80));
    // The picture is 2 wide, so x = 2 is the first column outside.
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
    // The buffer is freed with std::free, so the image has to allocate it with malloc or its kin,
    // not with new[].
    std::free(taken);
}
