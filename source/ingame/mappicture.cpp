// The picture files: the flat political map picture and the back buffer's screenshot.
#include "source/ingame/mappicture.h"

#include <algorithm>
#include <new>
#include <ostream>
#include <string>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/color.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "source/characters/character.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/titles/landedtitle.h"

namespace {

// Turns a map into a 24-bit picture and writes pictures to disc. CMapOwnerColours works out one
// colour per province template id through MapPictureColour when it is constructed; BuildMapPicture
// then pulls rows of colours through the CMapPictureSource interface and copies or averages them
// into a CBitmap. Those colours are a snapshot, so a later change of owner does not show, while
// size and pixel lookups still go to the map, which must outlive the object. SaveBackBufferFile
// takes its image from the graphics device instead and shares WriteBitmapFile for the saving.
const char* const SOURCE = "mappicture";

constexpr uint32_t BLACK = 0x000000;
constexpr uint32_t WHITE = 0xFFFFFF;

// A colour's channels packed to bytes, each 255 x component truncated.
uint32_t Pack(float red, float green, float blue) {
    const auto byte = [](float value) {
        // The clamp comes before the cast so that a component outside 0..1 cannot spill into the
        // neighbouring channel. The cast drops the fraction: 0.66 gives 168.3 and so 168, which
        // makes the grey below 0xA8A8A8.
        return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f) & 0xFF;
    };
    return byte(red) << 16 | byte(green) << 8 | byte(blue);
}

uint32_t Pack(const CColor& colour) { return Pack(colour.GetRed(), colour.GetGreen(), colour.GetBlue()); }

}  // namespace

CMapPictureSource::~CMapPictureSource() = default;

uint32_t MapPictureColour(int32_t provinceId, bool land, const CLandedTitle* ownerRealm,
                          const CLandedTitle* playerRealm, bool onlyPlayerRealm) {
    if (provinceId <= 0) return BLACK;
    if (!land) return WHITE;
    if (onlyPlayerRealm) {
        // Realms are compared by pointer. The null test comes first so that unowned land does not
        // match a missing player realm; without a player realm all land turns grey.
        return ownerRealm && ownerRealm == playerRealm ? Pack(playerRealm->GetColor())
                                                       : Pack(0.66f, 0.66f, 0.66f);
    }
    // A province without an owner has no realm: drawn as the default colour.
    return ownerRealm ? Pack(ownerRealm->GetColor()) : Pack(CColor());
}

CMapOwnerColours::CMapOwnerColours(const CMap& map, const CCharacter* player, bool onlyPlayerRealm)
    : m_map(map) {
    const CLandedTitle* playerRealm = player ? player->GetClan() : nullptr;
    // The highest id sizes the table, because ids index it directly. Starting at 0 leaves one
    // black entry even when there are no templates, and ids that no template uses stay black.
    int32_t top = 0;
    for (const CProvinceTemplate* type : map.GetTemplates()) {
        if (type) top = std::max(top, type->GetId());
    }
    // Worked out once per province for the picture, not once per pixel.
    m_colours.assign(static_cast<size_t>(top) + 1, BLACK);
    for (const CProvinceTemplate* type : map.GetTemplates()) {
        if (!type || type->GetId() <= 0) continue;
        // Sea skips the province lookup since its colour needs no owner. Land whose province or
        // owner is missing passes a null realm on, which MapPictureColour accepts.
        const CProvince* province = type->IsLand() ? map.GetProvince(type->GetId()) : nullptr;
        const CCharacter* owner = province ? province->GetOwner() : nullptr;
        m_colours[static_cast<size_t>(type->GetId())] = MapPictureColour(
            type->GetId(), type->IsLand(), owner ? owner->GetClan() : nullptr, playerRealm, onlyPlayerRealm);
    }
}

int32_t CMapOwnerColours::GetWidth() const { return m_map.GetBitmapWidth(); }
int32_t CMapOwnerColours::GetHeight() const { return m_map.GetBitmapHeight(); }

// The caller provides room for GetWidth() entries. Each pixel costs one template lookup and one
// table read, with no owner lookups here.
void CMapOwnerColours::GetRowColours(int32_t y, uint32_t* colours) const {
    const int32_t width = GetWidth();
    for (int32_t x = 0; x < width; ++x) {
        const CProvinceTemplate* type = m_map.GetProvinceTemplateAt(CPoint(x, y));
        const int32_t id = type ? type->GetId() : 0;
        // Id 0 stands for a pixel without a template. The size test keeps an id above the highest
        // one seen at construction from reading past the table.
        colours[x] =
            id > 0 && static_cast<size_t>(id) < m_colours.size() ? m_colours[static_cast<size_t>(id)] : BLACK;
    }
}

