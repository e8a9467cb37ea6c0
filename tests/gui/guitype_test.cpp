// Tests of the ".gui" definitions: orientation words, the walk up the parents, the button types' keys,
// the list kinds' keys and the bad input the registry logs and skips.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/3dbuttontype.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/dropdownmenutype.h"
#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/gui/listboxtype.h"
#include "brennagardlib/gui/overlappingelementsboxtype.h"
#include "brennagardlib/gui/windowtype.h"
#include "tests/support/englishtexts.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

class GuiTypeTest : public ::testing::Test {
protected:
    // Sends the log to m_lines for the tests to count. The sink points into the fixture, so
    // TearDown must remove it before the fixture goes away.
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    void TearDown() override { SetLogSink(nullptr); }

    // Reads the text as one ".gui" file and resolves every type.
    void Read(const std::string& text) {
        // All definitions are read before any is resolved, because a parent may stand after its
        // child in the text.
        m_registry.ReadFile(*TextParser(text));
        m_registry.ResolveAll();
    }
    // The type of the name and kind.
    template <class T>
    const T& Get(const std::string& name, int kind) {
        // The kind must be the token that belongs to T: the cast below does not check it.
        CGuiTypeBase* const type = m_registry.Find(name, kind);
        EXPECT_NE(type, nullptr) << name;
        return *static_cast<const T*>(type);
    }
    CButtonType& Button(const std::string& name) {
        CGuiTypeBase* const type = m_registry.Find(name, TOKEN_GUI_BUTTON_TYPE);
        EXPECT_NE(type, nullptr) << name;
        return *static_cast<CButtonType*>(type);
    }
    // The logged lines that contain the text.
    int CountLines(const std::string& text) const {
        int count = 0;
        // A line counts once, however often the text occurs in it, so a result of 1 means one
        // logged message.
        for (const SLogLine& line : m_lines) count += line.m_text.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    std::vector<SLogLine> m_lines;
    CGuiTypeRegistry m_registry{nullptr, nullptr};
};

// The words are case-sensitive, and an unknown or empty one gives 0, the upper left: "center" and
// "CENTRE" both do. On the 101 by 51 area the centre is (50, 25), since halves are rounded down.
TEST(GuiOrientationTest, WordsAndAnchors) {
    struct Case {
        const char* word;
        int32_t number, x, y;
    } cases[] = {
        {"UPPER_LEFT", 0, 0, 0},    {"UPPER_RIGHT", 1, 101, 0},
        {"LOWER_LEFT", 2, 0, 51},   {"LOWER_RIGHT", 3, 101, 51},
        {"CENTER", 4, 50, 25},      {"CENTER_UP", 5, 50, 0},
        {"CENTER_DOWN", 6, 50, 51}, {"center", 0, 0, 0},
        {"CENTRE", 0, 0, 0},        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const int32_t number = ParseOrientation(c.word);
        EXPECT_EQ(number, c.number);
        // Starting from -1, which no row expects, shows up an output that was not written.
        int32_t x = -1;
        int32_t y = -1;
        GetOrientationAnchor(number, 101, 51, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST_F(GuiTypeTest, EachKeyComesFromTheNearestAncestorThatSetsIt) {
    Read(R"(guitypes = {
        guiButtonType = { name = "root" spriteType = "GFX_root" tooltipText = "ROOT_TIP" position = { x = 5 y = 6 } }
        guiButtonType = { name = "middle" parent = "root" spriteType = "GFX_middle" }
        guiButtonType = { name = "leaf" parent = "middle" delayedTooltipText = "LEAF_DELAYED" }
        guiButtonType = { name = "orphan" }
        guiButtonType = { name = "unfinished" parent = "orphan" }
    })");
    // Leaf's values come from three levels: its own delayed text, the sprite of middle, which
    // hides root's "GFX_root", and the tooltip text of root, since middle has none.
    const CButtonType& leaf = Button("leaf");
    EXPECT_EQ(leaf.GetSprite(), "GFX_middle");
    EXPECT_EQ(leaf.GetTooltipText(), "ROOT_TIP");
    EXPECT_EQ(leaf.GetDelayedTooltipText(), "LEAF_DELAYED");
    // The position always counts as set: never inherited.
    EXPECT_EQ(leaf.GetX(), 0);
    EXPECT_EQ(leaf.GetY(), 0);
    // Without a parent the tooltip texts stay empty; a chain that ends without them gets placeholders.
    EXPECT_EQ(Button("orphan").GetTooltipText(), "");
    EXPECT_EQ(Button("unfinished").GetTooltipText(), CButtonType::DEFAULT_TOOLTIP_TEXT);
    EXPECT_EQ(Button("unfinished").GetDelayedTooltipText(), CButtonType::DEFAULT_DELAYED_TOOLTIP_TEXT);
    // Neither middle nor its parent root sets the delayed text. The one in leaf does not count,
    // because the walk goes from child to parent and not down.
    EXPECT_EQ(Button("middle").GetDelayedTooltipText(), CButtonType::DEFAULT_DELAYED_TOOLTIP_TEXT);
}

TEST_F(GuiTypeTest, LoopsOfParentsEndAndBadParentsAreLogged) {
    // Two kinds of loop are covered. In the first, a and b name each other. In the second, x
    // stands outside and leads into the loop of y and z, so a check for coming back to the
    // starting type alone would not end that walk.
    Read(R"(guitypes = {
        guiButtonType = { name = "a" parent = "b" }
        guiButtonType = { name = "b" parent = "a" spriteType = "GFX_b" }
        guiButtonType = { name = "x" parent = "y" }
        guiButtonType = { name = "y" parent = "z" }
        guiButtonType = { name = "z" parent = "y" tooltipText = "Z_TIP" }
        guiButtonType = { name = "lost" parent = "nowhere" }
        guiButtonType = { name = "complete" parent = "nowhere_either" spriteType = "S" tooltipText = "T"
                          delayedTooltipText = "D" }
        guiButtonType = { name = "crossed" parent = "a_window" }
        windowType = { name = "a_window" }
    })");
    // The walk still takes what it meets before the loop closes: a gets the sprite of b, and x
    // reaches z by way of y.
    EXPECT_EQ(Button("a").GetSprite(), "GFX_b");
    EXPECT_EQ(Button("x").GetTooltipText(), "Z_TIP");
    EXPECT_EQ(Button("y").GetTooltipText(), "Z_TIP");
    // A parent that cannot be found ends the chain like one without the text: the type gets the
    // placeholder and not the empty text of a type with no parent.
    EXPECT_EQ(Button("lost").GetTooltipText(), CButtonType::DEFAULT_TOOLTIP_TEXT);
    EXPECT_EQ(CountLines("an unknown parent \"nowhere\""), 1);
    // A type with every inheritable key set never looks its parent up.
    EXPECT_EQ(CountLines("nowhere_either"), 0);
    // Parents are matched by kind as well as name. The window exists, but it cannot be the parent
    // of a button, and the log tells this case apart from an unknown name.
    EXPECT_EQ(CountLines("a parent of another kind \"a_window\""), 1);
}

TEST_F(GuiTypeTest, ButtonKeys) {
    // The texts must be in place before Read, because the button text is looked up while the
    // definition is being read.
    gametest::UseEnglishTexts("SAMPLE_LABEL;Open the gate;x\nSAMPLE_TIP;Tip;x\n");
    Read(R"(guitypes = {
        guiButtonType = { name = "b" spriteType = "first" quadTextureSprite = "second" origo = "vic_18"
                          format = left format = center buttonText = "SAMPLE_LABEL" tooltipText = "SAMPLE_TIP"
                          mrd_tooltip = "SAMPLE_TIP" mrd_tooltip_delayed = "NO_SUCH_KEY"
                          orientation = "LOWER_RIGHT" size = { x = 30 y = 20 } borderSize = { x = 2 y = 3 }
                          rotation = 0.5 scale = 2 shortcut = "ESCAPE" luaClick = "close_window" tooltip = "NOTOOLTIP" }
        guiButtonType = { name = "plain" format = right }
    })");
    const CButtonType& b = Button("b");
    // spriteType and quadTextureSprite set the same value, so the later key wins.
    EXPECT_EQ(b.GetSprite(), "second");
    EXPECT_EQ(b.GetFont(), "vic_18");
    EXPECT_EQ(b.GetFormat(), GUI_FORMAT_LEFT);  // "center" is not one of the three words
    EXPECT_EQ(Button("plain").GetFormat(), GUI_FORMAT_RIGHT);
    EXPECT_EQ(b.GetButtonText(), "Open the gate");  // resolved while read
    EXPECT_EQ(b.GetTooltipText(), "SAMPLE_TIP");    // a key until an element is made
    EXPECT_EQ(b.LocalizeTooltip(b.GetTooltipText()), "Tip");
    EXPECT_EQ(b.LocalizeTooltip(""), "");
    // The key is returned only if the text table has it: "SAMPLE_TIP" does and comes back as it
    // was written, while "NO_SUCH_KEY" gives null below.
    ASSERT_NE(b.GetTooltipKey(), nullptr);
    EXPECT_STREQ(b.GetTooltipKey(), "SAMPLE_TIP");
    EXPECT_EQ(b.GetDelayedTooltipKey(), nullptr);
    EXPECT_EQ(b.GetOrientation(), GUI_LOWER_RIGHT);
    EXPECT_EQ(b.GetWidth(), 30);
    EXPECT_EQ(b.GetBorderHeight(), 3);
    EXPECT_FLOAT_EQ(b.GetScale(), 2.0f);
    EXPECT_EQ(b.GetShortcut(), "ESCAPE");
    EXPECT_EQ(b.GetLuaClick(), "close_window");
    // The word NOTOOLTIP stands for having no tooltip box.
    EXPECT_FALSE(b.HasTooltipBox());
    EXPECT_EQ(Button("plain").GetOrientation(), GUI_UPPER_LEFT);
    EXPECT_FLOAT_EQ(Button("plain").GetScale(), 1.0f);
    // The texts are shared beyond this fixture, so they are dropped here to keep them from the
    // tests that follow.
    gametest::DropEnglishTexts();
}

// Unlike the plain button, this type can inherit a position, and a negative x is the sign for it.
// An x of 0 is a real value and stays.
TEST_F(GuiTypeTest, ThreeDButtonInheritsThePositionOnlyWhenNegative) {
    Read(R"(guitypes = {
        3dButtonType = { name = "base" buttonMesh = "mesh" position = { x = 7 y = 8 } buttonText = "T"
                         buttonFont = "F" 3dposition = { 1 2 3 } }
        3dButtonType = { name = "own" parent = "base" position = { x = 0 y = 4 } }
        3dButtonType = { name = "negative" parent = "base" position = { x = -1 y = 4 } }
    })");
    const auto* own = static_cast<const C3DButtonType*>(m_registry.Find("own", TOKEN_3D_BUTTON_TYPE));
    const auto* negative =
        static_cast<const C3DButtonType*>(m_registry.Find("negative", TOKEN_3D_BUTTON_TYPE));
    ASSERT_TRUE(own && negative);
    EXPECT_EQ(own->GetX(), 0);
    EXPECT_EQ(negative->GetX(), 7);
    // The position is inherited as a pair: y was given as 4, but the negative x replaces both
    // numbers with those of the parent.
    EXPECT_EQ(negative->GetY(), 8);
    EXPECT_EQ(own->GetMesh(), "mesh");
    // Neither own nor base sets a tooltip box or a tooltip text, so these are the defaults of the
    // type.
    EXPECT_EQ(own->GetTooltipBox(), "NOTOOLTIP");
    EXPECT_EQ(own->GetTooltipText(), CButtonType::DEFAULT_TOOLTIP_TEXT);
    float position[3];
    static_cast<const C3DButtonType*>(m_registry.Find("base"))->Get3DPosition(position);
    EXPECT_FLOAT_EQ(position[2], 3.0f);
}

