// Tests of the window type: its keys, its nested definitions and their lists, its inheritance, and the
// sample window of the interface directory parsed and resolved.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Parses guitypes text into a type registry, resolves the links between the types, and checks the
// window types that come out. A test passes text to Read, fetches a type with Window and queries
// its keys and nested definitions. What the registry logs on the way lands in m_lines, through a
// sink that is installed before the test and taken out after it, so messages can be counted as
// well as values. Resolving has to follow reading, because parents, siblings and backgrounds are
// named by strings that may refer to types declared later.
class WindowTypeTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    // The sink was given the address of m_lines, so it is taken out here, before the fixture's
    // members are destroyed.
    void TearDown() override { SetLogSink(nullptr); }

    // Resolves once the whole text is in. That order lets "own" name "own_base" as its parent
    // although "own_base" is declared after it.
    void Read(CGuiTypeRegistry& registry, const std::string& text) {
        registry.ReadFile(*TextParser(text));
        registry.ResolveAll();
    }
    void Read(const std::string& text) { Read(m_registry, text); }
    // The name must belong to a window type already read. Asking the registry for that kind as
    // well is what makes the static_cast right. The check is an EXPECT because gtest's fatal
    // assertions cannot be used in a function that returns a value.
    CWindowType& Window(const std::string& name) {
        CGuiTypeBase* const type = m_registry.Find(name, TOKEN_WINDOW_TYPE);
        EXPECT_NE(type, nullptr) << name;
        return *static_cast<CWindowType*>(type);
    }
    // Reduces the children to their names, so that a failed comparison prints a readable list and
    // order is compared along with content.
    static std::vector<std::string> Names(const std::vector<SGuiChild>& children) {
        std::vector<std::string> names;
        for (const SGuiChild& child : children) names.push_back(child.m_name);
        return names;
    }

    std::vector<SLogLine> m_lines;
    // Built without a graphics object. The full screen test, which needs a back buffer size, makes
    // a registry of its own.
    CGuiTypeRegistry m_registry{nullptr, nullptr};
};

TEST_F(WindowTypeTest, NestedDefinitionsAreListedByKindAndInDeclarationOrder) {
    // The background key is given twice on purpose. When "early_bg" is read no background is set,
    // so it is listed; "bg" is read while the background is "bg", so it is left out; the later
    // switch to "early_bg" does not take that button off the list again.
    Read(R"(guitypes = { windowType = {
        name = "w"
        guiButtonType = { name = "early_bg" }
        background = "bg"
        guiButtonType = { name = "b1" }
        guiButtonType = { name = "bg" spriteType = "GFX_panel" }
        multiSpriteButtonType = { name = "multi" }
        windowType = { name = "inner" guiButtonType = { name = "deep" } }
        checkboxType = { name = "check" }
        3dButtonType = { name = "three" }
        listBoxType = { name = "list" }
        guiButtonType = { name = "b2" }
        background = "early_bg"
    } })");
    const CWindowType& w = Window("w");
    // The background as read so far excludes a button; a background given after its block does not.
    EXPECT_EQ(w.GetChildNames(GUI_CHILD_BUTTON), (std::vector<std::string>{"early_bg", "b1", "b2"}));
    // Multi sprite buttons are reached by their kind: "multi" is found here but is missing from
    // the list of all children below.
    EXPECT_EQ(w.GetChildNames(GUI_CHILD_MULTI_SPRITE_BUTTON), std::vector<std::string>{"multi"});
    // Seven of the nested definitions appear, in the order of the text with the kinds mixed. The
    // window "inner" therefore stands third, between two buttons, and its own button "deep" is not
    // pulled up into this list.
    EXPECT_EQ(Names(w.GetAllChildren()),
              (std::vector<std::string>{"early_bg", "b1", "inner", "check", "three", "list", "b2"}));
    EXPECT_EQ(w.GetAllChildren()[2].m_kind, GUI_CHILD_WINDOW);
    EXPECT_EQ(w.GetChildNames(GUI_CHILD_LIST_BOX), std::vector<std::string>{"list"});
    EXPECT_NE(w.GetChildType("list"), nullptr);
    // Being left out of the lists does not hide the background button from a lookup by name, which
    // is how its sprite is reached.
    ASSERT_NE(w.FindChildButton("bg"), nullptr);
    EXPECT_EQ(w.FindChildButton("bg")->GetSprite(), "GFX_panel");
    // Nested windows keep their own nested definitions.
    ASSERT_NE(w.FindChildWindow("inner"), nullptr);
    EXPECT_NE(w.FindChildWindow("inner")->FindChildButton("deep"), nullptr);
    // Lookups are exact and by kind.
    EXPECT_EQ(w.FindChildButton("inner"), nullptr);
    // The button is called "b1", so a lookup that ignored case would fail here.
    EXPECT_EQ(w.FindChildButton("B1"), nullptr);
}

