// Portraits: the layer entries, the looks chosen from a character's codes, the size and the stacked draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/gfxtypes/gfxtypefactory.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "source/characters/characterdna.h"
#include "source/characters/characterproperties.h"
#include "source/mapgraphics/gamegfxtypes.h"
#include "source/mapgraphics/portraitobject.h"
#include "source/mapgraphics/portraittype.h"
#include "tests/gfxtypes/typetestgraphics.h"

namespace {

// Checks how a portrait picks and draws its layers, with script text and textures made on the
// spot. The first test feeds layer entries straight to a type; the other two read sprites and a
// portrait as one block, create a scene object from the type and inspect it. Data runs from an
// entry's selector through the character's codes to a frame or colour, and on to texture
// coordinates and the recorded draws. SetUp registers the game's types with the factory before any
// script naming them is read.
class PortraitTypeTest : public TypeTestGraphics {
protected:
    void SetUp() override {
        TypeTestGraphics::SetUp();
        RegisterGameGfxTypes(m_graphics->GetGfxTypeFactory());
    }
    // A sprite type of a width x height texture with the frames, loaded with the portrait types.
    std::string Sprite(const std::string& name, int32_t width, int32_t height, int32_t frames) {
        const std::string path =
            WriteArgbDds(name + ".dds", width, height, [](int32_t, int32_t) { return 255; });
        // Returns a bare spriteType entry without the enclosing block, so that several can be
        // joined with + and handed to ReadPortrait, which adds the spriteTypes braces.
        return "spriteType = { name = \"" + name + "\" textureFile = \"" + path +
               "\" noOfFrames = " + std::to_string(frames) + " norefcount = yes }";
    }
    // The sprites stand ahead of the portrait in the same block, and the portrait is named "face"
    // because that is the name it is looked up by. Layers find their sprites by name, so the names
    // given to Sprite must match the layer entries.
    CPortraitType& ReadPortrait(const std::string& sprites, const std::string& portrait) {
        m_graphics->ReadGfx(*TextParser("spriteTypes = { " + sprites +
                                        " portraitType = { name = \"face\" effectFile = \"" +
                                        EngineEffect("portrait.fx") + "\" " + portrait + " } }"));
        m_graphics->LoadAllTypes();
        auto* type = dynamic_cast<CPortraitType*>(m_graphics->FindSpriteType("face"));
        EXPECT_NE(type, nullptr);
        return *type;
    }
};

TEST_F(PortraitTypeTest, LayerEntriesGiveTheirPositionsAndKinds) {
    CPortraitType type(m_graphics.get());
    struct SCase {
        const char* entry;
        const char* name;
        // -1 stands for no position, whether the entry names none or names a bad one; the flags
        // are 0 or 1.
        int16_t dna, property, eye, hair;
        bool valid;
    } const CASES[] = {
        {"hair_a:d3:h", "hair_a", 3, -1, 0, 1, true},
        {"base", "base", -1, -1, 0, 0, true},
        {"cloth:q2", "cloth", -1, -1, 0, 0, true},
        {"eyes:p5:e", "eyes", -1, 5, 1, 0, true},
        {"mark::h", "mark", -1, -1, 0, 1, true},
        {"beard:d11", "beard", -1, -1, 0, 0, false},  // the dna code has positions 0 to 10
        {"scar:p6:e", "scar", -1, -1, 1, 0, false},   // the properties code has positions 0 to 5
        {"nose:dx", "nose", -1, -1, 0, 0, false},
    };
    // Index i serves both the cases and the type's lists, so a rejected entry has to take a place
    // too. For "scar:p6:e" AddLayer returns false, yet the name is stored, the property position
    // is -1 and the eye flag is still 1.
    for (size_t i = 0; i < std::size(CASES); ++i) {
        const SCase& c = CASES[i];
        EXPECT_EQ(type.AddLayer(c.entry), c.valid) << c.entry;
        EXPECT_EQ(type.GetLayers()[i], c.name);
        EXPECT_EQ(type.GetDnaPositions()[i], c.dna) << c.entry;
        EXPECT_EQ(type.GetPropertyPositions()[i], c.property) << c.entry;
        EXPECT_EQ(type.GetEyeFlags()[i], c.eye) << c.entry;
        EXPECT_EQ(type.GetHairFlags()[i], c.hair) << c.entry;
    }
}

TEST_F(PortraitTypeTest, CodesChooseFramesColoursAndTextureRectangles) {
    CPortraitType& type =
        ReadPortrait(Sprite("base", 192, 100, 3) + Sprite("hair", 256, 128, 4) + Sprite("eyes", 64, 32, 2),
                     "layer = { \"base:p1\" \"hair:d2:h\" \"eyes::e\" \"missing:d0\" \"\" }"
                     " hair_color = { { 0 0 0 } { 0.5 0.5 0.5 } { 1 1 1 } { 1 0 0 } { 0 1 0 } { 0 0 1 } }"
                     " hair_color_index = 4 eye_color = { { 0.1 0.2 0.3 } { 0.4 0.5 0.6 } { 0.7 0.8 0.9 } }"
                     " eye_color_index = 5");
    std::unique_ptr<CSceneObject2D> object(type.CreateObject(SCREEN_SIZE));
    auto* portrait = dynamic_cast<CPortraitObject*>(object.get());
    ASSERT_NE(portrait, nullptr);
    // The empty entry makes no layer; the missing sprite keeps its place without a texture.
    ASSERT_EQ(portrait->GetLayerCount(), 4);
    EXPECT_EQ(portrait->GetTextureSlot(3), -1);

    CCharacterDna dna;
    CCharacterProperties properties;
    dna.FromString("00gb0c00000");    // position 2 = 'g' = 7, position 4 = 0, position 5 = 'c' = 3
    properties.FromString("0e0000");  // position 1 = 'e' = 5
    portrait->ApplyCodes(dna, properties);
    // The code's value wraps round the layer's frame count: 5 modulo 3 is frame 2, 7 modulo 4 is
    // frame 3.
    EXPECT_EQ(portrait->GetCurrentFrame(0), 5 % 3);
    EXPECT_EQ(portrait->GetCurrentFrame(1), 7 % 4);
    // No selector: the properties code at position -1 reads nothing, frame 0.
    EXPECT_EQ(portrait->GetCurrentFrame(2), 0);
    EXPECT_EQ(portrait->GetCurrentFrame(3), 0);
    // Hair: dna position 4 is 0, hair colour 0; eyes: dna position 5 is 3, 3 modulo 3 colours is 0.
    EXPECT_FLOAT_EQ(portrait->GetHairColor(1).GetRed(), 0.5f);
    EXPECT_FLOAT_EQ(portrait->GetEyeColor().GetBlue(), 0.3f);
    // Hair colours are taken in threes: value 1 selects entries 3 to 5 of hair_color, so colour 0
    // is { 1 0 0 } and colour 2 is { 0 0 1 }. Eye colours are taken singly: value 2 is { 0.7 0.8
    // 0.9 }.
    dna.SetValue(4, 1);
    dna.SetValue(5, 2);
    portrait->ApplyCodes(dna, properties);
    EXPECT_FLOAT_EQ(portrait->GetHairColor(0).GetRed(), 1.0f);
    EXPECT_FLOAT_EQ(portrait->GetHairColor(2).GetBlue(), 1.0f);
    EXPECT_FLOAT_EQ(portrait->GetEyeColor().GetGreen(), 0.8f);

    // Base: 192 wide in a 256 texture (su 0.75), 100 high in 128 (sv 0.78125), 3 frames, frame 2.
    const std::array<float, 4>& base = portrait->GetFlagCoords(0);
    // The first two numbers are the reciprocals of one frame's share of the texture: 64 of 256
    // texels gives 4, 100 of 128 gives 1.28. The third is the frame's left edge, 128 of 256 or
    // 0.5.
    EXPECT_FLOAT_EQ(base[0], 3.0f / 0.75f);
    EXPECT_FLOAT_EQ(base[1], 1.0f / 0.78125f);
    EXPECT_FLOAT_EQ(base[2], 0.75f * 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(base[3], 0.0f);

    SPixelSize size;
    // The size is one frame of the first layer, 192 / 3 by 100. The hair frame is taller at 128
    // and does not count.
    portrait->GetSize(size);
    EXPECT_EQ(size.width, 64);
    EXPECT_EQ(size.height, 100);
    // The right edge is exclusive: with a width of 64, x = 63 is inside and x = 64 is not.
    EXPECT_TRUE(type.IsPointInside(CPoint(63, 99), CPoint(0, 0), 1.0f));
    EXPECT_FALSE(type.IsPointInside(CPoint(64, 10), CPoint(0, 0), 1.0f));
    EXPECT_FALSE(type.IsPixelTransparent(CPoint(1, 1), 0));
}

TEST_F(PortraitTypeTest, DrawStacksOneQuadPerLayerWithTheLayersTechnique) {
    CPortraitType& type =
        ReadPortrait(Sprite("base", 64, 64, 1) + Sprite("hair", 64, 64, 1) + Sprite("eyes", 64, 64, 1),
                     "layer = { \"base\" \"hair:d1:h\" \"eyes:d2:e\" }");
    std::unique_ptr<CSceneObject2D> object(type.CreateObject(SCREEN_SIZE));
    // Draws recorded earlier would spoil the count, so the record is emptied just before the call
    // under test.
    Device().ClearDraws();
    object->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0.0f, 0, 0);
    const auto& draws = Device().GetDraws();
    ASSERT_EQ(draws.size(), 3u);
    // The entry's last part picks the technique: none gives the standard one, "h" hair, "e" eyes.
    // The draws come in the order of the layer list, which is what stacks later layers on top.
    const char* const TECHNIQUES[] = {"tech_standard", "tech_hair", "tech_eyes"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i].technique, TECHNIQUES[i]);
        EXPECT_EQ(draws[i].type, platform::PT_TRIANGLEFAN);
        EXPECT_EQ(draws[i].primitiveCount, 2u);
        EXPECT_EQ(draws[i].stride, 20u);
    }

    // A portrait type without layers has no size and draws nothing.
    CPortraitType& empty = Make<CPortraitType>();
    std::unique_ptr<CSceneObject2D> bare(empty.CreateObject(SCREEN_SIZE));
    SPixelSize size;
    bare->GetSize(size);
    EXPECT_EQ(size.width + size.height, 0);
    // The three draws of the first portrait are still recorded, and the check for an empty list
    // needs them gone.
    Device().ClearDraws();
    bare->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0.0f, 0, 0);
    EXPECT_TRUE(Device().GetDraws().empty());
}

}  // namespace