TEST_F(GuiTypeTest, BadInputIsLoggedAndSkippedAndTheRestLoads) {
    Read(R"(guitypes = {
        guiButtonType = {
            name = "leaky"
            unknownThing = { spriteType = "GFX_leak" name = "renamed" }
            position = { x = 70000 y = 3 }
            size = { x = 10 y = 10 }
        }
        listBoxType = { name = "text" font = "vic_18" }
        notAType = { name = "nothing" }
        guiButtonType = { name = "twice" spriteType = "GFX_first" }
        guiButtonType = { name = "twice" spriteType = "GFX_second" }
        guiButtonType = { name = "last" }
    })");
    const CButtonType& leaky = Button("leaky");
    // The unknown block has a name and a sprite of its own. It must be skipped as a whole, up to
    // its closing brace, or its keys would overwrite those of the button.
    EXPECT_EQ(leaky.GetName(), "leaky");
    EXPECT_EQ(leaky.GetSprite(), "");
    // 70000 does not fit into 16 bits, so the whole position is dropped and stays at 0. The size
    // that follows it is still read.
    EXPECT_EQ(leaky.GetX(), 0);
    EXPECT_EQ(leaky.GetWidth(), 10);
    EXPECT_EQ(CountLines("Skipped unknown block \"unknownThing\" in GUI type \"leaky\""), 1);
    EXPECT_EQ(CountLines("Skipped position (70000, 3) beyond 16 bits"), 1);
    // Every kind of the format has a class: the list box is read, its unknown key passed over.
    EXPECT_EQ(CountLines("Skipped GUI type"), 0);
    EXPECT_EQ(CountLines("notAType"), 1);
    EXPECT_NE(m_registry.Find("text", TOKEN_LIST_BOX_TYPE), nullptr);
    EXPECT_EQ(m_registry.Find("nothing"), nullptr);
    // Of two definitions of one name the later wins; the clash is logged with both lines.
    EXPECT_EQ(Button("twice").GetSprite(), "GFX_second");
    EXPECT_EQ(CountLines("GUI type \"twice\" defined again"), 1);
    // The last definition stands after all the faults, so finding it shows that the reader did not
    // lose its place.
    EXPECT_NE(m_registry.Find("last"), nullptr);
    for (const SLogLine& line : m_lines) {
        if (line.m_text.find("unknownThing") != std::string::npos) {
            EXPECT_NE(line.m_text.find("near line: 4"), std::string::npos) << line.m_text;
        }
    }
}