TEST_F(WindowTypeTest, DefaultsAndKeys) {
    Read(R"(guitypes = { windowType = {
        name = "w" priority = 2.5 fullScreen = no click_to_front = yes orientation = "CENTER_DOWN"
        upsound = "open" downsound = "close" verticalScrollbar = "vs"
    } windowType = { name = "fixed" moveable = 0 } })");
    const CWindowType& w = Window("w");
    // "w" does not mention moveable, so this is the default of 1; "fixed" shows that an explicit 0
    // is kept apart from an unset key.
    EXPECT_EQ(w.GetMoveable(), 1);
    EXPECT_EQ(Window("fixed").GetMoveable(), 0);
    EXPECT_FLOAT_EQ(w.GetPriority(), 2.5f);
    EXPECT_TRUE(w.IsClickToFront());
    EXPECT_EQ(w.GetOrientation(), GUI_CENTER_DOWN);
    EXPECT_EQ(w.GetUpSound(), "open");
    EXPECT_EQ(w.GetVerticalScrollbar(), "vs");
}

TEST_F(WindowTypeTest, InheritsUnsetKeysAndNestedDefinitionsFromItsParent) {
    // "child" overrides some keys of "base" and leaves others out, the two loop types name each
    // other as parent, and "bare" points at a parent and a background that do not exist. All of
    // them go through one resolve, so a bad type must not spoil the good ones.
    Read(R"(guitypes = {
        windowType = { name = "base" position = { x = 10 y = 20 } size = { x = 300 y = 200 } background = "bg"
                       horizontalBorder = "hb"
                       guiButtonType = { name = "bg" spriteType = "GFX_base" }
                       guiButtonType = { name = "shared" } }
        windowType = { name = "child" parent = "base" position = { x = 0 y = 100 } size = { x = 50 y = 60 }
                       guiButtonType = { name = "own" parent = "own_base" }
                       guiButtonType = { name = "own_base" tooltipText = "SIBLING_TIP" } }
        windowType = { name = "loop_a" parent = "loop_b" }
        windowType = { name = "loop_b" parent = "loop_a" }
        windowType = { name = "bare" background = "missing_bg" parent = "missing_window" }
    })");
    const CWindowType& child = Window("child");
    // A position with a zero coordinate counts as unset.
    EXPECT_EQ(child.GetX(), 10);
    // The position is inherited as a pair: the child's x of 0 makes its y of 100 give way to 20 as
    // well. Its size of 50 by 60 has no zero and stays its own.
    EXPECT_EQ(child.GetY(), 20);
    EXPECT_EQ(child.GetWidth(), 50);
    EXPECT_EQ(child.GetBackground(), "bg");
    EXPECT_EQ(child.GetHorizontalBorder(), "hb");
    EXPECT_EQ(child.GetParentType(), &Window("base"));
    // Child lookups fall back to the parent window type's nested definitions.
    ASSERT_NE(child.FindChildButton("shared"), nullptr);
    ASSERT_NE(child.FindChildButton("bg"), nullptr);
    EXPECT_EQ(child.FindChildButton("bg")->GetSprite(), "GFX_base");
    EXPECT_EQ(child.FindChildButton("missing"), nullptr);
    // GetChildType looks at the type's own definitions, without the fallback to the parent that
    // FindChildButton has just shown for the same name.
    EXPECT_EQ(child.GetChildType("shared"), nullptr);
    // A nested type's parent names a sibling nested type.
    EXPECT_EQ(child.FindChildButton("own")->GetTooltipText(), "SIBLING_TIP");
    // Getting this far shows that resolving a circle of parents ends; neither type sets a size, so
    // the width stays 0.
    EXPECT_EQ(Window("loop_a").GetWidth(), 0);
    // An unknown parent or background is logged once, when resolved.
    int unknownParent = 0;
    int unknownBackground = 0;
    for (const SLogLine& line : m_lines) {
        unknownParent += line.m_text.find("unknown parent \"missing_window\"") != std::string::npos ? 1 : 0;
        unknownBackground += line.m_text.find("\"missing_bg\"") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(unknownParent, 1);
    EXPECT_EQ(unknownBackground, 1);
}

