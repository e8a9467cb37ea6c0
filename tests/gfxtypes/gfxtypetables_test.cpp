// The ".gfx" files read into the five type tables through the graphics object's factory: tables and
// lookups, last definition wins, exact names, unlisted keywords, the load phases and the device's drop
// and restore.
#include "brennagardlib/gfxtypes/gfxtypetables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/gfxtypes/gfx2dtype.h"
#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/gfxtypefactory.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/script/parser.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Every Load, Unload, registration and device event of the test types, in order.
std::vector<std::string> g_journal;

class CTestSpriteType : public CGfx2DType {
public:
    void Load(CGraphics&) override {
        g_journal.push_back("load " + m_name + (m_loaded ? "" : " (not marked)"));
    }
    void Unload(CGraphics&) override { g_journal.push_back("unload " + m_name); }
    void OnLostDevice() override { g_journal.push_back("lost " + m_name); }
    void OnResetDevice() override { g_journal.push_back("reset " + m_name); }
    CSceneObject2D* CreateObject(uint32_t referenceSize) override {
        return new CSceneObject2D(referenceSize);
    }
};

class CTestObjectType : public CGfxObjectType {
public:
    void Load(CGraphics&) override { g_journal.push_back("load " + m_name); }
    void Unload(CGraphics&) override { g_journal.push_back("unload " + m_name); }
    void RegisterObjectType(CGraphics&) override { g_journal.push_back("register " + m_name); }
    void OnLostDevice() override { g_journal.push_back("lost " + m_name); }
    void OnResetDevice() override { g_journal.push_back("reset " + m_name); }
};

class CTestFont : public CFontTypeBase {};

CDefinitionReader* MakeSprite(CGraphics&) { return new CTestSpriteType(); }
CDefinitionReader* MakeObject(CGraphics&) { return new CTestObjectType(); }
CDefinitionReader* MakeFont(CGraphics&) { return new CTestFont(); }

class GfxTypeTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_journal.clear();
        SetLogSink(new CLineSink(&m_lines));
        m_system = new platform::CNullRenderSystem();
        m_graphics = std::make_unique<CGraphics>(nullptr, m_settings, m_system);
        m_graphics->SetLossPause(0);
        CGfxTypeFactory& factory = m_graphics->GetGfxTypeFactory();
        factory.Register(TOKEN_SPRITE_TYPE, &MakeSprite);
        factory.Register(TOKEN_FLARE_TYPE, &MakeObject);
        factory.Register(TOKEN_GUN_SMOKE, &MakeObject);
        factory.Register(TOKEN_FONT, &MakeFont);
        m_lines.clear();
    }
    void TearDown() override {
        m_graphics.reset();
        SetLogSink(nullptr);
    }
    // Reads the text as one ".gfx" file; returns the errors logged while reading.
    std::vector<std::string> Read(const std::string& text) {
        m_lines.clear();
        std::unique_ptr<CParser> parser = TextParser(text);
        while (parser->NextTopLevelStatement()) m_graphics->ReadField(*parser, parser->GetKeyId());
        std::vector<std::string> errors;
        if (!parser->IsOk()) errors.push_back(parser->GetErrorText());
        for (const SLogLine& line : m_lines) errors.push_back(line.m_text);
        return errors;
    }
    CGfxTypeTables& Tables() { return m_graphics->GetGfxTypes(); }

    std::vector<SLogLine> m_lines;
    CGraphicsSettings m_settings;
    platform::CNullRenderSystem* m_system = nullptr;
    std::unique_ptr<CGraphics> m_graphics;
};

TEST_F(GfxTypeTablesTest, BlocksFillTheirTablesWithTheKindOfTheirKeyword) {
    const std::vector<std::string> errors = Read(
        "spriteTypes = { spriteType = { name = \"A\" } }\n"
        "objectTypes = { flareType = { name = \"F\" } gunSmoke = { name = \"G\" } spriteType = { name = "
        "\"S\" } }\n"
        "fonts = { font = { name = \"vic\" effect = no } }\n"
        "lightTypes = { }\n"
        "bitmapfonts = { font = { name = \"bmp\" } }\n");
    EXPECT_TRUE(errors.empty()) << errors[0];
    ASSERT_NE(Tables().FindSpriteType("A"), nullptr);
    EXPECT_EQ(Tables().FindSpriteType("A")->GetKind(), TOKEN_SPRITE_TYPE);
    EXPECT_NE(Tables().FindSpriteType("A")->Get2D(), nullptr);
    // flareType and gunSmoke make the same class; each keeps its own keyword as its kind.
    ASSERT_NE(Tables().FindObjectType("F"), nullptr);
    ASSERT_NE(Tables().FindObjectType("G"), nullptr);
    EXPECT_EQ(Tables().FindObjectType("F")->GetKind(), TOKEN_FLARE_TYPE);
    EXPECT_EQ(Tables().FindObjectType("G")->GetKind(), TOKEN_GUN_SMOKE);
    // A sprite type inside the object types is found only among the object types.
    EXPECT_EQ(Tables().FindSpriteType("S"), nullptr);
    ASSERT_NE(Tables().FindObjectType("S"), nullptr);
    EXPECT_EQ(Tables().FindObjectType("S")->GetKind(), TOKEN_SPRITE_TYPE);
    // Fonts: the plain table first, then the bitmap fonts.
    ASSERT_NE(Tables().GetFont("vic"), nullptr);
    EXPECT_FALSE(Tables().GetFont("vic")->HasEffect());
    EXPECT_EQ(Tables().GetFont("vic")->GetKind(), TOKEN_FONT);
    ASSERT_NE(Tables().GetFont("bmp"), nullptr);
    EXPECT_TRUE(Tables().GetFont("bmp")->HasEffect());
    EXPECT_EQ(Tables().GetLightTypes().GetCount(), 0u);
}

