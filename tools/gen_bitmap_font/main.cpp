// gen_bitmap_font: rasterises a TrueType face with FreeType into a bitmap font of the engine: a glyph page
// (32-bit ".tga", white with the coverage as alpha) and a glyph file (".fnt") whose header follows the
// token layout the engine's reader consumes, with the glyphs of the Windows-1252 bytes 32 to 255 and the
// kerning pairs among them.
//
//     gen_bitmap_font FACE.ttf PIXELS OUTPUT_STEM
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The Unicode code point of a Windows-1252 byte; 0 for the five bytes the code page leaves undefined.
uint32_t Cp1252ToUnicode(uint32_t byte) {
    // Indexed by byte minus 0x80, so 0x80 gives U+20AC. The zeros stand at 0x81, 0x8D, 0x8F, 0x90
    // and 0x9D, and main leaves out a byte that maps to 0.
    static const uint16_t HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // Outside 0x80 to 0x9F the code page agrees with Unicode, so 0xE9 stays U+00E9, while 0x93
    // reads HIGH[19], U+201C.
    return byte >= 0x80 && byte < 0xA0 ? HIGH[byte - 0x80] : byte;
}

// The id is the Windows-1252 byte, not the code point; x and y are the top left corner on the
// page. The coverage holds width * height bytes, row after row without padding, and the page copy
// relies on that.
struct SGlyph {
    int id = 0, x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0, xAdvance = 0;
    std::vector<uint8_t> coverage;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: gen_bitmap_font FACE.ttf PIXELS OUTPUT_STEM\n");
        return 2;
    }
    const int pixels = std::atoi(argv[2]);
    const std::string stem = argv[3];
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // FreeType calls return 0 on success, so the chain stops at the first failure. A width of 0
    // means the same as the height.
    if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels))) {
        std::fprintf(stderr, "gen_bitmap_font: cannot open %s at %d pixels\n", argv[1], pixels);
        return 1;
    }
    // FreeType gives these metrics in 1/64 pixel, so the shift leaves whole pixels: 1216 >> 6 is
    // 19.
    const int base = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    const int pageWidth = 256;
    std::vector<SGlyph> glyphs;
    // Starting at 1 and stepping by the glyph size plus 1 leaves an empty pixel around each glyph,
    // so neighbours never touch.
    int penX = 1, penY = 1, rowHeight = 0;
    for (uint32_t byte = 32; byte <= 255; ++byte) {
        const uint32_t code = Cp1252ToUnicode(byte);
        // Index 0 is the face's missing glyph. Undefined bytes get it too, so both cases are
        // skipped below and have no line in the glyph file.
        const FT_UInt index = code ? FT_Get_Char_Index(face, code) : 0;
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot slot = face->glyph;
        SGlyph glyph;
        glyph.id = static_cast<int>(byte);
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        glyph.xOffset = slot->bitmap_left;
        // bitmap_top counts upwards from the baseline, whereas yOffset counts down from the
        // ascender line: base 19 and top 14 give 5. A glyph rising above the ascender gets a
        // negative offset.
        glyph.yOffset = base - slot->bitmap_top;
        glyph.xAdvance = static_cast<int>(slot->advance.x >> 6);
        // The extra 1 keeps the last column empty: at penX 240 a width of 15 still fits, and 16
        // starts a new row below the tallest glyph of this one.
        if (penX + glyph.width + 1 > pageWidth) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        glyph.x = penX;
        glyph.y = penY;
        penX += glyph.width + 1;
        rowHeight = std::max(rowHeight, glyph.height);
        // The next load reuses the slot, so the pixels are copied now. Rows are pitch bytes apart,
        // which can exceed the width. A blank glyph such as the space copies nothing but is still
        // kept for its advance.
        for (int row = 0; row < glyph.height; ++row) {
            const unsigned char* source = slot->bitmap.buffer + row * slot->bitmap.pitch;
            glyph.coverage.insert(glyph.coverage.end(), source, source + glyph.width);
        }
        glyphs.push_back(glyph);
    }
    // Doubles up to the first power of two that holds the last row and its border: penY 97 and
    // rowHeight 20 need 118, which gives 128.
    int pageHeight = 1;
    while (pageHeight < penY + rowHeight + 1) pageHeight <<= 1;
    // The page: 32-bit, rows from the top (descriptor bit 5), white with the coverage as alpha.
    std::vector<uint8_t> page(static_cast<size_t>(pageWidth * pageHeight * 4), 0);
    // Empty pixels are white as well, with alpha 0, so filtering at a glyph's edge does not blend
    // in black.
    for (size_t i = 0; i < page.size(); i += 4) page[i] = page[i + 1] = page[i + 2] = 255;
    for (const SGlyph& glyph : glyphs) {
        for (int row = 0; row < glyph.height; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                // Four bytes a pixel, alpha last: the first pixel of a glyph at 1, 1 is byte (256
                // + 1) * 4 + 3 = 1031.
                const size_t at =
                    static_cast<size_t>(((glyph.y + row) * pageWidth + glyph.x + column) * 4 + 3);
                page[at] = glyph.coverage[static_cast<size_t>(row * glyph.width + column)];
            }
        }
    }
    std::ofstream tga(stem + ".tga", std::ios::binary);
    // Type 2 is uncompressed true colour. Sizes are stored low byte first, so width 256 becomes 0,
    // 1. In 0x28, 0x20 puts the first row at the top and 8 is the number of alpha bits.
    const uint8_t header[18] = {0,
                                0,
                                2,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                static_cast<uint8_t>(pageWidth & 0xFF),
                                static_cast<uint8_t>(pageWidth >> 8),
                                static_cast<uint8_t>(pageHeight & 0xFF),
                                static_cast<uint8_t>(pageHeight >> 8),
                                32,
                                0x28};
    tga.write(reinterpret_cast<const char*>(header), sizeof(header));
    tga.write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
    // The glyph file. Header: the line keyword, nine statements, six tokens, one statement, three
    // tokens, the line height and the base, three statements; then the glyph and kerning lines.
    std::ofstream fnt(stem + ".fnt", std::ios::binary);
    fnt << "info face=\"" << face->family_name << "\" size=" << pixels
        << " bold=0 italic=0 charset=\"cp1252\" unicode=0 stretchH=100 smooth=1 aa=1\n"
        << "padding = 0 0 0 0 spacing=1 1 lines common\n"
        << "lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageWidth
        << " scaleH=" << pageHeight << " pages=1\n";
    for (const SGlyph& glyph : glyphs) {
        fnt << "char id=" << glyph.id << " x=" << glyph.x << " y=" << glyph.y << " width=" << glyph.width
            << " height=" << glyph.height << " xoffset=" << glyph.xOffset << " yoffset=" << glyph.yOffset
            << " xadvance=" << glyph.xAdvance << " page=0\n";
    }
    if (FT_HAS_KERNING(face)) {
        for (const SGlyph& first : glyphs) {
            int pairs = 0;
            for (const SGlyph& second : glyphs) {
                FT_Vector kerning;
                // Glyphs keep only their byte, so both indices are looked up again. A failed
                // lookup just skips the pair.
                if (pairs >= 256 ||
                    FT_Get_Kerning(face,
                                   FT_Get_Char_Index(face, Cp1252ToUnicode(static_cast<uint32_t>(first.id))),
                                   FT_Get_Char_Index(face, Cp1252ToUnicode(static_cast<uint32_t>(second.id))),
                                   FT_KERNING_DEFAULT, &kerning))
                    continue;
                // The default mode returns distances already rounded to whole pixels, in 1/64
                // units, so the shift is exact: -128 becomes -2. Pairs that round to 0 are not
                // written.
                const long amount = kerning.x >> 6;
                if (amount == 0) continue;
                fnt << "kerning first=" << first.id << " second=" << second.id << " amount=" << amount
                    << "\n";
                ++pairs;
            }
        }
    }
    // The face belongs to the library, so it is released first, and only after the family name and
    // kerning have been read from it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    std::printf("gen_bitmap_font: %zu glyphs, page %dx%d, line height %d -> %s\n", glyphs.size(), pageWidth,
                pageHeight, lineHeight, stem.c_str());
    return 0;
}
