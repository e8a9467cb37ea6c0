// CDynasticView: the character view: one character, his family, titles and claims.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/gui/membercallback.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/view.h"

class CArrangeMarriageSelectionView;
class CCharacter;

// Tab view 0 of the in-game screen, made from the window type "dynastic_view".
// Its content is drawn by later work; the operations the screen and the other windows call are here.
//
// Its "arrange_marriage" button opens the list of whom the shown character may marry; the pick opens the
// diplomacy view on the marriage offer.
class CDynasticView : public CView, public CCharacterSelectCallback {
public:
    static constexpr const char* WINDOW_TYPE = "dynastic_view";
    explicit CDynasticView(CGameIdler& screen);
    ~CDynasticView() override;

    void Update() override {}
    std::string GetName() const override { return "DYNASTIC"; }
    // The character shown (null: none yet).
    void SetCharacter(CCharacter* character) { m_character = character; }
    CCharacter* GetCharacter() const { return m_character; }

    // Binds the view's buttons and shows it.
    void Show() override;
    // Hides the view and its marriage list.
    void Hide() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    // Opens the marriage list for the shown character (the player's when none is shown).
    void OpenMarriageList();
    // The marriage list's pick: the diplomacy view on the offer between the two.
    void OnCharacterSelected(CCharacter* character) override;
    CArrangeMarriageSelectionView* GetMarriageList() const { return m_marriageList.get(); }

private:
    void OnArrangeMarriage(CGuiElement* /*button*/) { OpenMarriageList(); }

    CCharacter* m_character = nullptr;
    std::unique_ptr<CArrangeMarriageSelectionView> m_marriageList;
    CMemberCallback<CDynasticView> m_arrangeCallback;
};
