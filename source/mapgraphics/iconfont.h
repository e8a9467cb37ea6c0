// CIconFont: the game's bitmap font, which draws the icons that texts name with escape sequences.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "brennagardlib/gfxtypes/bitmapfont.h"

// Every bitmapfont of the ".gfx" files is one of these. The engine's text layout finds the escapes and
// calls the hooks; this font draws: "@" and three digits the coat of arms of that atlas slot (14 x 14,
// advance 16); "{" and two digits that frame of the gold icon sprite "GFX_icon_font_gold"; "¤" its first
// frame; "£" and a word the sprite "GFX_text_" + word (advance 18). Icons naming nothing draw nothing.
class CIconFont : public CBitmapFont {
public:
    // One icon sprite's texture and frame layout.
    struct SIconRecord {
        int32_t texture = -1;
        int32_t frames = 1;
        float usedU = 1.0f;
        float usedV = 1.0f;
        int32_t frameWidth = 0;
        int32_t height = 0;
    };
    static constexpr int32_t RECORD_COUNT = 4;
    static constexpr const char* ICON_SPRITE = "GFX_icon_font_gold";
    static constexpr const char* TEXT_ICON_PREFIX = "GFX_text_";
    // The longest word of a text icon that is looked up.
    static constexpr size_t MAX_ICON_WORD = 127;

    explicit CIconFont(CGraphics* graphics);
    // Gives the records' texture references back.
    ~CIconFont() override;

    // The atlas cell of the slot the three characters name.
    void DrawIcon(const char* code, float x, float y) override;
    // Frame `number` of icon record `kind`.
    void DrawNumberedIcon(int32_t kind, float x, float y, int32_t number) override;
    // The sprite "GFX_text_" + name.
    void DrawNamedIcon(const std::string& name, float x, float y) override;
    int32_t GetNamedIconWidth() const override { return 18; }
    int32_t GetIconWidth() const override { return 16; }

    // The records, filled from the icon sprite on first use.
    const std::array<SIconRecord, RECORD_COUNT>& GetRecords();

private:
    // Logs an icon that names nothing, once per name (at most 64 names, so that hostile texts cannot
    // grow the list without bound).
    void ReportMissing(const std::string& what);
    // Binds the texture and draws the four corners (position and texture coordinates) as a fan.
    void DrawQuad(platform::CRenderTexture* texture, const float (&corners)[4][5]) const;

    CGraphics* m_iconGraphics;
    std::unique_ptr<std::array<SIconRecord, RECORD_COUNT>> m_records;
    bool m_recordsFilled = false;
    std::set<std::string> m_reported;
};
