// The eight configured character selection lists: each fixes its window type, candidates, filter,
// acceptance icon, extra tooltips and first sort for one purpose.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "source/ingame/characterselectionview.h"

class CCharacterInteraction;
class CJobTitle;
class CLandedTitle;
class CObjective;
class CProvince;

// The window type of the three lists that show a "mission_info" line.
constexpr const char* MISSION_SELECTION_WINDOW_TYPE = "ninja_mission_selection";

// The frame of "ai_accept_icon" for an AI answer (no 3, maybe 4, yes 2).
int32_t AcceptanceFrameOf(int32_t answer);

// The government view's list of who may hold a job: the player's courtiers and vassals that may be
// granted it, first sorted by the job's skill.
class CCouncillorSelectionView : public CCharacterSelectionView {
public:
    CCouncillorSelectionView(CGameIdler& owner, CCharacterSelectCallback* callback, CCharacter* subject,
                             CJobTitle* job);
    bool IsSelectable(CCharacter* character) const override;

private:
    CJobTitle* m_job;
};

// The domain view's list of the nominees of an elective title.
class CNomineeSelectionView : public CCharacterSelectionView {
public:
    CNomineeSelectionView(CGameIdler& owner, CCharacterSelectCallback* callback, CCharacter* subject,
                          CLandedTitle* title);
    bool IsSelectable(CCharacter* character) const override;

private:
    CLandedTitle* m_title;
};

// The diplomacy view's list of who of a side of a marriage may marry: the principal's unwed children
// at his court, the principal himself and his heir.
class CMarriagePersonSelectionView : public CCharacterSelectionView {
public:
    CMarriagePersonSelectionView(CGameIdler& owner, CCharacterSelectCallback* callback);
    void SetPrincipal(CCharacter* principal) { m_principal = principal; }
    // The side's current choice in the panel; the candidates from the principal; then Show.
    void ShowPersonCandidates(CCharacter* subject, CCharacter* principal);
    void Show() override;
    bool IsSelectable(CCharacter* character) const override;
    CTooltip GetTooltip(const CGuiElement* element) const override;

private:
    CCharacter* m_principal = nullptr;
};

// The diplomacy view's list of the third character of an interaction: the recipient's great vassals
// (of the actor's dynasty when the two share one).
class CThirdCharacterSelectionView : public CCharacterSelectionView {
public:
    CThirdCharacterSelectionView(CGameIdler& owner, CCharacterSelectCallback* callback);
    void SetRecipient(CCharacter* recipient) { m_recipient = recipient; }
    void SetActor(CCharacter* actor) { m_actor = actor; }
    // The current third character in the panel; the candidates from the recipient; then Show.
    void ShowThirdCharacterCandidates(CCharacter* subject, CCharacter* recipient);
    void Show() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;

private:
    CCharacter* m_recipient = nullptr;
    CCharacter* m_actor = nullptr;
};

// The dynastic view's list of whom a character may marry: every character he may marry whose lord
// would not refuse the offer, in the character list's order until a sort button is used; the icon
// tells each lord's answer.
class CArrangeMarriageSelectionView : public CCharacterSelectionView {
public:
    // The key the list opens with: no order of its own.
    static constexpr int32_t FIRST_SORT_KEY = 15;
    CArrangeMarriageSelectionView(CGameIdler& owner, const std::string& tag,
                                  CCharacterSelectCallback* callback, CCharacter* subject);
    void Show() override;
    bool IsSelectable(CCharacter* character) const override;
    int32_t GetAcceptance(CCharacter* character) const override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
};

// The ninja view's list of the targets of a mission in a province.
class CNinjaMissionSelectionView : public CCharacterSelectionView {
public:
    CNinjaMissionSelectionView(CGameIdler& owner, CCharacterSelectCallback* callback);
    // The mission (type 9: none), who orders it and where: the candidates are the province owner's
    // courtiers and the owner.
    void SetMission(int32_t type, CCharacter* missionOwner, CProvince* province);
    bool IsSelectable(CCharacter* character) const override;

private:
    int32_t m_type;
    CCharacter* m_missionOwner;
    CProvince* m_province = nullptr;
};

// The plots view's list of whom a plotter may invite into his plot.
class CPlotInviteSelectionView : public CCharacterSelectionView {
public:
    CPlotInviteSelectionView(CGameIdler& owner, const std::string& tag, CCharacterSelectCallback* callback,
                             CCharacter* subject);
    bool IsSelectable(CCharacter* character) const override;
    int32_t GetAcceptance(CCharacter* character) const override;
    CTooltip GetTooltip(const CGuiElement* element) const override;

private:
    CObjective* m_plot;
};

// The province view's list of whom the owner may grant the province's county: his male vassals and
// the men of his court.
//
// The province panel's grant button opens it with OpenTitleGrantList below.
class CTitleGrantSelectionView : public CCharacterSelectionView {
public:
    CTitleGrantSelectionView(CGameIdler& owner, const std::string& tag, CCharacterSelectCallback* callback,
                             CProvince* province);
    bool IsSelectable(CCharacter* character) const override;
    CProvince* GetProvince() const { return m_province; }

private:
    CProvince* m_province;
};

// The entry of the grant list: replaces the list in `list` by a new one for the province (the owner
// and his vassals and courtiers as above), tagged `tag`, reporting its pick to the callback, and opens
// it. The caller keeps the list for as long as it may be shown (a view keeps one for its lifetime).
// Without a province nothing is listed but the list still opens and can be closed.
CTitleGrantSelectionView& OpenTitleGrantList(std::unique_ptr<CTitleGrantSelectionView>& list,
                                             CGameIdler& owner, const std::string& tag,
                                             CCharacterSelectCallback* callback, CProvince* province);
