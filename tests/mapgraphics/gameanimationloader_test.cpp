// The game's animation loader: which "anims" folders it reads by the mod's mode, and what it declares.
#include "source/mapgraphics/gameanimationloader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/gfxtypes/animatedtype.h"
#include "tests/gfxtypes/typetestgraphics.h"

namespace {

// Runs every test from inside the base fixture's m_directory, because the loader is expected to
// list its files under relative folders such as "gfx/anims/". The game folder and the folder of
// the mod "horses" are both filled, and Directories decides by its mode which of them counts.
class GameAnimationLoaderTest : public TypeTestGraphics {
protected:
    void SetUp() override {
        TypeTestGraphics::SetUp();
        // The base SetUp has to come first, since m_directory belongs to it; the old working
        // directory is kept for TearDown.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_directory);
        // The names are chosen to collide or not: horse.mrda lies in both folders, rider.v2.mrda
        // has two dots, Banner.dds and the mod's banner.dds differ in case alone, and notes.txt
        // has an extension that no test asks for.
        Write("gfx/anims/horse.mrda", "");
        Write("gfx/anims/rider.v2.mrda", "");
        Write("gfx/anims/Banner.dds", "");
        Write("gfx/anims/notes.txt", "");
        Write("mod/horses/gfx/anims/horse.mrda", "");
        Write("mod/horses/gfx/anims/camel.mrda", "");
        Write("mod/horses/gfx/anims/banner.dds", "");
    }
    void TearDown() override {
        // Step out of m_directory before the base class tears down, so that the process does not
        // stand in a folder the fixture is finished with.
        std::filesystem::current_path(m_previous);
        TypeTestGraphics::TearDown();
    }
    // The directory settings with the mod's gfx directory in the mode (0: no mod).
    CDirectorySettings Directories(int mode) {
        CDirectorySettings directories;
        if (mode != 0) {
            // Mode 1 writes "replace = gfx" and other modes but 0 write "extend = gfx"; the same
            // horses.mod is written again on a later call, so the last mode holds.
            Write("mod/horses.mod",
                  std::string("name = \"Horses\"\n") + (mode == 1 ? "replace" : "extend") + " = gfx\n");
            EXPECT_TRUE(directories.LoadMod("horses"));
        }
        return directories;
    }
    std::filesystem::path m_previous;
};

TEST_F(GameAnimationLoaderTest, ModeChoosesTheFoldersAndTheModShadowsTheGame) {
    struct SCase {
        int mode;
        std::string listing;
    } const CASES[] = {
        {0, "horse.mrda@gfx/anims/ rider.v2.mrda@gfx/anims/ "},
        {1, "camel.mrda@mod\\horses\\gfx/anims/ horse.mrda@mod\\horses\\gfx/anims/ "},
        {2,
         "camel.mrda@mod\\horses\\gfx/anims/ horse.mrda@mod\\horses\\gfx/anims/ rider.v2.mrda@gfx/anims/ "},
    };
    for (const SCase& c : CASES) {
        const CDirectorySettings directories = Directories(c.mode);
        CGameAnimationLoader loader(&directories);
        std::string listing;
        for (const auto& file : loader.ListAnimFiles(".mrda")) {
            // The path must end in the name, or the cut below would not leave the folder.
            ASSERT_EQ(file.m_path.substr(file.m_path.size() - file.m_name.size()), file.m_name);
            listing +=
                file.m_name + "@" + file.m_path.substr(0, file.m_path.size() - file.m_name.size()) + " ";
        }
        // In mode 2 both folders hold horse.mrda, yet it is listed once, from the mod; camel comes
        // from the mod and rider.v2 from the game, merged in order of name.
        EXPECT_EQ(listing, c.listing) << c.mode;
    }
}

TEST_F(GameAnimationLoaderTest, ModelsBecomeAnimatedTypesAndTexturesKeepTheirListedNames) {
    const CDirectorySettings directories = Directories(2);
    CGameAnimationLoader loader(&directories);
    loader.RegisterAnimatedTypes("gfx\\anims\\", *m_graphics);
    auto* horse = dynamic_cast<CAnimatedType*>(m_graphics->FindObjectType("horse"));
    ASSERT_NE(horse, nullptr);
    EXPECT_EQ(horse->GetXFile(), "mod\\horses\\gfx/anims/horse.mrda");
    // Only the extension is cut: the first dot stays in the name.
    EXPECT_NE(m_graphics->FindObjectType("rider.v2"), nullptr);
    EXPECT_NE(m_graphics->FindObjectType("camel"), nullptr);

    loader.IndexTextures("gfx\\anims\\", 0);
    // Names that differ in case are two textures, so the mod's "banner" does not shadow the game's
    // "Banner".
    ASSERT_NE(loader.FindTexture("banner"), nullptr);
    EXPECT_EQ(*loader.FindTexture("banner"), "mod\\horses\\gfx/anims/banner.dds");
    ASSERT_NE(loader.FindTexture("Banner"), nullptr);
    EXPECT_EQ(*loader.FindTexture("Banner"), "gfx/anims/Banner.dds");
}

TEST_F(GameAnimationLoaderTest, EmptyFolderDeclaresNothing) {
    // Mode 0 leaves the mod's files out, so with "gfx" removed there is no folder to read from.
    std::filesystem::remove_all(m_directory / "gfx");
    const CDirectorySettings directories = Directories(0);
    CGameAnimationLoader loader(&directories);
    EXPECT_TRUE(loader.ListAnimFiles(".mrda").empty());
    // Without files the script is still a complete, empty objectTypes block that the parser can
    // read.
    EXPECT_EQ(CModelFolderScanner::MakeAnimatedTypesScript(loader.ListAnimFiles(".mrda")),
              "\nobjectTypes = {\n\n}\n");
    loader.RegisterAnimatedTypes("gfx\\anims\\", *m_graphics);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
