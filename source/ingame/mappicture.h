// The picture files of the in-game screen: the flat political map picture (one colour per province-bitmap
// pixel, averaged down to a size limit when the autosave picture's limits are on) and the screenshot of
// the back buffer, both as 24-bit BMP files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBitmap;
class CCharacter;
class CGraphics;
class CMap;

class CLandedTitle;

// The colour 0x00RRGGBB of a map pixel: black without a province (id 0 or less), white for sea, for land
// the realm colour of the province owner's realm; with onlyPlayerRealm the player's realm's colour where
// the owner's realm is the player's and grey (0.66) elsewhere.
uint32_t MapPictureColour(int32_t provinceId, bool land, const CLandedTitle* ownerRealm,
                          const CLandedTitle* playerRealm, bool onlyPlayerRealm);

// Where the picture's colours come from: the map's size and one row of pixel colours at a time.
class CMapPictureSource {
public:
    virtual ~CMapPictureSource();
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // The colours 0x00RRGGBB of the map row y (GetWidth entries).
    virtual void GetRowColours(int32_t y, uint32_t* colours) const = 0;
};

// The map's colours: black where no province lies, white for sea, the realm colour of a land province's
// owner; with onlyPlayerRealm the player's realm alone is coloured and other land is grey.
class CMapOwnerColours : public CMapPictureSource {
public:
    CMapOwnerColours(const CMap& map, const CCharacter* player, bool onlyPlayerRealm);
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void GetRowColours(int32_t y, uint32_t* colours) const override;

private:
    const CMap& m_map;
    // The colour of each province template id, worked out once for the picture.
    std::vector<uint32_t> m_colours;
};

// The size limits of the picture: applied only when `scaled` (the map-on-autosave switch) is on; a limit
// of 0 is no limit.
struct SMapPictureLimits {
    bool scaled = false;
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
};

// The picture: width w and height h are the map's, or a limit the map reaches when scaled; each picture
// pixel averages the map pixels that fall on it. The image's top row shows the map's last row. Null
// (logged) when the map is empty or the picture cannot be allocated.
std::unique_ptr<CBitmap> BuildMapPicture(const CMapPictureSource& source, const SMapPictureLimits& limits);

// Writes the image as a BMP file at the path (folders made as needed); false (logged) on failure.
bool WriteBitmapFile(CBitmap& image, const std::string& path, std::string& error);

// Reads the graphics device's back buffer (a cleared picture on the null back end) and writes it as a
// 24-bit BMP at the path; false with the reason in `error` when it cannot be read or written.
bool SaveBackBufferFile(const CGraphics& graphics, const std::string& path, std::string& error);