// ---- The list box, drop-down menu and overlapping row definitions ----

TEST_F(GuiTypeTest, ListBoxKeysAndInheritance) {
    // The base sets almost every key that could be inherited, and the child leaves out its size
    // and background, so the checks can tell inherited keys from those that are not.
    Read(R"(guitypes = {
        listBoxType = {
            name = "base" background = "GFX_base" position = { x = 5 y = 6 } size = { x = 300 y = 200 }
            borderSize = { x = 4 y = 4 } spacing = 9 horizontal = yes
        }
        listBoxType = {
            name = "list" parent = "base" position = { x = 0 y = 20 } borderSize = { x = 2 y = 3 }
            spacing = 4 step = 7 scrollbarType = "bar" offset = { x = -3 y = 8 } orientation = "LOWER_LEFT"
            priority = 2.5 dropDown = "dd" heading = "head" membername = "member" allwaystransparent = yes
        }
    })");
    const auto& list = Get<CListBoxType>("list", TOKEN_LIST_BOX_TYPE);
    // (0, 20) counts as unset: the parent's position; the border size was set, so it stays.
    EXPECT_EQ(list.GetX(), 5);
    // The parent's pair is taken whole: the child's y of 20 is lost because its x is 0.
    EXPECT_EQ(list.GetY(), 6);
    EXPECT_EQ(list.GetSizePacked(), PackGuiPoint(300, 200));
    // The child has its own border, so the 4 by 4 of the base does not replace it.
    EXPECT_EQ(list.GetBorderSizePacked(), PackGuiPoint(2, 3));
    EXPECT_EQ(list.GetBackground(), "GFX_base");
    // `step` after `spacing` wins; spacing and direction are not inherited.
    EXPECT_EQ(list.GetSpacing(), 7);
    EXPECT_FALSE(list.IsHorizontal());
    EXPECT_EQ(list.GetScrollbarType(), "bar");
    // Offsets may be negative, so the sign has to survive the reading.
    EXPECT_EQ(list.GetOffsetX(), -3);
    EXPECT_EQ(list.GetOffsetY(), 8);
    EXPECT_EQ(list.GetOrientation(), GUI_LOWER_LEFT);
    EXPECT_FLOAT_EQ(list.GetPriority(), 2.5f);
    EXPECT_EQ(list.GetDropDown(), "dd");
    EXPECT_EQ(list.GetHeading(), "head");
    EXPECT_EQ(list.GetMemberName(), "member");
    // The key allwaystransparent turns picking off. The base does not set it and stays pickable.
    EXPECT_FALSE(list.IsPickable());
    EXPECT_TRUE(Get<CListBoxType>("base", TOKEN_LIST_BOX_TYPE).IsPickable());
    // Every key used above is known to the type: nothing was logged as skipped.
    EXPECT_EQ(CountLines("Skipped"), 0);
}

