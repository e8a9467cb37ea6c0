// CDiplomacyView: the diplomacy view: a recipient and the interactions offered to him.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/objectref.h"
#include "source/ingame/view.h"

class CCharacterInteraction;

// Tab view 5 of the in-game screen, made from the window type "domestic_diplomacy".
// Its content is drawn by later work; the operations the screen and the other windows call are here.
class CDiplomacyView : public CView {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_diplomacy";
    explicit CDiplomacyView(CGameIdler& screen) : CView(WINDOW_TYPE, screen, "diplomacy_view") {}

    void Update() override {}
    std::string GetName() const override { return "DIPLOMACY"; }
    // The character the view addresses (cached object, id and name).
    void SetRecipient(const CNamedObjectRef& recipient) { m_recipient = recipient; }
    const CNamedObjectRef& GetRecipient() const { return m_recipient; }
    // Presses the entry of the interaction's type, and the interaction's recipient becomes the view's.
    void SelectInteraction(const CCharacterInteraction& interaction);
    // The type of the pressed interaction entry (-1: none).
    int32_t GetSelectedInteractionType() const { return m_selectedType; }
    // Closing the view lets go of the pressed entry.
    void OnClose() override { m_selectedType = -1; }

private:
    CNamedObjectRef m_recipient;
    int32_t m_selectedType = -1;
};
