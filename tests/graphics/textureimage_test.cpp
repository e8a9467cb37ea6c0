// CTextureImage and its readers: DDS (S3TC, RGB, mips, cubes, volumes), TGA, BMP, S3TC decoding, mip chains.
#include "brennagardlib/graphics/textureimage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/graphics/s3tc.h"
#include "tests/support/texturefiles.h"

using namespace texturefiles;

namespace {

bool ReadBytes(CTextureImage& image, const std::string& bytes, std::string* error = nullptr) {
    std::string reason;
    const bool read = image.Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), reason);
    if (error != nullptr) *error = reason;
    return read;
}

// The texel (x, y) of level 0 of an ARGB8 image as 0xAARRGGBB.
uint32_t Texel(const CTextureImage& image, int32_t x, int32_t y, int32_t face = 0, int32_t level = 0) {
    const STextureSurface& surface = image.GetSurface(face, level);
    const uint8_t* p = image.GetBits(face, level) + y * surface.pitch + x * 4;
    return (static_cast<uint32_t>(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
}

uint32_t DecodedTexel(ETextureImageFormat format, const std::string& block, int i) {
    uint8_t texels[64];
    DecodeDxtBlock(format, reinterpret_cast<const uint8_t*>(block.data()), texels);
    const uint8_t* p = texels + i * 4;
    return (static_cast<uint32_t>(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
}

// A file a reader must refuse, with a word of the reason it gives.
struct SRefusedFile {
    const char* name;
    std::string bytes;
    const char* reason;
};

// Every file is refused with its reason and leaves the image empty.
template <size_t N>
void ExpectRefused(const SRefusedFile (&cases)[N]) {
    for (const SRefusedFile& test : cases) {
        CTextureImage image;
        std::string error;
        EXPECT_FALSE(ReadBytes(image, test.bytes, &error)) << test.name;
        EXPECT_NE(std::string::npos, error.find(test.reason)) << test.name << ": " << error;
        EXPECT_TRUE(image.IsEmpty()) << test.name;
    }
}

}  // namespace

TEST(S3tcTest, ColourBlocksInFourAndThreeColourModes) {
    // Red over blue: four colours; indices 0, 1, 2, 3 for texels 0 to 3.
    std::string four = std::string("\x00\xF8\x1F\x00", 4) + std::string("\xE4\x00\x00\x00", 4);
    EXPECT_EQ(0xFFFF0000u, DecodedTexel(ETextureImageFormat::DXT1, four, 0));
    EXPECT_EQ(0xFF0000FFu, DecodedTexel(ETextureImageFormat::DXT1, four, 1));
    EXPECT_EQ(0xFFAA0055u, DecodedTexel(ETextureImageFormat::DXT1, four, 2));
    EXPECT_EQ(0xFF5500AAu, DecodedTexel(ETextureImageFormat::DXT1, four, 3));
    // Blue over red: three colours, index 3 is transparent black.
    std::string three = std::string("\x1F\x00\x00\xF8", 4) + std::string("\xE4\x00\x00\x00", 4);
    EXPECT_EQ(0xFF7F007Fu, DecodedTexel(ETextureImageFormat::DXT1, three, 2));
    EXPECT_EQ(0x00000000u, DecodedTexel(ETextureImageFormat::DXT1, three, 3));
    // DXT3 and DXT5 always use four colours, whatever the endpoints' order.
    const std::string dxt3 = std::string(8, '\0') + three;
    EXPECT_EQ(0x00AA0055u, DecodedTexel(ETextureImageFormat::DXT3, dxt3, 3) & 0x00FFFFFFu);
}

TEST(S3tcTest, AlphaOfDxt3AndDxt5) {
    // DXT3: texel i's alpha is nibble i, low nibble first.
    std::string dxt3 = std::string("\x1F\xF0", 2) + std::string(14, '\0');
    EXPECT_EQ(0xFFu, DecodedTexel(ETextureImageFormat::DXT3, dxt3, 0) >> 24);
    EXPECT_EQ(0x11u, DecodedTexel(ETextureImageFormat::DXT3, dxt3, 1) >> 24);
    EXPECT_EQ(0x00u, DecodedTexel(ETextureImageFormat::DXT3, dxt3, 2) >> 24);
    EXPECT_EQ(0xFFu, DecodedTexel(ETextureImageFormat::DXT3, dxt3, 3) >> 24);
    // DXT5 with 255 over 0: eight steps; indices 0, 1, 2, 7 for texels 0 to 3 (3 bits each).
    const uint32_t bits = 0 | (1 << 3) | (2 << 6) | (7 << 9);
    std::string eight = std::string("\xFF\x00", 2) + std::string(1, static_cast<char>(bits & 0xFF)) +
                        std::string(1, static_cast<char>(bits >> 8)) + std::string(12, '\0');
    EXPECT_EQ(255u, DecodedTexel(ETextureImageFormat::DXT5, eight, 0) >> 24);
    EXPECT_EQ(0u, DecodedTexel(ETextureImageFormat::DXT5, eight, 1) >> 24);
    EXPECT_EQ(219u, DecodedTexel(ETextureImageFormat::DXT5, eight, 2) >> 24);
    EXPECT_EQ(36u, DecodedTexel(ETextureImageFormat::DXT5, eight, 3) >> 24);
    // With 0 over 255: six steps, index 6 is 0 and index 7 is 255.
    const uint32_t six = 2 | (6 << 3) | (7 << 6);
    std::string sixSteps = std::string("\x00\xFF", 2) + std::string(1, static_cast<char>(six & 0xFF)) +
                           std::string(1, static_cast<char>(six >> 8)) + std::string(12, '\0');
    EXPECT_EQ(51u, DecodedTexel(ETextureImageFormat::DXT5, sixSteps, 0) >> 24);
    EXPECT_EQ(0u, DecodedTexel(ETextureImageFormat::DXT5, sixSteps, 1) >> 24);
    EXPECT_EQ(255u, DecodedTexel(ETextureImageFormat::DXT5, sixSteps, 2) >> 24);
}

TEST(DdsReaderTest, CompressedMipChainIsCutToTheFullChain) {
    // 8 x 4 DXT1 with 9 levels claimed: the full chain is 4 levels (8x4, 4x2, 2x1, 1x1).
    std::string file = DdsHeader(8, 4, 9, "DXT1");
    for (int block = 0; block < 2 + 1 + 1 + 1; ++block)
        file += SolidDxt1Block(static_cast<uint16_t>(0xF800 + block));
    CTextureImage image;
    ASSERT_TRUE(ReadBytes(image, file));
    EXPECT_EQ(ETextureImageFormat::DXT1, image.GetFormat());
    EXPECT_EQ(ETextureImageKind::FLAT, image.GetKind());
    ASSERT_EQ(4, image.GetLevelCount());
    const int32_t sizes[4][3] = {{8, 4, 16}, {4, 2, 8}, {2, 1, 8}, {1, 1, 8}};
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(sizes[level][0], image.GetSurface(0, level).width);
        EXPECT_EQ(sizes[level][1], image.GetSurface(0, level).height);
        EXPECT_EQ(static_cast<size_t>(sizes[level][2]), image.GetSurface(0, level).size);
    }
    EXPECT_EQ(0x01, image.GetBits(0, 0)[8]);  // second block of level 0
    EXPECT_EQ(0x04, image.GetBits(0, 3)[0]);  // last level

    image.DecodeToArgb();
    EXPECT_EQ(ETextureImageFormat::ARGB8, image.GetFormat());
    EXPECT_EQ(4, image.GetLevelCount());
    EXPECT_EQ(static_cast<size_t>(8 * 4 * 4), image.GetSurface(0, 0).size);
    EXPECT_EQ(0xFFFF0000u, Texel(image, 0, 0));
    EXPECT_EQ(static_cast<size_t>(4), image.GetSurface(0, 3).size);
}

TEST(DdsReaderTest, RgbMasksCubesAndVolumes) {
    // 32 bits, red in the low byte, no alpha: alpha reads 255.
    std::string file = DdsHeader(1, 1, 0, "", DDS_FLAT, 0, {0xFF, 0xFF00, 0xFF0000, 0});
    file += std::string("\x11\x22\x33\x44", 4);
    CTextureImage image;
    ASSERT_TRUE(ReadBytes(image, file));
    EXPECT_EQ(0xFF112233u, Texel(image, 0, 0));

    // A cube of 2 x 2 faces with 2 levels: face f, level l holds texels of value 16 f + l.
    std::string cube = DdsHeader(2, 2, 2, "", DDS_CUBE);
    for (int face = 0; face < 6; ++face) {
        for (int level = 0; level < 2; ++level) {
            cube +=
                std::string(static_cast<size_t>(level == 0 ? 16 : 4), static_cast<char>(16 * face + level));
        }
    }
    ASSERT_TRUE(ReadBytes(image, cube));
    EXPECT_EQ(ETextureImageKind::CUBE, image.GetKind());
    EXPECT_EQ(6, image.GetFaceCount());
    EXPECT_EQ(0x51515151u, Texel(image, 0, 0, 5, 1));
    EXPECT_EQ(0x20202020u, Texel(image, 1, 1, 2, 0));

    // A 4 x 4 x 2 volume of DXT5 with 2 levels: a level holds all its slices.
    std::string volume = DdsHeader(4, 4, 2, "DXT5", DDS_VOLUME, 2) + std::string(16 * 2 + 16, '\x07');
    ASSERT_TRUE(ReadBytes(image, volume));
    EXPECT_EQ(ETextureImageKind::VOLUME, image.GetKind());
    EXPECT_EQ(2, image.GetDepth());
    EXPECT_EQ(static_cast<size_t>(32), image.GetSurface(0, 0).size);
    EXPECT_EQ(1, image.GetSurface(0, 1).depth);
    image.DecodeToArgb();
    EXPECT_EQ(static_cast<size_t>(4 * 4 * 4 * 2), image.GetSurface(0, 0).size);
}

TEST(DdsReaderTest, MalformedFilesAreRefused) {
    const std::string dxt1 = DdsHeader(4, 4, 1, "DXT1");
    std::string badSize = dxt1 + std::string(8, '\0');
    Put32(badSize, 4, 100);
    std::string partialCube = DdsHeader(4, 4, 1, "DXT1", 0x0600) + std::string(8, '\0');
    std::string huge = DdsHeader(65536, 4, 1, "DXT1") + std::string(8, '\0');
    std::string zeroDepth = DdsHeader(4, 4, 1, "DXT1", DDS_VOLUME, 0) + std::string(8, '\0');
    const SRefusedFile cases[] = {
        {"empty", "", "not a"},
        {"short header", std::string("DDS ") + std::string(60, '\0'), "not a DDS"},
        {"header size", badSize, "header size"},
        {"no pixels", dxt1, "too short"},
        {"one byte short", dxt1 + std::string(7, '\0'), "too short"},
        {"unknown code", DdsHeader(4, 4, 1, "ATI2") + std::string(16, '\0'), "ATI2"},
        {"odd masks", DdsHeader(1, 1, 0, "", DDS_FLAT, 0, {0xF00, 0xF0, 0xF, 0}) + std::string(4, '\0'),
         "masks"},
        {"partial cube", partialCube, "six"},
        {"huge", huge, "size"},
        {"zero depth", zeroDepth, "depth"},
    };
    ExpectRefused(cases);
}

TEST(TgaReaderTest, OriginsRunsAndColourMaps) {
    // 2 x 2, 24 bits, bottom row first: the image's first row is the file's last.
    std::string plain =
        TgaHeader(2, 2, 2, 24, false) + std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 12);
    CTextureImage image;
    ASSERT_TRUE(ReadBytes(image, plain));
    EXPECT_EQ(0xFF090807u, Texel(image, 0, 0));
    EXPECT_EQ(0xFF030201u, Texel(image, 0, 1));

    // 3 x 1, 32 bits, run-length: a run of two, then a literal of one.
    std::string rle = TgaHeader(10, 3, 1, 32, true) + "\x81" + std::string("\x10\x20\x30\x40", 4) +
                      std::string(1, '\0') + std::string("\x50\x60\x70\x00", 4);
    ASSERT_TRUE(ReadBytes(image, rle));
    EXPECT_EQ(0x40302010u, Texel(image, 0, 0));
    EXPECT_EQ(0x40302010u, Texel(image, 1, 0));
    EXPECT_EQ(0x00706050u, Texel(image, 2, 0));

    // Colour-mapped, 2 entries of 24 bits starting at index 1, top-down, right to left.
    std::string mapped = TgaHeader(1, 2, 1, 8, true);
    mapped[1] = 1;
    mapped[3] = 1;
    mapped[5] = 2;
    mapped[7] = 24;
    mapped[17] = static_cast<char>(0x30);
    mapped += std::string("\xAA\xBB\xCC\x11\x22\x33", 6) + "\x01\x02";
    ASSERT_TRUE(ReadBytes(image, mapped));
    EXPECT_EQ(0xFF332211u, Texel(image, 0, 0));
    EXPECT_EQ(0xFFCCBBAAu, Texel(image, 1, 0));

    // Index 3 lies outside that map.
    mapped.back() = '\x03';
    std::string error;
    EXPECT_FALSE(ReadBytes(image, mapped, &error));
    EXPECT_NE(std::string::npos, error.find("outside"));
}

TEST(TgaReaderTest, MalformedFilesAreRefused) {
    const SRefusedFile cases[] = {
        {"short header", std::string(10, '\0'), "not a TGA"},
        {"unknown type", TgaHeader(4, 1, 1, 24, false) + "abc", "type"},
        {"odd depth", TgaHeader(2, 1, 1, 12, false) + "abc", "depth"},
        {"zero width", TgaHeader(2, 0, 1, 24, false), "size"},
        {"short pixels", TgaHeader(2, 2, 2, 24, false) + std::string(11, '\0'), "too short"},
        {"short run", TgaHeader(10, 4, 1, 24, false) + "\x82" + std::string(3, '\0'), "too short"},
        {"cut literal", TgaHeader(10, 2, 1, 24, false) + "\x01" + std::string(4, '\0'), "too short"},
    };
    ExpectRefused(cases);
}

TEST(TextureImageTest, BmpFilesReadAsArgb) {
    // 2 x 1, 24 bits, bottom-up (one row, padded to 8 bytes).
    const std::string bmp = BmpHeader(2, 1, 24) + std::string("\x01\x02\x03\x04\x05\x06\x00\x00", 8);
    CTextureImage image;
    ASSERT_TRUE(ReadBytes(image, bmp));
    EXPECT_EQ(0xFF030201u, Texel(image, 0, 0));
    EXPECT_EQ(0xFF060504u, Texel(image, 1, 0));
}

TEST(TextureImageTest, OneBitBmpsAndBmpsWithShortPixelDataAreRefused) {
    // A 1-bit BMP of 126 x 2 pixels (data offset 0) that the fuzzer found: its rows hold 16 bytes in the
    // file and 15 in memory, and it was read as if its pixels were whole bytes, past the end of the
    // pixel buffer.
    CByteBuffer crash;
    ASSERT_TRUE(
        crash.AppendBase64("Qk1OAAAAAABOAAAAAAAAAAAAfgAAAAIAAAABCQEAAAAAAAAEAAAAAAAAAADmnAAAgGAAAAABAAAAAAAA"
                           "EAAAIAAAAATQAAAARFhUMQAA"));
    CTextureImage image;
    std::string error;
    EXPECT_FALSE(image.Read(crash.GetData(), crash.GetSize(), error));
    EXPECT_EQ("BMP textures must have 8, 24 or 32 bits per pixel", error);
    EXPECT_TRUE(image.IsEmpty());

    // An 8-bit BMP of 4 x 2 pixels whose second row is cut short.
    const std::string bmp = BmpHeader(4, 2, 8) + std::string(7, '\x05');
    EXPECT_FALSE(image.Read(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size(), error));
    EXPECT_EQ("unreadable BMP pixels", error);
    EXPECT_TRUE(image.IsEmpty());
}

TEST(TextureImageTest, DecodingCutsOverhangingBlocksAndMipChainsAverage) {
    // A 5 x 3 DXT1 surface: 2 x 1 blocks, red and blue.
    std::string file = DdsHeader(5, 3, 1, "DXT1") + SolidDxt1Block(0xF800) + SolidDxt1Block(0x001F);
    CTextureImage image;
    ASSERT_TRUE(ReadBytes(image, file));
    image.DecodeToArgb();
    EXPECT_EQ(static_cast<size_t>(5 * 3 * 4), image.GetSurface(0, 0).size);
    EXPECT_EQ(0xFFFF0000u, Texel(image, 3, 2));
    EXPECT_EQ(0xFF0000FFu, Texel(image, 4, 2));

    // A 4 x 2 ARGB image gains 2x1 and 1x1 levels, each texel the rounded mean of the 2 x 2 above.
    std::string tga = TgaHeader(2, 4, 2, 32, true);
    for (int i = 0; i < 8; ++i) tga += std::string(4, static_cast<char>(i * 10));
    ASSERT_TRUE(ReadBytes(image, tga));
    image.BuildMipChain();
    ASSERT_EQ(3, image.GetLevelCount());
    EXPECT_EQ(0x19191919u, Texel(image, 0, 0, 0, 1));  // (0 + 10 + 40 + 50 + 2) / 4
    EXPECT_EQ(0x2D2D2D2Du, Texel(image, 1, 0, 0, 1));  // (20 + 30 + 60 + 70 + 2) / 4
    EXPECT_EQ(0x23232323u,
              Texel(image, 0, 0, 0, 2));  // (25 + 45 + 25 + 45 + 2) / 4, the lone row taken twice
}

TEST(TextureImageTest, PaddingPutsAFlatImageInTheCornerOfAPowerOfTwo) {
    // A 3 x 5 ARGB image becomes 4 x 8: its texels where they were, zeros beside and below them.
    std::string tga = TgaHeader(2, 3, 5, 32, true);
    for (int i = 0; i < 15; ++i) tga += std::string(4, static_cast<char>(i + 1));
    CTextureImage image;
    ASSERT_TRUE(ReadBytes(image, tga));
    image.PadToPowerOfTwo();
    EXPECT_EQ(4, image.GetWidth());
    EXPECT_EQ(8, image.GetHeight());
    EXPECT_EQ(0x01010101u, Texel(image, 0, 0));
    EXPECT_EQ(0x0F0F0F0Fu, Texel(image, 2, 4));
    EXPECT_EQ(0u, Texel(image, 3, 0));
    EXPECT_EQ(0u, Texel(image, 0, 5));

    // An 8 x 4 DXT1 surface of two blocks becomes 8 x 4 as it was; one of 12 x 4 (three blocks) 16 x 4,
    // its blocks in their places and an empty one after them.
    const std::string red = SolidDxt1Block(0xF800), blue = SolidDxt1Block(0x001F);
    ASSERT_TRUE(ReadBytes(image, DdsHeader(8, 4, 1, "DXT1") + red + blue));
    image.PadToPowerOfTwo();
    EXPECT_EQ(8, image.GetWidth());
    ASSERT_TRUE(ReadBytes(image, DdsHeader(12, 4, 1, "DXT1") + red + blue + red));
    image.PadToPowerOfTwo();
    EXPECT_EQ(16, image.GetWidth());
    EXPECT_EQ(static_cast<size_t>(4 * 8), image.GetSurface(0, 0).size);
    EXPECT_EQ(0, std::memcmp(image.GetBits(0, 0) + 16, red.data(), 8));
    EXPECT_EQ(std::string(8, '\0'), std::string(reinterpret_cast<const char*>(image.GetBits(0, 0) + 24), 8));
    image.DecodeToArgb();
    EXPECT_EQ(0xFF0000FFu, Texel(image, 5, 1));
}