std::unique_ptr<CBitmap> BuildMapPicture(const CMapPictureSource& source, const SMapPictureLimits& limits) {
    const int32_t mapWidth = source.GetWidth();
    const int32_t mapHeight = source.GetHeight();
    if (mapWidth <= 0 || mapHeight <= 0) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "No map to make a picture of." << std::endl;
        return nullptr;
    }
    int32_t width = mapWidth;
    int32_t height = mapHeight;
    // Each axis is limited on its own, so the proportions can change: a 4000 x 2000 map with
    // maxWidth 1000 and maxHeight 0 becomes 1000 x 2000. A limit larger than the map never
    // enlarges it.
    if (limits.scaled) {
        if (limits.maxWidth > 0 && mapWidth >= limits.maxWidth) width = limits.maxWidth;
        if (limits.maxHeight > 0 && mapHeight >= limits.maxHeight) height = limits.maxHeight;
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::unique_ptr<CBitmap> image;
    std::vector<uint32_t> row(static_cast<size_t>(mapWidth));
    try {
        image = std::make_unique<CBitmap>(width, height, 24);
        // A bitmap without pixel memory is treated like a failed allocation, so both end in the
        // same handler below.
        if (!image->GetPixels()) throw std::bad_alloc();
        uint8_t* const pixels = image->GetPixels();
        // Rows are stepped by the bitmap's own row size rather than width x 3, because a row may
        // carry padding bytes.
        const int32_t stride = image->GetRowSize();
        if (width == mapWidth && height == mapHeight) {
            // One map pixel per picture pixel: its average is itself, so no sums are needed.
            for (int32_t y = 0; y < mapHeight; ++y) {
                source.GetRowColours(y, row.data());
                // The picture is flipped vertically: with a height of 3, map row 0 goes to memory
                // row 2 and map row 2 to memory row 0.
                uint8_t* out = pixels + static_cast<size_t>(mapHeight - 1 - y) * stride;
                for (int32_t x = 0; x < mapWidth; ++x, out += 3) {
                    // The low byte of 0x00RRGGBB is blue, so the bytes are stored as blue, green,
                    // red, the order of 24-bit BMP pixels.
                    out[0] = static_cast<uint8_t>(row[x]);
                    out[1] = static_cast<uint8_t>(row[x] >> 8);
                    out[2] = static_cast<uint8_t>(row[x] >> 16);
                }
            }
        } else {
            // Sums of blue, green, red and the count per picture pixel, column by column.
            std::vector<uint32_t> sums(static_cast<size_t>(width) * height * 4, 0);
            const double xScale = static_cast<double>(width) / mapWidth;
            const double yScale = static_cast<double>(height) / mapHeight;
            std::vector<int32_t> columns(static_cast<size_t>(mapWidth));
            // The target column of each map column is worked out once and reused for every row.
            // Truncation keeps it below width: 5 map columns onto 2 give 0, 0, 0, 1, 1.
            for (int32_t x = 0; x < mapWidth; ++x) columns[x] = static_cast<int32_t>(xScale * x);
            for (int32_t y = 0; y < mapHeight; ++y) {
                source.GetRowColours(y, row.data());
                // The row is flipped before it is scaled, to match the unscaled branch: with 4 map
                // rows onto 2, y = 0 gives 1.5 and so row 1, and y = 3 gives row 0.
                const int32_t target = static_cast<int32_t>(yScale * (mapHeight - 1 - y));
                for (int32_t x = 0; x < mapWidth; ++x) {
                    // Four counters per cell, with the cells of one column next to each other; the
                    // reading loop below must use the same index formula. A 32-bit sum has room
                    // for 16,843,009 pixels of value 255.
                    uint32_t* cell = &sums[(static_cast<size_t>(columns[x]) * height + target) * 4];
                    cell[0] += row[x] & 0xFF;
                    cell[1] += (row[x] >> 8) & 0xFF;
                    cell[2] += (row[x] >> 16) & 0xFF;
                    ++cell[3];
                }
            }
            for (int32_t r = 0; r < height; ++r) {
                uint8_t* out = pixels + static_cast<size_t>(r) * stride;
                for (int32_t c = 0; c < width; ++c, out += 3) {
                    const uint32_t* cell = &sums[(static_cast<size_t>(c) * height + r) * 4];
                    for (int channel = 0; channel < 3; ++channel) {
                        // The division truncates, so a 255 and a 0 average to 127. A cell that no
                        // map pixel fell on is written as 0, which also avoids dividing by zero.
                        out[channel] =
                            cell[3] > 0 ? static_cast<uint8_t>(std::min(cell[channel] / cell[3], 255u)) : 0;
                    }
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // The try block also covers the sums and the column table, so running out of memory for
        // those is refused in the same way, and the unique_ptr frees an image already made.
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "The map picture of " << width << " x " << height
                                            << " pixels is too large to make; refused." << std::endl;
        return nullptr;
    }
    // Memory rows run from the top; BMP files store the bottom row first.
    image->SetBottomUp(true);
    return image;
}

// A CException from opening or saving becomes false plus its description in error; other exception
// types pass through to the caller. On success error is left as it was.
bool WriteBitmapFile(CBitmap& image, const std::string& path, std::string& error) {
    try {
        CDiscFile file(path, 0, true, "");
        image.Save(file);
        return true;
    } catch (const CException& exception) {
        error = exception.GetDescription();
        return false;
    }
}

bool SaveBackBufferFile(const CGraphics& graphics, const std::string& path, std::string& error) {
    // The captured bitmap is owned here and freed on every way out, including a failed write.
    std::unique_ptr<CBitmap> image(graphics.CaptureBackBuffer());
    if (!image) {
        error = "the back buffer could not be read";
        return false;
    }
    return WriteBitmapFile(*image, path, error);
}
