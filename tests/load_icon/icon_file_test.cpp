// The committed icon group file, as resources/make-icon writes it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Little-endian: bytes 01 02 give 0x0201, or 513. The casts keep bytes from 0x80 up from turning
// negative where char is signed. There is no bounds check, so callers must check the size first.
unsigned read16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
unsigned read32(const std::string& b, std::size_t at) { return read16(b, at) | read16(b, at + 2) << 16; }

TEST(IconGroupFile, HoldsTenImagesOf32BitsWithAlphaBitmapsUpTo128AndA256Png) {
    std::ifstream in(QUORVEX_ICON_FILE, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(file.size(), 6u);
    ASSERT_EQ(read16(file, 2), 1u) << "not an icon";
    const unsigned count = read16(file, 4);
    ASSERT_EQ(count, 10u);

    std::vector<unsigned> sizes;
    for (unsigned i = 0; i < count; ++i) {
        // A 6-byte header comes before the 16-byte entries, so entry 2 starts at 38.
        const std::size_t entry = 6 + 16 * i;
        // The width is a single byte, so 256 is stored as 0.
        const unsigned size = file[entry] == 0 ? 256 : static_cast<unsigned char>(file[entry]);
        sizes.push_back(size);
        EXPECT_EQ(read16(file, entry + 6), 32u) << size;
        // The entry holds the length at 8 and the file offset at 12. A truncated file yields a
        // short string, which the size assertions below catch.
        const std::string image = file.substr(read32(file, entry + 12), read32(file, entry + 8));
        if (size == 256) {
            // PNG: the signature, then IHDR with width, height, 8 bits, colour type 6 (RGBA).
            ASSERT_GE(image.size(), 33u);
            EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
            EXPECT_EQ(image.substr(12, 4), "IHDR");
            // PNG numbers are big-endian: 0 0 1 0 is 256. The explicit length 10 keeps the zero
            // bytes in the string.
            EXPECT_EQ(image.substr(16, 10), std::string("\0\0\1\0\0\0\1\0\x08\x06", 10));
            continue;
        }
        // A bitmap of twice the height (colour, then mask), 32 bits, uncompressed; its
        // alpha is used: transparent and partly covered pixels both occur.
        ASSERT_GE(image.size(), 40u + size * size * 4);
        EXPECT_EQ(read32(image, 0), 40u);
        EXPECT_EQ(read32(image, 4), size);
        EXPECT_EQ(read32(image, 8), 2 * size);
        EXPECT_EQ(read16(image, 14), 32u);
        EXPECT_EQ(read32(image, 16), 0u);
        bool transparent = false, partial = false;
        // Alpha is the fourth byte of each pixel, hence the start at 43. For size 16 the loop
        // stops at 40 + 1024 = 1064, before the mask.
        for (std::size_t p = 40 + 3; p < 40 + std::size_t{size} * size * 4; p += 4) {
            const auto alpha = static_cast<unsigned char>(image[p]);
            transparent |= alpha == 0;
            partial |= alpha > 0 && alpha < 255;
        }
        EXPECT_TRUE(transparent && partial) << size;
    }
    EXPECT_EQ(sizes, (std::vector<unsigned>{16, 24, 32, 48, 64, 72, 80, 96, 128, 256}));
}

} // namespace