TEST_F(GfxTypeTablesTest, LastDefinitionWinsNamesAreExactAndBothAreKept) {
    Read(
        "spriteTypes = { spriteType = { name = \"A\" loadType = \"FRONTEND\" } spriteType = { name = \"a\" } "
        "}");
    Read("spriteTypes = { spriteType = { name = \"A\" loadType = \"INGAME\" } spriteType = { } }");
    EXPECT_EQ(Tables().GetSpriteTypes().GetCount(), 4u);
    ASSERT_NE(Tables().FindSpriteType("A"), nullptr);
    EXPECT_EQ(Tables().FindSpriteType("A")->GetLoadType(), GFX_LOAD_INGAME);
    ASSERT_NE(Tables().FindSpriteType("a"), nullptr);
    EXPECT_NE(Tables().FindSpriteType("a"), Tables().FindSpriteType("A"));
    EXPECT_EQ(Tables().FindSpriteType("A "), nullptr);
    // A block without a name is stored under the empty name.
    EXPECT_NE(Tables().FindSpriteType(""), nullptr);
}

TEST_F(GfxTypeTablesTest, BadEntriesAreReportedAndTheRestIsRead) {
    struct SCase {
        const char* text;
        const char* error;
    };
    const SCase cases[] = {
        // A keyword of the format whose class the program lacks (declared below): logged as skipped, block
        // skipped whole.
        {"spriteTypes = { mapMeshType = { name = \"T\" frame = { 1 } } spriteType = { name = \"ok\" } }",
         "Skipped graphical type \"mapMeshType\""},
        // A keyword no factory knows: an error, its block skipped whole.
        {"spriteTypes = { spriteTipe = { name = \"T\" frame = { 1 } } spriteType = { name = \"ok\" } }",
         "Unexpected token: spriteTipe"},
        // A top-level key other than the five.
        {"guiTypes = { spriteType = { name = \"x\" } } spriteTypes = { spriteType = { name = \"ok\" } }",
         "Unexpected token: guiTypes"},
        // A keyword without its block does not swallow the statements after it.
        {"spriteTypes = { spriteType = 3 spriteType = { name = \"ok\" } }", "Malformed"},
        // A key of the type's block that no type answers.
        {"spriteTypes = { spriteType = { name = \"ok\" colour = 3 } }", "Unexpected token: colour"},
        // A font among the sprite types is dropped.
        {"spriteTypes = { font = { name = \"f\" } spriteType = { name = \"ok\" } }",
         "Unexpected token: font"},
        // A top-level block value that is no block.
        {"spriteTypes = 4 spriteTypes = { spriteType = { name = \"ok\" } }", "Malformed"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        m_graphics = nullptr;
        SetUp();
        m_graphics->GetGfxTypeFactory().Declare(TOKEN_MAP_MESH_TYPE);
        const std::vector<std::string> errors = Read(c.text);
        std::string all;
        for (const std::string& e : errors) all += e + "|";
        EXPECT_NE(all.find(c.error), std::string::npos) << all;
        EXPECT_NE(Tables().FindSpriteType("ok"), nullptr);
        EXPECT_EQ(Tables().GetSpriteTypes().GetCount(), 1u);
    }
}

TEST_F(GfxTypeTablesTest, PhasesLoadAndUnloadByLoadType) {
    Read(
        "spriteTypes = {\n"
        " spriteType = { name = \"always\" }\n"
        " spriteType = { name = \"lower\" loadType = \"frontend\" }\n"
        " spriteType = { name = \"front\" loadType = \"FRONTEND\" }\n"
        " spriteType = { name = \"back\" loadType = \"BACKEND\" }\n"
        " spriteType = { name = \"game\" loadType = \"INGAME\" norefcount = yes }\n"
        "}\n"
        "objectTypes = { flareType = { name = \"flare\" } gunSmoke = { name = \"smoke\" loadType = "
        "\"INGAME\" } }\n");
    EXPECT_TRUE(Tables().FindSpriteType("game")->IsNoRefCount());
    EXPECT_FALSE(Tables().FindSpriteType("front")->IsNoRefCount());

    // Start-up: object types of phase 0 (each registered after its load), then sprite types of phase 0;
    // a loadType in lower case is phase 0. Load runs with the type already marked loaded.
    m_graphics->LoadAllTypes();
    EXPECT_EQ(g_journal,
              (std::vector<std::string>{"load flare", "register flare", "load always", "load lower"}));

    // The front end: nothing of phase 3 is loaded, phase 1 loads; phase-0 types are not touched.
    g_journal.clear();
    m_graphics->UnloadTypesOfPhase(GFX_LOAD_INGAME);
    m_graphics->LoadTypesOfPhase(GFX_LOAD_FRONTEND);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"load front"}));

    // Into the game: phase 1 goes, phase 3 comes, sprites before objects.
    g_journal.clear();
    m_graphics->UnloadTypesOfPhase(GFX_LOAD_FRONTEND);
    m_graphics->LoadTypesOfPhase(GFX_LOAD_INGAME);
    EXPECT_EQ(g_journal,
              (std::vector<std::string>{"unload front", "load game", "load smoke", "register smoke"}));
    // BACKEND is kept but never loaded by the phase switches.
    EXPECT_FALSE(Tables().FindSpriteType("back")->IsLoaded());
    EXPECT_TRUE(Tables().FindSpriteType("always")->IsLoaded());
    EXPECT_FALSE(Tables().FindSpriteType("front")->IsLoaded());
}

