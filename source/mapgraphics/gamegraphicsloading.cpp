// CGameGraphics: the loading screen, drawn while the application loads data and switches states.
#include <algorithm>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/gfxtypes/modelfolderscanner.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/renderresource.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/loadingscreens.h"

using namespace platform;

namespace {

// Keeps the loading pictures as a list of names with one texture slot each, and draws the current
// one as a complete frame with the GUI and a line of text over it. Loading fills both lists;
// releasing empties slots but keeps their number, so drawing looks for a filled slot each time
// instead of trusting the current index. A text-only call neither begins nor presents a frame, so
// it needs one already under way.
const char* const FOLDER = "gfx/loadingscreens";

// One corner of the picture's quad: position and texture coordinates.
struct SQuadVertex {
    float x, y, z, u, v;
};

}  // namespace

SLoadingScreens::~SLoadingScreens() { Release(0); }

// Slots are nulled but not removed: indices stay valid, and a second release of the same slot does
// nothing.
void SLoadingScreens::Release(size_t first) {
    for (size_t i = first; i < m_textures.size(); ++i) {
        if (m_textures[i] != nullptr) m_textures[i]->Release();
        m_textures[i] = nullptr;
    }
}

int32_t SLoadingScreens::FindPicture() const {
    if (m_textures.empty()) return -1;
    // Brings any stored index into range: a negative one starts at 0, and 5 with three slots
    // starts at 2.
    size_t index = static_cast<size_t>(std::max(m_current, 0)) % m_textures.size();
    // Walks round the slots once. With three slots, a start at 1 and only slot 0 filled, it tries
    // 1, 2, then 0.
    for (size_t steps = 0; steps < m_names.size(); ++steps) {
        if (m_textures[index] != nullptr) return static_cast<int32_t>(index);
        index = (index + 1) % m_textures.size();
    }
    return m_textures[index] != nullptr ? static_cast<int32_t>(index) : -1;
}

// The visible height in units of a view 1024 wide. 1920x1080 gives 576; 1280x1024 gives 819, cut
// to the picture's 768. Multiplying first keeps the integer division from losing the ratio, and a
// zero width never divides.
int32_t SLoadingScreens::ViewHeight(int32_t width, int32_t height) {
    return width > 0 ? std::min(height * 1024 / width, 768) : 768;
}

void CGameGraphics::LoadLoadingScreens() {
    SLoadingScreens& screens = *m_loadingScreens;
    // Must come before the slots are reassigned below, or the old textures' pointers would be lost
    // unreleased.
    screens.Release(0);
    // Relative to the working directory: a mod brings no loading pictures of its own.
    screens.m_names = CModelFolderScanner::ListFiles(FOLDER, ".dds");
    if (CGameSettings::GetInstance()->GetMapRenderingOptions().IsOptionOn(
            CMapRenderingOptions::LEGACY_MODE) &&
        screens.m_names.size() > 1)
        screens.m_names.erase(screens.m_names.begin(), screens.m_names.end() - 1);
    // One slot per name, which FindPicture relies on when it counts its steps by the names.
    screens.m_textures.assign(screens.m_names.size(), nullptr);
    for (size_t i = 0; i < screens.m_names.size(); ++i)
        screens.m_textures[i] =
            GetTextureHandler().CreateUncachedTexture(std::string(FOLDER) + "/" + screens.m_names[i]);
}

void CGameGraphics::ReleaseLoadingScreens(bool keepFirst) {
    SLoadingScreens& screens = *m_loadingScreens;
    if (screens.m_names.empty() || screens.m_textures.empty()) return;
    screens.Release(keepFirst ? 1 : 0);
}

void CGameGraphics::DrawLoadingScreen(const std::string& text, bool drawPicture, bool advance) {
    SLoadingScreens& screens = *m_loadingScreens;
    // Looked up again on each call until the font is found, then kept.
    if (screens.m_font == nullptr) screens.m_font = GetFont("Loading_Font");
    CRenderDevice* device = GetDevice();
    if (device == nullptr) return;
    int32_t width = 0, height = 0;
    GetResolution(width, height);
    if (!drawPicture) {
        DrawLoadingText(text, width, height);
        return;
    }
    // Stops at the last picture: with three, index 2 stays 2. The empty check keeps the index from
    // becoming -1.
    if (advance && !screens.m_textures.empty())
        screens.m_current =
            std::min(screens.m_current + 1, static_cast<int32_t>(screens.m_textures.size()) - 1);

    CMatrix44 identity;
    device->SetTransform(TS_WORLD, identity.Data());
    device->SetTransform(TS_VIEW, identity.Data());
    const int32_t viewHeight = SLoadingScreens::ViewHeight(width, height);
    CMatrix44 projection;
    MatrixOrthoOffCenterLH(projection, -512.0f, 512.0f, -static_cast<float>(viewHeight) / 2.0f,
                           static_cast<float>(viewHeight) / 2.0f, 0.0f, 1.0f);
    device->SetTransform(TS_PROJECTION, projection.Data());

    BeginScene(true);
    // The quad keeps its full height of 768 whatever the view shows, so at 1920x1080 the
    // projection cuts 96 units off the top and the bottom. v is 0 at the upper edge.
    const SQuadVertex quad[4] = {{-512.0f, -384.0f, 0.5f, 0.0f, 1.0f},
                                 {512.0f, -384.0f, 0.5f, 1.0f, 1.0f},
                                 {512.0f, 384.0f, 0.5f, 1.0f, 0.0f},
                                 {-512.0f, 384.0f, 0.5f, 0.0f, 0.0f}};
    const int32_t picture = screens.FindPicture();
    if (picture >= 0) {
        // Stores the slot actually shown, so the next advance counts on from it and not from an
        // empty one.
        screens.m_current = picture;
        device->SetTexture(0, screens.m_textures[static_cast<size_t>(picture)]);
        device->SetSamplerState(0, SAMP_MAGFILTER, TEXF_LINEAR);
    } else {
        device->SetTexture(0, nullptr);
    }
    device->SetFVF(FVF_XYZ | FVF_TEX1);
    device->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, quad, sizeof(SQuadVertex));
    device->SetTexture(0, nullptr);
    RenderGui(false);
    // The step's text stands over the picture, so that a player sees what is being loaded.
    DrawLoadingText(text, width, height);
    EndScene();
    Present();
}

void CGameGraphics::DrawLoadingText(const std::string& text, int32_t width, int32_t height) {
    CFontTypeBase* font = m_loadingScreens->m_font;
    if (font == nullptr || text.empty()) return;
    STextDrawRequest request;
    request.text = text;
    const int32_t textWidth = font->MeasureWidth(text.c_str(), static_cast<int32_t>(text.size()));
    request.x = (width - textWidth) / 2;
    request.y = height - 3 * font->GetLineHeight();
    request.width = textWidth + 2;
    request.height = font->GetLineHeight() * 2;
    font->DrawText(request);
}
