// Test support: the GUI of the game as far as dialogs go, one that knows "vx3dialogtype".
#pragma once

#include <memory>

#include "brennagardlib/gui/gui.h"
#include "brennagardlib/script/keywords.h"
#include "source/ingame/dialogtype.h"

class CDialogGui : public CGui {
public:
    explicit CDialogGui(CGraphics* graphics) : CGui(graphics) {}
    std::unique_ptr<CGuiTypeBase> CreateOwnType(CParser&, int keyId) override {
        if (keyId != TOKEN_VX3DIALOGTYPE) return nullptr;
        return std::make_unique<CDialogType>(GetGraphics(), this);
    }
};
