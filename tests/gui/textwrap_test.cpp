// Tests of the one word wrap shared by the text editor and the fonts that render with word break: the
// editor's lines and a typeface font's re-flow agree, and the cases where wraps usually go wrong (a word
// longer than the box, a box narrower than a glyph, the text's own breaks, trailing spaces).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/gfxtypes/fonttype.h"
#include "brennagardlib/gfxtypes/textwrap.h"
#include "brennagardlib/gui/textedit.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/typeface.h"
#include "tests/gfxtypes/typetestgraphics.h"

namespace {

class TextWrapTest : public TypeTestGraphics {
protected:
    void SetUp() override {
        TypeTestGraphics::SetUp();
        std::unique_ptr<platform::CTypeface> probe(platform::OpenTypeface("DejaVu Sans", 14));
        if (!probe) GTEST_SKIP() << "no typeface on this system";
        m_font = std::make_unique<CFontType>(m_graphics.get());
        m_font->Read(*TextParser("name = \"sans\" fontName = \"DejaVu Sans\" height = 14 }"));
        if (m_font->GetPage() == nullptr) GTEST_SKIP() << "the typeface gave no page";
    }
    void TearDown() override {
        m_font.reset();
        TypeTestGraphics::TearDown();
    }
    // The text as the editor shows it in a box of the limits the fonts' re-flow uses.
    std::string Edited(const std::string& text, int32_t width, int32_t borderX) {
        std::string clipboard;
        CTextEdit edit(&clipboard, m_font.get());
        edit.SetLimits(static_cast<uint16_t>(width - 3 * borderX), 2000);
        edit.SetText(text);
        return edit.GetText();
    }
    static int32_t Lines(const std::string& text) {
        return 1 + static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
    }

    std::unique_ptr<CFontType> m_font;
};

TEST_F(TextWrapTest, TheEditorAndTheFontsReflowGiveTheSameLines) {
    struct SCase {
        const char* text;
        int32_t width;
        int32_t borderX;
    } cases[] = {
        {"The lord of the western provinces", 120, 4},
        {"The lord of the western provinces", 400, 4},
        {"Short", 200, 10},
        {"A text with\nits own breaks that wraps as well", 110, 2},
        {"Unbreakableprovincialadministrationword then words", 90, 0},
        {"word    spaced     widely   ", 70, 3},
        {"", 100, 5},
        {"mm ii mm ii mm ii mm ii mm ii", 64, 1},
    };
    for (const SCase& c : cases) {
        const std::string reflowed = m_font->ReflowText(c.text, c.width, c.borderX);
        EXPECT_EQ(reflowed, Edited(c.text, c.width, c.borderX)) << c.text << " in " << c.width;
    }
}

TEST_F(TextWrapTest, EdgeCasesOfTheWrap) {
    const int32_t o = m_font->GetCharWidth();
    ASSERT_GT(o, 0);
    // A word longer than the box is cut into lines without losing a character, each line but the last
    // within the box less "O" and one more glyph.
    const std::string word = "Incomprehensibilities";
    const int32_t box = 4 * o;
    const std::vector<CTextLine> lines = textwrap::WrapLines(word, box, m_font.get());
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        const CTextLine& line = lines[i];
        const bool last = i + 1 == lines.size();
        EXPECT_EQ(line.m_soft, !last);
        const std::string shown = last ? line.m_text : line.m_text.substr(0, line.m_text.size() - 1);
        if (!last) {
            EXPECT_LT(m_font->MeasureWidth(shown.data(), static_cast<int32_t>(shown.size()) - 1), box - o);
        }
        joined += shown;
    }
    EXPECT_EQ(joined, word);

    struct SCase {
        const char* text;
        int32_t width;  // the box of the wrap
        const char* shown;
    } cases[] = {
        // A box narrower than any glyph: one character a line, the text's own breaks kept.
        {"abc", 1, "a\nb\nc"},
        {"a\n\nb", 0, "a\n\nb"},
        {"a\nbc\n", 1, "a\nb\nc\n"},
        {"\n\n", 1, "\n\n"},
        // A wide box changes nothing: own breaks and trailing spaces stay.
        {"one\ntwo\n", 1000, "one\ntwo\n"},
        {"trailing   ", 1000, "trailing   "},
        // A space where the line breaks becomes the break.
        {"aa bb", 1000, "aa bb"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(textwrap::Reflow(c.text, c.width, m_font.get()), c.shown) << c.text;
    // A break between two words: the space is replaced, the words are whole.
    const std::string two = textwrap::Reflow("aa bb", m_font->MeasureWidth("aa b", 4) + o, m_font.get());
    EXPECT_EQ(two, "aa\nbb");
    // A negative box (borders wider than the box) wraps like an empty one instead of not at all.
    EXPECT_EQ(m_font->ReflowText("ab", 10, 20), "a\nb");
}

TEST_F(TextWrapTest, RenderingWithAWidthDrawsTheReflowedLines) {
    if (m_graphics->GetDevice() == nullptr) GTEST_SKIP();
    // Two words that fit the width less twice the border but not the re-flow's narrower box.
    const std::string text = "wide words";
    const int32_t borderX = 6;
    const int32_t width = m_font->MeasureWidth(text.data(), -1) + 2 * borderX + 2;
    ASSERT_EQ(Lines(m_font->ReflowText(text, width, borderX)), 2);
    STextTextureRequest request;
    request.text = text;
    request.width = width;
    request.borderX = borderX;
    request.borderY = 3;
    ASSERT_NE(m_font->RenderToTexture(request), nullptr);
    EXPECT_EQ(request.boxHeight, 2 * m_font->GetPage()->GetLineHeight() + 6);
    // The caller's text is its own again.
    EXPECT_EQ(request.text, text);
    EXPECT_FALSE(request.wrapped);
    // Without a width there is no word break: one line.
    request.width = 0;
    ASSERT_NE(m_font->RenderToTexture(request), nullptr);
    EXPECT_EQ(request.boxHeight, m_font->GetPage()->GetLineHeight() + 6);
    request.texture->Release();
}

}  // namespace
