// CReorgWindow: the reorganisation window, where the player moves groups of regiments between two
// armies standing in one province; CReorgEntry, its list entry with the transfer button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "source/ingame/regimentgroup.h"

class CFixedWindow;
class CGameIdler;
class CGuiElement;
class CListBoxElement;
class CSubUnit;
class CUnit;

// One regiment group of the source army, and the army its transfer button sends it to.
class CReorgEntry : public CGuiEntry {
public:
    CReorgEntry(CGameIdler& screen, const CSubUnit* regiment, const CUnit* target,
                const std::string& windowType);
    void Update() override;
    // Posts transfer_subunit of the whole group to the target, unless an army of the group fights or
    // has no men left.
    void OnTransfer(CGuiElement* element);
    CRegimentGroup& GetGroup() { return m_group; }
    const CRegimentGroup& GetGroup() const { return m_group; }
    const CId& GetTarget() const { return m_target; }

private:
    CGameIdler& m_screen;
    CRegimentGroup m_group;
    CId m_target;
    CMemberCallback<CReorgEntry> m_transferCallback;
};

class CReorgWindow {
public:
    static constexpr const char* WINDOW_TYPE = "reorg_window";

    explicit CReorgWindow(CGameIdler& screen);
    ~CReorgWindow();

    // The two armies (held by id: an army that goes while the window is open is skipped).
    void SetArmies(CUnit* left, CUnit* right);
    // Fills both lists and shows the window.
    void Open();
    // Refills the lists when either army's regiment count changed while both stand in one province.
    bool Update();
    // Hides the window and disbands an army left without regiments.
    void Close();
    bool IsOpen() const { return m_open; }
    CUnit* GetLeftArmy() const;
    CUnit* GetRightArmy() const;
    CFixedWindow* GetWindow() const;
    const std::vector<CReorgEntry*>& GetEntries(bool right) const {
        return right ? m_rightEntries : m_leftEntries;
    }
    // The transfer button's tooltip, for an element of an entry; empty for any other.
    CTooltip GetTooltip(const CGuiElement* element) const;
    bool Contains(const CGuiElement* element) const;

private:
    void FillList(const std::string& listName, const std::string& entryType, const CUnit* source,
                  const CUnit* target, int32_t& count, std::vector<CReorgEntry*>& entries);

    CGameIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    CId m_left;
    CId m_right;
    bool m_open = false;
    int32_t m_leftCount = 0;
    int32_t m_rightCount = 0;
    std::vector<CReorgEntry*> m_leftEntries;
    std::vector<CReorgEntry*> m_rightEntries;
};
