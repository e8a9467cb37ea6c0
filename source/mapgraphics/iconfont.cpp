// CIconFont: the icons of the game's texts.
#include "source/mapgraphics/iconfont.h"

#include <algorithm>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/spritetype.h"
#include "brennagardlib/gfxtypes/texturedquad.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/graphics/vector2.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/mapgraphics/flagtexturemap.h"
#include "source/mapgraphics/gamegraphics.h"

using namespace platform;

namespace {

// Draws the small pictures that sit between the letters of a text, each as one textured rectangle.
// The drawing hooks find their texture in different places, a cell of the flag atlas, a frame of
// the shared icon sprite or a sprite looked up by word, and each hands four corners to DrawQuad.
// The icon sprite is looked up once, when GetRecords first runs, and the destructor gives its
// textures back. A malformed code or unknown word goes to ReportMissing.
const char* const SOURCE = "iconfont";

}  // namespace

// The graphics object is not owned, and the destructor still calls it once records exist, so it
// must outlive the font.
CIconFont::CIconFont(CGraphics* graphics) : CBitmapFont(graphics), m_iconGraphics(graphics) {}

CIconFont::~CIconFont() {
    if (m_records == nullptr || m_iconGraphics == nullptr) return;
    // One release for each LoadTexture call of GetRecords; records that were never filled keep -1
    // and are skipped.
    for (const SIconRecord& record : *m_records)
        if (record.texture != -1) m_iconGraphics->GetTextureHandler().ReleaseTexture(record.texture);
}

const std::array<CIconFont::SIconRecord, CIconFont::RECORD_COUNT>& CIconFont::GetRecords() {
    if (m_records == nullptr) m_records = std::make_unique<std::array<SIconRecord, RECORD_COUNT>>();
    if (m_recordsFilled || m_iconGraphics == nullptr) return *m_records;
    // Set before the lookup, so a missing sprite is logged once and not again with each icon; the
    // records then keep texture -1.
    m_recordsFilled = true;
    auto* sprite = dynamic_cast<CSpriteType*>(m_iconGraphics->FindSpriteType(ICON_SPRITE));
    if (sprite == nullptr) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No sprite type " << ICON_SPRITE << " for the text icons" << std::endl;
        return *m_records;
    }
    CTextureHandler& textures = m_iconGraphics->GetTextureHandler();
    for (SIconRecord& record : *m_records) {
        // Loaded anew for each record although the file is the same, so that the destructor's
        // release per record balances.
        record.texture = textures.LoadTexture(sprite->GetTextureFile(), true, false);
        const STextureSize size = textures.GetTextureSize(record.texture);
        // At least 1, because the count is a divisor here and in DrawNumberedIcon.
        record.frames = std::max<int32_t>(1, static_cast<int32_t>(sprite->GetFrameCount()));
        UsedTexturePart(size, record.usedU, record.usedV);
        record.frameWidth = size.width / record.frames;
        record.height = size.height;
    }
    return *m_records;
}

void CIconFont::ReportMissing(const std::string& what) {
    if (m_reported.size() >= 64 || !m_reported.insert(what).second) return;
    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Text icon names nothing: " << what << std::endl;
}

void CIconFont::DrawQuad(CRenderTexture* texture, const float (&corners)[4][5]) const {
    CRenderDevice* device = m_iconGraphics != nullptr ? m_iconGraphics->GetDevice() : nullptr;
    if (device == nullptr) return;
    device->SetTexture(0, texture);
    device->SetFVF(FVF_XYZ | FVF_TEX1);
    // A vertex is five floats, x, y, z, u and v, hence the stride of 20 bytes. The fan joins
    // corners 0, 1, 2 and 0, 2, 3, so callers must list them in order around the rectangle.
    device->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, corners, 20);
}

