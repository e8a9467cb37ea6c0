// Panel and primitive types: their keys, the panel's square, strip, draws, kept matrix and ray tests,
// and the prepared (never drawn) water primitive.
#include "brennagardlib/gfxtypes/paneltype.h"

#include <memory>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gfxtypes/panelobject.h"
#include "brennagardlib/gfxtypes/primitiveobject.h"
#include "brennagardlib/gfxtypes/primitivetype.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "tests/gfxtypes/typetestgraphics.h"

using namespace platform;

namespace {

// Each test reads a panel or primitive type from script text, creates an object from it and
// compares the object's geometry, draws or ray hits with worked values. Where textures or draws
// are checked, the type is loaded in phase 0 between reading and creating. The device keeps its
// state and a list of draws, so a test sets the state first, clears the list, draws, and then
// reads both back.
class PanelTypeTest : public TypeTestGraphics {
protected:
    CTextureHandler& Textures() { return m_graphics->GetTextureHandler(); }
    // CreateObject gives a base pointer; the cast is unchecked and relies on a panel type making
    // panel objects. The unique_ptr takes ownership.
    std::unique_ptr<CPanelObject> Panel(CPanelType& type) {
        return std::unique_ptr<CPanelObject>(static_cast<CPanelObject*>(type.CreateObject()));
    }
};

TEST_F(PanelTypeTest, FloatListsAppendTheirNumbersAndAPrimitiveTakesWhatItNeeds) {
    const struct {
        const char* text;
        std::vector<float> size, position;
    } cases[] = {
        {"size = { } position = { 1 2.5 -3 }", {}, {1.0f, 2.5f, -3.0f}},
        {"size = { 4 2 } position = { 1 } position = { 2 3 }", {4.0f, 2.0f}, {1.0f, 2.0f, 3.0f}},
        {"size = { 7 8 9", {7.0f, 8.0f, 9.0f}, {}},  // the missing brace ends at the end of the input
    };
    for (const auto& c : cases) {
        // A new type for each case, because the lists append: position = { 1 } followed by { 2 3 }
        // gives 1, 2, 3, and a shared type would carry the numbers of one case into the next.
        CPrimitiveType type(m_graphics.get());
        type.Read(*TextParser(c.text));
        EXPECT_EQ(type.GetSize(), c.size) << c.text;
        EXPECT_EQ(type.GetPosition(), c.position) << c.text;
    }
    // Missing values are 0; the triangle lies at the position's z.
    CPrimitiveType& type = Read(Make<CPrimitiveType>(), "name = \"sea\" size = { 4 } position = { 1 2 -3 }");
    std::unique_ptr<CPrimitiveObject> sea(static_cast<CPrimitiveObject*>(type.CreateObject()));
    // The single number in size is the width; the height would be the second.
    EXPECT_FLOAT_EQ(sea->GetWidth(), 4.0f);
    EXPECT_FLOAT_EQ(sea->GetHeight(), 0.0f);
    EXPECT_FLOAT_EQ(sea->GetZ(), -3.0f);
}

TEST_F(PanelTypeTest, APrimitivePreparesItsTriangleEffectAndBumpButDrawsNothingAndIsNeverHit) {
    // Two samplers, so that the binding of the texture and of the bump map can each be checked by
    // name.
    Write("gfx/fx/water.fx",
          "@parameter sampler2D tex0\n@parameter sampler2D tex1\n@technique Water\n@pass\n@vertex\n"
          "void main() { gl_Position = vec4(inPosition.xyz, 1.0); }\n@fragment\nvoid main() { outColor = "
          "texture(tex0, vec2(0.0)); }\n");
    WriteSolidDds("sea.dds", 4, 4, "DXT1");
    // 16 bytes fill the 2 x 2 pixels at 4 bytes each.
    Write("oceanBump.tga", texturefiles::TgaHeader(2, 2, 2, 32, false) + std::string(16, '\x7F'));
    const std::filesystem::path before = std::filesystem::current_path();
    // The effect and the images are named by relative paths, so they are found only while the
    // working directory is the test's own.
    std::filesystem::current_path(m_directory);
    CPrimitiveType& type = Read(Make<CPrimitiveType>(), "textureFile = \"sea.dds\" size = { 2 1 }");
    type.LoadIfPhase(*m_graphics, 0);
    std::unique_ptr<CPrimitiveObject> sea(static_cast<CPrimitiveObject*>(type.CreateObject()));
    // The directory belongs to the whole process. It is put back before the first ASSERT, which
    // would leave the test early on failure.
    std::filesystem::current_path(before);
    EXPECT_EQ(sea->GetMesh().stride, 40);
    EXPECT_EQ(sea->GetMesh().vertexCount, 3);
    ASSERT_NE(sea->GetWaterEffect(), nullptr);
    EXPECT_EQ(sea->GetWaterEffect()->GetTextureParameter("tex0"), Textures().FindTexture("sea.dds"));
    EXPECT_EQ(sea->GetWaterEffect()->GetTextureParameter("tex1"), Textures().GetTexture(sea->GetBumpSlot()));
    // The comparison above would also pass for two null pointers, so the slot is checked as well.
    EXPECT_NE(sea->GetBumpSlot(), -1);
    EXPECT_EQ(sea->GetText(), "sea.dds");
    // -1 means a miss, even for this ray straight along +z.
    EXPECT_FLOAT_EQ(sea->Intersect(0, 0, CMatrix44(), 0, 0, 1, 0, 0), -1.0f);
    Device().ClearDraws();
    sea->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0.0f, 0, 0);
    EXPECT_TRUE(Device().GetDraws().empty());
}

