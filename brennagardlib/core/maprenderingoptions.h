// CMapRenderingOptions: the map drawing switches of the settings file and the render flags.
#pragma once

#include <cstdint>

#include "brennagardlib/script/persistent.h"

// The "mapRenderingOptions" block of the game settings: eleven drawing switches and the legacy mode,
// stored in the file, and the render flags, the mask of available flags, the map mode value and the
// map-objects switch, which live only in memory. The renderers test GetEffectiveFlags.
class CMapRenderingOptions : public CPersistent {
public:
    // The switches of the block, in the order they are written.
    enum EOption {
        DRAW_TERRAIN,
        DRAW_WATER,
        DRAW_BORDERS,
        DRAW_TREES,
        DRAW_RIVERS,
        DRAW_POSTFX,
        DRAW_SKY,
        DRAW_BLOOM,
        DRAW_TOOLTIPS,
        DRAW_HIRES_TERRAIN,
        DRAW_CITYSPRAWL,
        LEGACY_MODE,
        OPTION_COUNT
    };
    // Bits of the render flags.
    enum ERenderFlag : uint32_t {
        RENDER_TREES = 0x001,
        RENDER_BORDERS = 0x002,
        RENDER_UNNAMED = 0x004,
        RENDER_TEXT = 0x008,
        RENDER_OVERLAY = 0x010,
        RENDER_OBJECTS = 0x020,
        RENDER_MAP_OBJECTS = 0x040,
        RENDER_RIVERS = 0x080,
        RENDER_WATER = 0x100,
        RENDER_WATER_BORDERS = 0x200,
        RENDER_EFFECTS = 0x400,
        RENDER_HUD = 0x800,
    };

    // Flags and mask 0xFFFF, mode 0, map objects on; every switch on but the high-resolution terrain
    // and the legacy mode.
    CMapRenderingOptions();
    ~CMapRenderingOptions() override;
    CMapRenderingOptions(const CMapRenderingOptions&) = default;
    CMapRenderingOptions& operator=(const CMapRenderingOptions&) = default;

    // Every switch as yes or no, in the order of EOption.
    void WriteFields(CWriter& writer) const override;
    // The switches; any other key is recorded as "Unexpected".
    void ReadField(CParser& parser, int keyId) override;
    // Sets the map-objects bit of the render flags from the map-objects switch.
    void PostRead() override;

    // The switch (false for an index outside EOption).
    bool IsOptionOn(int option) const;
    // Sets the switch (an index outside EOption is ignored).
    void SetOption(int option, bool on);
    // Inverts the switch (the developer console's toggles).
    void ToggleOption(int option) { SetOption(option, !IsOptionOn(option)); }

    // The render flags.
    uint32_t GetRenderFlags() const { return m_renderFlags; }
    void SetRenderFlags(uint32_t flags) { m_renderFlags = flags; }
    // Render flags = render flags XOR bits.
    void ToggleFlags(uint32_t bits) { m_renderFlags ^= bits; }
    // Render flags AND render mask.
    uint32_t GetEffectiveFlags() const { return m_renderFlags & m_renderMask; }
    // The mask of available flags (0xFFBA while any map mode but the first is selected).
    uint32_t GetMask() const { return m_renderMask; }
    void SetMask(uint32_t bits) { m_renderMask = bits; }
    // The map mode value (0 for the first map mode, 2 for the others).
    int32_t GetMode() const { return m_mapMode; }
    void SetMode(int32_t value) { m_mapMode = value; }
    // The map-objects switch, applied to the render flags by PostRead.
    bool GetMapObjects() const { return m_mapObjects; }
    void SetMapObjects(bool on) { m_mapObjects = on; }

    // The keyword id of the switch (0 for an index outside EOption).
    static int OptionKeyword(int option);

private:
    uint32_t m_renderFlags = 0xFFFF;
    uint32_t m_renderMask = 0xFFFF;
    int32_t m_mapMode = 0;
    bool m_mapObjects = true;
    bool m_options[OPTION_COUNT];
};
