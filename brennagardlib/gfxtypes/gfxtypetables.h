// CGfxTypeTables: the five name tables of the graphical types and their load phases.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/namedregistry.h"
#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/gfxtypes/gfxtype.h"

class CGraphics;
class CParseHandler;
class CParser;

// The tables the ".gfx" files fill, one per top-level block: fonts, bitmap fonts, sprite types, light
// types and object types. Each owns its types and finds them by exact name (511 buckets); of two types
// of the same name the one read last is found, both are kept and both take part in the phases. The
// phase operations walk the sprite types and then the object types, in the order read.
class CGfxTypeTables {
public:
    typedef CNamedRegistry<CGfxType> TypeTable;
    typedef CNamedRegistry<CFontTypeBase> FontTable;

    CGfxTypeTables();
    ~CGfxTypeTables();
    CGfxTypeTables(const CGfxTypeTables&) = delete;
    CGfxTypeTables& operator=(const CGfxTypeTables&) = delete;

    // Reads the block (its "{" consumed) of a top-level key into its table: one type per keyword that
    // the factory makes, stored under its name (the empty name when its block has none), up to and
    // including the block's "}". A keyword the factory does not make is reported and skipped there; a
    // font type in a table of graphical types (or the reverse) is reported and dropped.
    static void ReadTypedObjects(CParser& parser, TypeTable& table, CParseHandler& factory);
    static void ReadTypedFonts(CParser& parser, FontTable& table, CParseHandler& factory);

    // The lookups by exact name; null when the name is not in the table.
    CGfxType* FindSpriteType(const std::string& name) const { return m_spriteTypes.Find(name); }
    CGfxType* FindObjectType(const std::string& name) const { return m_objectTypes.Find(name); }
    CGfxType* FindLightType(const std::string& name) const { return m_lightTypes.Find(name); }
    // The fonts, then the bitmap fonts.
    CFontTypeBase* GetFont(const std::string& name) const;

    // Start-up: every object type of phase 0 is loaded (and registered when it loaded), then every
    // sprite type of phase 0.
    void LoadAllTypes(CGraphics& graphics);
    // The sprite types and then the object types of the phase are loaded (object types registered when
    // they loaded).
    void LoadTypesOfPhase(CGraphics& graphics, int32_t phase);
    // The sprite types and then the object types of the phase are released.
    void UnloadTypesOfPhase(CGraphics& graphics, int32_t phase);
    // The device is about to be reset / has been reset: the sprite types, then the object types.
    void OnLostDevice();
    void OnResetDevice();
    // The same for the fonts table, in the order read (the graphics object tells them first).
    void OnLostFonts();
    void OnResetFonts();

    TypeTable& GetSpriteTypes() { return m_spriteTypes; }
    TypeTable& GetObjectTypes() { return m_objectTypes; }
    TypeTable& GetLightTypes() { return m_lightTypes; }
    FontTable& GetFonts() { return m_fonts; }
    FontTable& GetBitmapFonts() { return m_bitmapFonts; }
    const TypeTable& GetSpriteTypes() const { return m_spriteTypes; }
    const TypeTable& GetObjectTypes() const { return m_objectTypes; }
    const TypeTable& GetLightTypes() const { return m_lightTypes; }
    const FontTable& GetFonts() const { return m_fonts; }
    const FontTable& GetBitmapFonts() const { return m_bitmapFonts; }

private:
    FontTable m_fonts;
    FontTable m_bitmapFonts;
    TypeTable m_spriteTypes;
    TypeTable m_lightTypes;
    TypeTable m_objectTypes;
};