TEST_F(PanelTypeTest, APanelRayHitsTheFirstTriangleThenTheSecondOrNothing) {
    CPanelType& type = Read(Make<CPanelType>(), "name = \"board\" textureFile = \"gfx/white.tga\"");
    std::unique_ptr<CPanelObject> panel = Panel(type);
    // The panel at z = 5 seen from the origin along +z, through a view that is the identity.
    panel->SetWorldMatrix(CMatrix44::Translation(0.0f, 0.0f, 5.0f));
    // The first two points lie on either side of the line x + y = 1, one for each triangle; x =
    // 1.5 is past the edge of the square and gives -1.
    const struct {
        float x, y, distance;
    } cases[] = {{0.25f, 0.25f, 5.0f}, {0.75f, 0.75f, 5.0f}, {1.5f, 0.5f, -1.0f}};
    for (const auto& c : cases) {
        // A ray from the eye through the panel's local point (x, y, 0), not normalised: distance in its
        // units.
        const float distance = panel->Intersect(0, 0, CMatrix44(), c.x / 5.0f, c.y / 5.0f, 1.0f, 0, 0);
        EXPECT_NEAR(distance, c.distance, 1e-4f) << c.x << "," << c.y;
    }
}

TEST_F(PanelTypeTest, APanelTintsOnlyItsStripAndKeepsTheProjectionForApplyMatrix) {
    CPanelType& type = Read(Make<CPanelType>(), "textureFile = \"gfx/white.tga\"");
    type.LoadIfPhase(*m_graphics, 0);
    std::unique_ptr<CPanelObject> panel = Panel(type);
    // Before the first draw the kept matrix is the identity.
    const CMatrix44 m = CMatrix44::Translation(1.0f, 2.0f, 3.0f);
    panel->ApplyMatrix(m);
    EXPECT_EQ(panel->GetWorldMatrix(), m);

    CMatrix44 projection;
    MatrixPerspectiveFovLH(projection, 0.8f, 1.5f, 1.0f, 100.0f);
    // Draw takes the projection from the device, so it has to be set before the call.
    Device().SetTransform(TS_PROJECTION, &projection.m[0][0]);
    // A marker value that is not white: if it survives the draw, the factor was not written.
    Device().SetRenderState(RS_TEXTUREFACTOR, 0x11111111u);
    Device().ClearDraws();
    panel->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0.0f, 0, 0);
    // The strip comes first, then the textured square as a list of two triangles. ASSERT guards
    // the indexing below.
    ASSERT_EQ(Device().GetDraws().size(), 2u);
    EXPECT_EQ(Device().GetDraws()[0].type, PT_TRIANGLESTRIP);
    EXPECT_EQ(Device().GetDraws()[0].primitiveCount, 2u);
    EXPECT_EQ(Device().GetDraws()[1].type, PT_TRIANGLELIST);
    EXPECT_EQ(Device().GetDraws()[1].primitiveCount, 2u);
    EXPECT_EQ(Device().GetDraws()[1].texture0, Textures().FindTexture("gfx/white.tga"));
    EXPECT_EQ(Device().GetRenderState(RS_TEXTUREFACTOR), 0x11111111u) << "white: no tint";
    // Draw leaves no texture bound at stage 0 and blending off, so neither carries over into what
    // is drawn next.
    EXPECT_EQ(Device().GetTexture(0), nullptr);
    EXPECT_EQ(Device().GetRenderState(RS_ALPHABLENDENABLE), 0u);
    CMatrix44 kept;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) kept.m[r][c] = projection.m[c][r];
    // The kept matrix is the transposed projection with the first three entries of its last column
    // cleared; projection.m[3][2], for instance, lands in kept.m[2][3] and is dropped.
    kept.m[0][3] = kept.m[1][3] = kept.m[2][3] = 0.0f;
    EXPECT_EQ(panel->GetSavedMatrix(), kept);
    panel->ApplyMatrix(m);
    // The kept matrix is the left factor. The same product gave plain m before the first draw,
    // when that factor was the identity.
    EXPECT_EQ(panel->GetWorldMatrix(), kept * m);

    const CColor red(1.0f, 0.0f, 0.0f, 1.0f);
    // Red, unlike the white used so far, makes the draw write the texture factor.
    panel->SetColor(red, 0);
    panel->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0.0f, 0, 0);
    // The tint was switched on (the factor changed) and off again (reset to white).
    EXPECT_EQ(Device().GetRenderState(RS_TEXTUREFACTOR), 0xFFFFFFFFu);
    // The textured square is drawn after the tint was reset.
    EXPECT_EQ(Device().GetTextureStageState(1, TSS_COLOROP), static_cast<uint32_t>(TOP_DISABLE));
}

}  // namespace