TEST_F(GuiTypeTest, DropDownMenuInheritsItsPositionAndConvertsItsOrientationWhenResolved) {
    Read(R"(guitypes = {
        dropDownMenuType = { name = "base" position = { x = 7 y = 9 } orientation = "CENTER" }
        dropDownMenuType = { name = "menu" parent = "base" dropDown = "open" heading = "title" priority = 3 }
        dropDownMenuType = { name = "plain" }
    })");
    const auto& menu = Get<CDropDownMenuType>("menu", TOKEN_DROP_DOWN_MENU_TYPE);
    // The menu gives no position, so it takes (7, 9) from its parent.
    EXPECT_EQ(menu.GetX(), 7);
    EXPECT_EQ(menu.GetY(), 9);
    EXPECT_EQ(menu.GetDropDown(), "open");
    EXPECT_EQ(menu.GetHeading(), "title");
    EXPECT_FLOAT_EQ(menu.GetPriority(), 3.0f);
    // The orientation is not inherited: the default word.
    EXPECT_EQ(menu.GetOrientation(), GUI_UPPER_LEFT);
    // The base does have CENTER, which shows that the upper left of the menu is its own default
    // and not a word that failed to convert.
    EXPECT_EQ(Get<CDropDownMenuType>("base", TOKEN_DROP_DOWN_MENU_TYPE).GetOrientation(), GUI_CENTER);
    EXPECT_TRUE(Get<CDropDownMenuType>("plain", TOKEN_DROP_DOWN_MENU_TYPE).GetBackground().empty());
}