TEST_F(GfxTypeTablesTest, TypesAreToldOfTheDeviceLossBeforeTheListeners) {
    Read(
        "objectTypes = { flareType = { name = \"flare\" } }\n"
        "spriteTypes = { spriteType = { name = \"s\" } }\n"
        "lightTypes = { spriteType = { name = \"light\" } }\n");
    static_cast<platform::CNullRenderDevice*>(m_graphics->GetDevice())->LoseDevice(0);
    m_graphics->Present();
    m_graphics->CheckDevice();
    // Sprite types first, then object types; light types are not told.
    EXPECT_EQ(g_journal, (std::vector<std::string>{"lost s", "lost flare", "reset s", "reset flare"}));
}

TEST(GfxTypeTest, PhaseRulesAndReferenceCount) {
    CGraphicsSettings settings;
    CGraphics graphics(nullptr, settings, new platform::CNullRenderSystem());
    CTestSpriteType type;
    type.SetName("t");
    g_journal.clear();
    // Count never below 0.
    type.Release();
    EXPECT_EQ(type.GetRefCount(), 0);
    type.AddRef();
    type.AddRef();
    type.Release();
    EXPECT_EQ(type.GetRefCount(), 1);
    // Phase 0: loaded by any phase, once; unloaded by any phase, once.
    EXPECT_TRUE(type.LoadIfPhase(graphics, GFX_LOAD_INGAME));
    EXPECT_FALSE(type.LoadIfPhase(graphics, GFX_LOAD_ALWAYS));
    EXPECT_TRUE(type.UnloadIfPhase(graphics, GFX_LOAD_BACKEND));
    EXPECT_FALSE(type.UnloadIfPhase(graphics, GFX_LOAD_BACKEND));
    // A phase type: only its own phase.
    type.SetLoadType(GFX_LOAD_FRONTEND);
    EXPECT_FALSE(type.LoadIfPhase(graphics, GFX_LOAD_INGAME));
    EXPECT_FALSE(type.LoadIfPhase(graphics, GFX_LOAD_ALWAYS));
    EXPECT_TRUE(type.LoadIfPhase(graphics, GFX_LOAD_FRONTEND));
    EXPECT_FALSE(type.UnloadIfPhase(graphics, GFX_LOAD_INGAME));
    EXPECT_EQ(g_journal, (std::vector<std::string>{"load t", "unload t", "load t"}));

    // loadType words are exact.
    EXPECT_EQ(CGfxType::ParseLoadType("INGAME"), GFX_LOAD_INGAME);
    EXPECT_EQ(CGfxType::ParseLoadType("BACKEND"), GFX_LOAD_BACKEND);
    EXPECT_EQ(CGfxType::ParseLoadType("Frontend"), GFX_LOAD_ALWAYS);
    EXPECT_EQ(CGfxType::ParseLoadType(""), GFX_LOAD_ALWAYS);
}

}  // namespace