void CIconFont::DrawIcon(const char* code, float x, float y) {
    // Three decimal digits name the slot; anything else names no coat of arms.
    int32_t slot = 0;
    // A code shorter than three characters stops at its terminating zero, which is no digit, so
    // nothing is read past it. "042" gives 0, 4, then 42.
    for (int32_t i = 0; i < 3; ++i) {
        if (code[i] < '0' || code[i] > '9') {
            ReportMissing(std::string("@") + code);
            return;
        }
        slot = slot * 10 + (code[i] - '0');
    }
    CGameGraphics* game = dynamic_cast<CGameGraphics*>(m_iconGraphics);
    if (game == nullptr) return;
    const CFlagTextureMap& atlas = game->GetFlagTextureMap();
    if (!atlas.HasTexture() || slot >= atlas.GetSlotCount()) return;
    const CVector2 cell = atlas.GetCellPosition(slot);
    // The sizes are fractions of the texture: with cu 0.125, cell 2 starts at 0.25 and the drawn
    // part runs from 0.2625 to 0.3625.
    const float cu = atlas.GetCellUSize();
    const float cv = atlas.GetCellVSize();
    // The cell without a tenth of its size on every side.
    const float ua = cu * (cell.x + 0.1f), ub = cu * (cell.x + 0.9f);
    const float va = cv * (cell.y + 0.1f), vb = cv * (cell.y + 0.9f);
    const float top = y - 3.0f;
    const float corners[4][5] = {{x - 0.5f, top + 2.5f, 0.0f, ua, va},
                                 {x - 0.5f, top - 11.5f, 0.0f, ua, vb},
                                 {x + 13.5f, top - 11.5f, 0.0f, ub, vb},
                                 {x + 13.5f, top + 2.5f, 0.0f, ub, va}};
    DrawQuad(atlas.GetTexture(slot), corners);
}

void CIconFont::DrawNumberedIcon(int32_t kind, float x, float y, int32_t number) {
    if (kind < 0 || kind >= RECORD_COUNT || number < 0) return;
    const SIconRecord& record = GetRecords()[static_cast<size_t>(kind)];
    // Also covers missing graphics, since GetRecords then returns untouched records; the call
    // through m_iconGraphics below relies on it.
    if (record.texture == -1) return;
    const float frames = static_cast<float>(record.frames);
    // With usedU 0.5 and 4 frames, number 1 covers 0.125 to 0.25.
    const float ua = record.usedU / frames * static_cast<float>(number);
    const float ub = std::min(record.usedU / frames * static_cast<float>(number + 1), record.usedU);
    const float right = x + static_cast<float>(record.frameWidth) - 0.5f;
    const float bottom = y - static_cast<float>(record.height) - 0.5f;
    const float corners[4][5] = {{x - 0.5f, y - 0.5f, 0.0f, ua, 0.0f},
                                 {x - 0.5f, bottom, 0.0f, ua, record.usedV},
                                 {right, bottom, 0.0f, ub, record.usedV},
                                 {right, y - 0.5f, 0.0f, ub, 0.0f}};
    DrawQuad(m_iconGraphics->GetTextureHandler().GetTexture(record.texture), corners);
}

void CIconFont::DrawNamedIcon(const std::string& name, float x, float y) {
    if (m_iconGraphics == nullptr) return;
    const std::string word = name.substr(0, std::min(name.size(), MAX_ICON_WORD));
    auto* sprite = dynamic_cast<CSpriteType*>(m_iconGraphics->FindSpriteType(TEXT_ICON_PREFIX + word));
    if (sprite == nullptr) {
        ReportMissing(TEXT_ICON_PREFIX + word);
        return;
    }
    CTextureHandler& textures = m_iconGraphics->GetTextureHandler();
    // The sprite's own texture when it holds one, else the cached texture of its file.
    int32_t slot = sprite->GetTextureSlot();
    if (slot < 0) slot = textures.GetSlot(sprite->GetTextureFile());
    if (slot < 0) return;
    const STextureSize size = textures.GetTextureSize(slot);
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    // The whole texture at its pixel size: a 16 x 16 one at x 100, y 50 spans 97.5 to 113.5 across
    // and 54.5 down to 38.5.
    const float corners[4][5] = {{x - 2.5f, y + 4.5f, 0.0f, 0.0f, 0.0f},
                                 {x - 2.5f, y - h + 4.5f, 0.0f, 0.0f, 1.0f},
                                 {x + w - 2.5f, y - h + 4.5f, 0.0f, 1.0f, 1.0f},
                                 {x + w - 2.5f, y + 4.5f, 0.0f, 1.0f, 0.0f}};
    CRenderDevice* device = m_iconGraphics->GetDevice();
    if (device == nullptr) return;
    // Text icons are drawn at their own size, smoothed.
    const uint32_t previous = device->GetSamplerState(0, SAMP_MINFILTER);
    device->SetSamplerState(0, SAMP_MINFILTER, TEXF_LINEAR);
    DrawQuad(textures.GetTexture(slot), corners);
    // The sampler state outlives this call, so the old filter is put back for whatever is drawn
    // next.
    device->SetSamplerState(0, SAMP_MINFILTER, previous);
}