TEST_F(GuiTypeTest, OverlappingRowFormatsAndKeys) {
    struct Case {
        const char* format;
        int32_t number;
    } cases[] = {
        {"centre", OVERLAP_CENTRE}, {"center", OVERLAP_CENTRE}, {"right", OVERLAP_RIGHT},
        {"left", OVERLAP_LEFT},     {"middle", OVERLAP_LEFT},
    };
    // Both spellings of centre are accepted here, and an unknown word such as "middle" falls back
    // to left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The names "row" and "b" are used again in every round, so the registry is emptied first;
        // otherwise they would clash with the previous definitions.
        m_registry.Clear();
        Read(std::string("guitypes = { OverlappingElementsBoxType = { name = \"row\" format = ") + c.format +
             " } guiButtonType = { name = \"b\" format = " + c.format + " } }");
        // The button in the same text is read with the same word, and the row's format must come
        // out right beside it.
        EXPECT_EQ(Get<COverlappingElementsBoxType>("row", TOKEN_OVERLAPPING_ELEMENTS_BOX_TYPE).GetFormat(),
                  c.number);
    }
    // The same "center" leaves a button's format alone.
    m_registry.Clear();
    Read(R"(guitypes = { guiButtonType = { name = "b" format = left format = center } })");
    // The button does not know "center", so its earlier "left" stays, where a row would have
    // changed to the centre.
    EXPECT_EQ(Get<CButtonType>("b", TOKEN_GUI_BUTTON_TYPE).GetFormat(), GUI_FORMAT_LEFT);
    m_registry.Clear();
    Read(R"(guitypes = {
        OverlappingElementsBoxType = { name = "base" size = { x = 80 y = 20 } }
        OverlappingElementsBoxType = {
            name = "row" parent = "base" position = { x = 3 y = 4 } orientation = "UPPER_RIGHT"
            spacing = 6 first_on_top = yes
        }
    })");
    // The parent's name is kept as read, but its 80 by 20 size does not reach the row, whose width
    // stays 0.
    const auto& row = Get<COverlappingElementsBoxType>("row", TOKEN_OVERLAPPING_ELEMENTS_BOX_TYPE);
    EXPECT_EQ(row.GetParentName(), "base");
    // Nothing is inherited.
    EXPECT_EQ(row.GetWidth(), 0);
    EXPECT_EQ(row.GetX(), 3);
    EXPECT_EQ(row.GetY(), 4);
    EXPECT_EQ(row.GetOrientation(), GUI_UPPER_RIGHT);
    EXPECT_EQ(row.GetSpacing(), 6);
    EXPECT_TRUE(row.IsFirstOnTop());
}

}  // namespace
