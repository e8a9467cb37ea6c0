// CReligionView: the religion view: the three religious factions with their leaders, the player's
// relation and the member clans, the join or leave button with its dialog, and the religious decisions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "source/characters/eventscope.h"
#include "source/ingame/dialog.h"
#include "source/ingame/view.h"

class CCharacter;
class CDecisionEntry;
class CLandedTitle;

// The faction relation tooltip of the character: "FACTION_RELATION" as the title, the breakdown of the
// faction's relation modifier as the body.
void AppendFactionRelationTooltip(const CCharacter* character, int32_t faction, CTooltip& tooltip);
// "<religion>" + suffix as a key of its own ("buddhist_GEN", "shinto_DET"), localised.
std::string FactionNameForm(int32_t faction, const char* suffix);

// One member clan of a faction: its holder's shield and relation.
class CFactionMemberEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "faction_member_entry";
    CFactionMemberEntry(CGameIdler& screen, CLandedTitle* member, int32_t faction);
    ~CFactionMemberEntry() override;
    // Writes the holder's relation; false (text left alone) when the holder is not valid or his
    // relation is 0 or less.
    bool UpdateRelation();
    CLandedTitle* GetMember() const { return m_member; }
    void OnShieldClicked(CGuiElement* element);

private:
    CGameIdler& m_screen;
    CLandedTitle* m_member;
    int32_t m_faction;
    CMemberCallback<CFactionMemberEntry> m_shieldCallback;
};

// One faction: its name, leader, the player's relation, the followers and the join button.
class CFactionEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "faction_entry";
    CFactionEntry(CGameIdler& screen, int32_t faction);
    ~CFactionEntry() override;
    void Refresh();
    void RebuildFollowers();
    // The first member clan whose holder leads the faction; null when none.
    CLandedTitle* FindLeader() const;
    void OnJoinClicked(CGuiElement* element);
    void OnLeaderClicked(CGuiElement* element);
    bool GetTooltip(const CGuiElement* element, CTooltip& tooltip) const;
    int32_t GetFaction() const { return m_faction; }
    // The follower entries in display order (owned by "followers").
    std::vector<CFactionMemberEntry*> GetFollowers() const;

private:
    CGameIdler& m_screen;
    int32_t m_faction;
    CMemberCallback<CFactionEntry> m_joinCallback;
    CMemberCallback<CFactionEntry> m_leaderCallback;
};

// The confirmation before the player's clan joins a faction (0..2) or leaves its own (3); agreeing posts
// "side_with_faction".
class CReligionChangeDialog : public CDialog {
public:
    CReligionChangeDialog(CGameIdler& screen, int32_t faction);
    void OnAgree() override;
    int32_t GetFaction() const { return m_faction; }
    const std::string& GetText() const { return m_text; }

private:
    int32_t m_faction;
    std::string m_text;
};

// Tab view 7 of the in-game screen, made from the window type "domestic_religion".
class CReligionView : public CView {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_religion";
    explicit CReligionView(CGameIdler& screen);
    ~CReligionView() override;

    bool Rebuild() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    std::string GetName() const override { return "RELIGION"; }

    // The religion decisions potential for the player, made anew.
    void RebuildDecisions();
    const std::vector<CDecisionEntry*>& GetDecisionEntries() const { return m_decisions; }
    // The faction entries in display order: shinto, buddhist, christian.
    std::vector<CFactionEntry*> GetFactionEntries() const;

private:
    void BindWindow();
    bool DecisionsChanged() const;

    std::vector<CDecisionEntry*> m_decisions;  // owned by "decision_listbox"
    CEventScope m_scope;
    CEventScope m_linkedScope;
};
