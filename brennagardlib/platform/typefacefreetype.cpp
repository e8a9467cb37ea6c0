// CTypeface on FreeType: the family matched by fontconfig, glyphs rendered antialiased.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

#include "brennagardlib/platform/typeface.h"

namespace platform {

namespace {

// Opens a font in two steps: fontconfig turns a family name into a file and a face index, then
// FreeType loads that face at a fixed pixel height. The resulting object owns both the face and a
// FreeType library instance of its own, so typefaces share no FreeType state and can be deleted in
// any order. One object is not meant for several threads at once, since rendering goes through the
// face's single glyph slot. FreeType's sizes are in 1/64 pixel, and shifting right by 6 turns them
// into whole pixels.
class CFreeTypeface : public CTypeface {
public:
    CFreeTypeface(FT_Library library, FT_Face face, std::string family)
        : m_library(library), m_face(face), m_family(std::move(family)) {}
    ~CFreeTypeface() override {
        // The face goes first: closing the library also destroys the faces still open in it, which
        // would leave m_face dangling.
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    const std::string& GetFamily() const override { return m_family; }
    int32_t GetAscender() const override { return static_cast<int32_t>(m_face->size->metrics.ascender >> 6); }
    int32_t GetLineHeight() const override { return static_cast<int32_t>(m_face->size->metrics.height >> 6); }
    bool RenderGlyph(uint32_t codePoint, STypefaceGlyph& out) override {
        const FT_UInt index = codePoint ? FT_Get_Char_Index(m_face, codePoint) : 0;
        // Index 0 is the font's "missing glyph" box, so it counts as lacking the character.
        // FT_LOAD_RENDER draws the bitmap in the same call, and a nonzero return is an error.
        if (index == 0 || FT_Load_Glyph(m_face, index, FT_LOAD_RENDER)) return false;
        const FT_GlyphSlot slot = m_face->glyph;
        out.width = static_cast<int32_t>(slot->bitmap.width);
        out.height = static_cast<int32_t>(slot->bitmap.rows);
        out.left = slot->bitmap_left;
        out.top = slot->bitmap_top;
        out.advance = static_cast<int32_t>(slot->advance.x >> 6);
        out.coverage.clear();
        for (int32_t row = 0; row < out.height; ++row) {
            // Rows lie pitch bytes apart, which may be more than the width because of padding.
            // They are copied tightly packed, and copied at all because the next load reuses the
            // slot.
            const unsigned char* source = slot->bitmap.buffer + row * slot->bitmap.pitch;
            out.coverage.insert(out.coverage.end(), source, source + out.width);
        }
        return true;
    }
    int32_t GetKerning(uint32_t left, uint32_t right) override {
        if (!FT_HAS_KERNING(m_face)) return 0;
        FT_Vector kerning;
        if (FT_Get_Kerning(m_face, FT_Get_Char_Index(m_face, left), FT_Get_Char_Index(m_face, right),
                           FT_KERNING_DEFAULT, &kerning))
            return 0;
        // The shift rounds towards minus infinity: -64 gives -1, and -32 also gives -1.
        return static_cast<int32_t>(kerning.x >> 6);
    }

private:
    FT_Library m_library;
    FT_Face m_face;
    std::string m_family;
};

// The file of the best match of the family, empty when fontconfig has none.
std::string MatchFamily(const std::string& family, int32_t& index, std::string& found) {
    static std::mutex mutex;
    // The lock lets one thread at a time through fontconfig's set-up and matching, which work on a
    // configuration shared by the process.
    std::lock_guard<std::mutex> lock(mutex);
    if (!FcInit()) return std::string();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (pattern == nullptr) return std::string();
    // Both substitutions must come before the match: they add the configured aliases and fallbacks
    // and the default values that FcFontMatch expects in a pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        FcChar8* name = nullptr;
        int faceIndex = 0;
        // The strings belong to the match pattern, so they are copied before it is destroyed. The
        // index tells which face to open in a file that holds several.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<char*>(path);
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
            found = reinterpret_cast<char*>(name);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) == FcResultMatch) index = faceIndex;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace

CTypeface* OpenTypeface(const std::string& family, int32_t pixelHeight) {
    int32_t index = 0;
    std::string found;
    const std::string file = MatchFamily(family.empty() ? std::string("sans") : family, index, found);
    // Heights from 1 to 512 pixels are accepted.
    if (file.empty() || pixelHeight <= 0 || pixelHeight > 512) return nullptr;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) return nullptr;
    FT_Face face = nullptr;
    // If opening fails, face stays null; if setting the size fails, it is open and must be
    // released. The size call's width of 0 means "same as the height".
    if (FT_New_Face(library, file.c_str(), index, &face) ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight))) {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
        return nullptr;
    }
    return new CFreeTypeface(library, face, found);
}

}  // namespace platform
