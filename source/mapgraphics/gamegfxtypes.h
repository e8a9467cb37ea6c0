// The game's own classes of ".gfx" keywords: banners, flag cloths, projections, province types,
// portraits and the icon font.
#pragma once

class CGfxTypeFactory;

// Registers the creators of BannerType, flagType, projectionType, provinceType, provinceWaterType and
// portraitType, and the icon font in place of the engine's bitmapfont.
void RegisterGameGfxTypes(CGfxTypeFactory& factory);
