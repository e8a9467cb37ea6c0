// The border source of a map, and ClassifyBorder: land flags, then the owners' clan leaders and clans.
#include "source/mapgraphics/borderkind.h"

#include "brennagardlib/core/tarnbitmap.h"
#include "source/characters/character.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/mapgraphics/bordergeometry.h"

namespace {

const CProvince* Find(const CMap& map, int32_t id) {
    // GetProvince answers province 0 for an unknown id: look only within range.
    return id >= 0 && id < map.GetProvinceCount() ? map.GetProvince(id) : nullptr;
}

}  // namespace

SBorderSource MakeBorderSource(const CMap& map) {
    // The lambdas capture this pointer by value, so they stay valid after the function returns but
    // read the live map on each call.
    const CMap* source = &map;
    SBorderSource border;
    border.width = map.GetBitmapWidth();
    border.height = map.GetBitmapHeight();
    border.colourAt = [source](int32_t x, int32_t y) { return source->GetProvinceColourAt(x, y); };
    border.colourRow = [source](int32_t y, int32_t* colours) {
        const int32_t width = source->GetBitmapWidth();
        const CTarnBitmap* bitmap = source->GetProvinceBitmap();
        // Computed before the null check below, so a missing bitmap counts as row size 0. The
        // product is widened to 64 bits so that it cannot overflow.
        const int64_t start = static_cast<int64_t>(y) * (bitmap ? bitmap->GetRowSize() : 0);
        // The fast path needs three bytes per pixel and a whole row inside the buffer; otherwise
        // each pixel is asked for singly.
        if (!bitmap || bitmap->GetBitsPerPixel() != 24 || y < 0 || y >= source->GetBitmapHeight() ||
            start + int64_t(width) * 3 > bitmap->GetPixelBufferSize()) {
            for (int32_t x = 0; x < width; ++x) colours[x] = source->GetProvinceColourAt(x, y);
            return;
        }
        const uint8_t* pixel = bitmap->GetPixels() + start;
        for (int32_t x = 0; x < width; ++x, pixel += 3) {
            // The third byte lands highest: bytes 10, 20, 30 give 30 * 65536 + 20 * 256 + 10 =
            // 1971210. Black and white become -1.
            const int32_t colour = pixel[2] * 65536 + pixel[1] * 256 + pixel[0];
            colours[x] = colour == 0 || colour == 0xFFFFFF ? -1 : colour;
        }
    };
    border.idAt = [source](int32_t x, int32_t y) { return source->GetProvinceIdAt(x, y); };
    border.noneId = map.GetMaxProvinces();
    border.isSea = [source](int32_t id) {
        const CProvinceTemplate* province = source->GetProvinceTemplate(id);
        // An id without a template answers false, so it is not sea here.
        return province && !province->IsLand();
    };
    border.heightAt = [source](float x, float z) { return source->GetInterpolatedHeight(x, z); };
    return border;
}

int32_t ClassifyBorder(const CMap& map, int32_t provinceA, int32_t provinceB) {
    const CProvince* a = Find(map, provinceA);
    const CProvince* b = Find(map, provinceB);
    // One land side is enough to go on, so a coast is classified by its owners too.
    if (!(a && a->IsLand()) && !(b && b->IsLand())) return 0;
    const CCharacter* ownerA = a ? a->GetOwner() : nullptr;
    const CCharacter* ownerB = b ? b->GetOwner() : nullptr;
    // Two missing owners compare equal and give 1; a single missing owner gives 2.
    if (!ownerA || !ownerB) return ownerA == ownerB ? 1 : 2;
    if (ownerA->GetClanLeader() != ownerB->GetClanLeader()) return 2;
    // Reached only when the leaders match, so 3 means one leader but different clans.
    return ownerA->GetClan() == ownerB->GetClan() ? 1 : 3;
}
