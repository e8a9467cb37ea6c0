// CMultiSpriteButton: the grid of extra sprites and their frames.
#include "brennagardlib/gui/multispritebutton.h"

#include <algorithm>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/gui.h"

namespace {

// Lays a grid of extra sprites over a button and keeps their frames in step with its state.
// Configure splits the "sprites" property into names, creates and measures a sprite for each and
// places it by its index in the list. The state methods first let the base button change its own
// look, then set one frame on all the extra sprites. The button owns these sprites and destroys
// them with itself.
const char* const SOURCE = "multispritebutton";

// The node's size, its default size when it reports none.
SPixelSize SizeOf(const CSceneObject2D& node) {
    SPixelSize size;
    node.GetSize(size);
    // The default size steps in only when both numbers are 0; a node reporting 0 x 20 keeps that
    // size, and Configure then refuses it as a sprite.
    if (size.width == 0 && size.height == 0) {
        size.width = node.GetDefaultWidth();
        size.height = node.GetDefaultHeight();
    }
    return size;
}

std::vector<std::string> SplitPieces(const std::string& value) {
    // Starting with one piece means an empty value gives one empty name. Empty names are kept:
    // "a;;b" gives "a", "" and "b".
    std::vector<std::string> pieces(1);
    for (const char c : value) {
        if (c == ';') {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

}  // namespace

CMultiSpriteButton::~CMultiSpriteButton() {
    CGraphics* graphics = m_gui ? m_gui->GetGraphics() : nullptr;
    for (CSceneObject2D* sprite : m_sprites) {
        // Without a GUI or its graphics the sprites are deleted directly, so they are released
        // either way.
        if (graphics) {
            graphics->DestroySpriteObject(sprite, false);
        } else {
            delete sprite;
        }
    }
}

void CMultiSpriteButton::Configure(const std::vector<SGuiProperty>& properties) {
    const std::string* value = nullptr;
    for (const SGuiProperty& property : properties) {
        if (property.name == "sprites") {
            value = &property.value;
            break;
        }
    }
    CSceneObject2D* own = GetVisual();
    CGraphics* graphics = m_gui ? m_gui->GetGraphics() : nullptr;
    if (!value || !own || !graphics) return;
    const std::vector<std::string> pieces = SplitPieces(*value);
    const int32_t count = static_cast<int32_t>(pieces.size());
    // A sprite type takes its texture (and so its size) with its first shown instance: the button is
    // measured shown.
    const bool ownShown = own->IsShown();
    if (!ownShown) own->Show();
    const SPixelSize button = SizeOf(*own);
    if (!ownShown) own->Hide();
    for (int32_t i = 0; i < count; ++i) {
        if (pieces[i].empty()) {
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "Empty sprite name in the sprites of button " << GetName() << std::endl;
            // The index still advances and the count stays, so a skipped name leaves its grid
            // place empty and the later sprites do not move up.
            continue;
        }
        CSceneObject2D* sprite = graphics->CreateSpriteObject(pieces[i], own, false, std::string());
        if (!sprite) {
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "Unknown sprite " << pieces[i] << " in the sprites of button " << GetName() << std::endl;
            continue;
        }
        // Shown before it is measured, as the button was, but it stays shown.
        sprite->Show();
        const SPixelSize size = SizeOf(*sprite);
        if (size.width <= 0 || size.height <= 0) {
            // No place in the grid: the sprite goes again rather than hang unseen under the button.
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "Sprite " << pieces[i] << " in the sprites of button " << GetName()
                << " has no size; skipped" << std::endl;
            graphics->DestroySpriteObject(sprite, false);
            continue;
        }
        // A sprite taller than the button still gets a row of its own rather than a division by zero.
        const int32_t rows = std::max(1, button.height / size.height);
        // Places fill column by column, from the highest y down to 0. With a 100 x 40 button and
        // six 20 x 20 sprites there are 2 rows and 3 columns, 26 apart; index 3 gets column 1, row
        // 0 and so the position (26, 0). Each sprite's own size sets its grid.
        const int32_t column = i / rows;
        const int32_t columns = count / rows;
        const int32_t row = rows - (i % rows) - 1;
        // Fewer names than rows make the column count 0; the step is then 0 and all sprites stand
        // at x 0.
        const int32_t dx = columns > 0 ? (button.width - size.width) / columns : 0;
        sprite->SetPosition(CPoint(dx * column, row * size.height));
        sprite->SetFrame(1);
        m_sprites.push_back(sprite);
    }
}

void CMultiSpriteButton::SetExtraFrames(int16_t frame) {
    for (CSceneObject2D* sprite : m_sprites) sprite->SetFrame(frame);
}

void CMultiSpriteButton::ShowNormal() {
    CWindowButton::ShowNormal();
    SetExtraFrames(1);
}

void CMultiSpriteButton::ShowPressed() {
    CWindowButton::ShowPressed();
    SetExtraFrames(2);
}

void CMultiSpriteButton::ShowOver() {
    CWindowButton::ShowOver();
    SetExtraFrames(3);
}

void CMultiSpriteButton::ShowDisabled() {
    CWindowButton::ShowDisabled();
    SetExtraFrames(4);
}
