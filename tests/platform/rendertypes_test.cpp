// The render device's size helpers: vertex strides of flexible formats and declarations, primitive
// vertex counts and image sizes.
#include "brennagardlib/platform/rendertypes.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(RenderTypesTest, FlexibleFormatStrides) {
    struct SCase {
        uint32_t fvf;
        uint32_t stride;
    };
    const SCase cases[] = {
        {0x152, 36},  // position, normal, diffuse, one set
        {0x112, 32},  // position, normal, one set
        {0x52, 28},   // position, normal, diffuse
        {FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1, 28},
        {FVF_XYZ | FVF_TEX2 | FVF_TEXCOORDSIZE4(1), 12 + 8 + 16},
        {FVF_XYZ | FVF_TEX1 | FVF_TEXCOORDSIZE1(0), 16},
        {FVF_DIFFUSE, 0},  // no position
    };
    for (const SCase& test : cases) EXPECT_EQ(GetFvfStride(test.fvf), test.stride) << std::hex << test.fvf;
}

TEST(RenderTypesTest, PrimitiveCountsAndImageSizes) {
    EXPECT_EQ(GetPrimitiveVertexCount(PT_TRIANGLELIST, 3), 9u);
    EXPECT_EQ(GetPrimitiveVertexCount(PT_TRIANGLEFAN, 8), 10u);
    EXPECT_EQ(GetPrimitiveVertexCount(PT_TRIANGLESTRIP, 8), 10u);
    EXPECT_EQ(GetPrimitiveVertexCount(PT_LINESTRIP, 0), 0u);
    EXPECT_EQ(GetImageBytes(FMT_DXT1, 5, 3), 2u * 1 * 8);  // rounds up to whole blocks
    EXPECT_EQ(GetImageBytes(FMT_DXT5, 1, 1), 16u);
    EXPECT_EQ(GetImageBytes(FMT_R5G6B5, 3, 3), 18u);
}

TEST(RenderTypesTest, ThePrimitiveLayoutDeclarationCoversFortyBytes) {
    uint32_t end = 0;
    for (const SVertexElement* element = kPrimitive40Declaration; element->stream != 0xFF; ++element)
        end = element->offset + GetDeclTypeBytes(element->type);
    EXPECT_EQ(end, 40u);
    EXPECT_EQ(GetFvfStride(0x112), 32u);  // the flexible format of that layout names only 32 of them
}

}  // namespace
