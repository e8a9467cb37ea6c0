// CMultiSpriteButton: a window button carrying extra sprites in a grid whose frames follow its state.
#pragma once

#include <string>
#include <vector>

#include "brennagardlib/gui/windowbutton.h"

// A named string property of a button's configuration.
struct SGuiProperty {
    std::string name;
    std::string value;
};

// The "sprites" property names sprite types separated by ";". Each becomes a sprite on the button's
// own, filling the button from the bottom row upward, column by column from the left, the columns
// spread over the width left after one sprite. Frames 1 to 4 follow normal, pressed, over and disabled.
class CMultiSpriteButton : public CWindowButton {
public:
    using CWindowButton::CWindowButton;
    ~CMultiSpriteButton() override;

    // Makes the extra sprites of the first property named "sprites". An empty piece or one that names
    // no sprite type is logged and skipped (its grid place stays empty); a piece taller than the button
    // makes a single row.
    void Configure(const std::vector<SGuiProperty>& properties);

    void ShowNormal() override;
    void ShowPressed() override;
    void ShowOver() override;
    void ShowDisabled() override;

    const std::vector<CSceneObject2D*>& GetExtraSprites() const { return m_sprites; }

private:
    void SetExtraFrames(int16_t frame);

    std::vector<CSceneObject2D*> m_sprites;
};