TEST_F(WindowTypeTest, FullScreenTakesTheBackBufferSize) {
    CGraphicsSettings settings;
    // The size is read and the adapter detected before the graphics object is built from these
    // settings.
    settings.Read(*TextParser("size={ x=640 y=480 } fullScreen=no"));
    platform::CNullRenderSystem probed;
    settings.DetectAdapter(&probed);
    CGraphics graphics(nullptr, settings, new platform::CNullRenderSystem());
    int32_t width = 0;
    int32_t height = 0;
    graphics.GetResolution(width, height);
    // Stops the test on an empty resolution, where a type that had merely lost its size would
    // match by accident.
    ASSERT_GT(width, 0);
    CGuiTypeRegistry registry(&graphics, nullptr);
    // The explicit size of 5 by 5 is there to be overridden: fullScreen must win over it.
    Read(registry,
         "guitypes = { windowType = { name = \"screen\" fullScreen = yes size = { x = 5 y = 5 } } }");
    const auto* screen = static_cast<const CWindowType*>(registry.Find("screen"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidth(), width);
    EXPECT_EQ(screen->GetHeight(), height);
}

// The names of the sprite types the ".gfx" files of the interface directory define.
std::string ReadInterfaceGfx() {
    // Returns the text of both files joined together, in which the caller searches for a name. A
    // file that cannot be opened adds nothing, so the search for its sprites then fails.
    std::string text;
    for (const char* file : {"sample_sprites.gfx", "sample_window.gfx"}) {
        std::ifstream in(std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/" + file);
        std::stringstream buffer;
        buffer << in.rdbuf();
        text += buffer.str();
    }
    return text;
}

TEST_F(WindowTypeTest, SampleWindowParsesAndResolves) {
    const std::string path = std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/sample_window.gui";
    ASSERT_EQ(m_registry.ReadFiles({path}), 1);
    m_registry.ResolveAll();
    int loaded = 0;
    for (const SLogLine& line : m_lines) {
        EXPECT_NE(line.m_category, LOGCAT_BRENNAGARD_ERROR) << line.m_text;
        EXPECT_NE(line.m_category, LOGCAT_ERROR) << line.m_text;
        // Comparing with 0 demands that the line begins with this text. The count must come to
        // exactly one, so a file loaded twice fails too.
        loaded += line.m_text.find("Loaded GUI Definition File: " + path) == 0 ? 1 : 0;
    }
    EXPECT_EQ(loaded, 1);

    const CWindowType& w = Window("sample_window");
    EXPECT_EQ(w.GetWidth(), 128);
    EXPECT_NE(w.GetMoveable(), 0);
    EXPECT_TRUE(w.IsClickToFront());
    // "sample_window_bg" is looked up as a button further down but is absent here, in line with
    // the rule that a background button is not listed.
    EXPECT_EQ(Names(w.GetAllChildren()),
              (std::vector<std::string>{"Sample_Round_Base", "Sample_Round_Delayed", "OK_Button",
                                        "Close_Button", "Sample_Inner_Window"}));
    const CButtonType* ok = w.FindChildButton("OK_Button");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetSprite(), "GFX_sample_button");
    EXPECT_EQ(ok->GetTooltipText(), "SAMPLE_ROUND_TOOLTIP");
    EXPECT_EQ(ok->GetDelayedTooltipText(), "SAMPLE_ROUND_TOOLTIP_DELAYED");
    EXPECT_EQ(ok->GetShortcut(), "o");
    EXPECT_EQ(w.FindChildButton("Close_Button")->GetOrientation(), GUI_UPPER_RIGHT);
    const CWindowType* inner = w.FindChildWindow("Sample_Inner_Window");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetMoveable(), 0);
    EXPECT_EQ(Names(inner->GetAllChildren()), std::vector<std::string>{"Inner_Button"});

    // Every sprite the window names is defined in the interface's ".gfx" files.
    const std::string gfx = ReadInterfaceGfx();
    for (const std::string& name :
         {std::string("sample_window_bg"), std::string("OK_Button"), std::string("Close_Button")}) {
        const std::string sprite = w.FindChildButton(name)->GetSprite();
        // The search is for literal text, one space on each side of the equals sign included, so
        // the layout of the ".gfx" files matters to this test.
        EXPECT_NE(gfx.find("name = \"" + sprite + "\""), std::string::npos) << sprite;
    }
    // Goes through the background's name to the nested button and on to its sprite, so the inner
    // window's background key must resolve as well.
    EXPECT_NE(gfx.find("name = \"" + inner->FindChildButton(inner->GetBackground())->GetSprite() + "\""),
              std::string::npos);
}

}  // namespace
