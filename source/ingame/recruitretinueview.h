// CRecruitRetinueView: the retinue recruiting panel of the military view: the player's new regiments
// by kind, his hired bands being recruited and the ronin bands standing in his land; CRetinueEntry, one
// row of it.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/reloadablegui.h"

class CFixedWindow;
class CGameIdler;
class CGuiElement;
class CListBoxElement;
class CRetinue;
class CRetinueRecruit;

// One row: a new regiment of one kind (exactly one of the counts is 1), a band being recruited, or a
// band standing in the player's land. It posts "recruit" and "cancel_retinue".
class CRetinueEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "retinue";
    explicit CRetinueEntry(CGameIdler& screen);
    ~CRetinueEntry() override;

    // Shows the band, or the recruitment, or the new regiment of the counts; the status and progress of
    // the recruitment; the recruit and cancel buttons.
    void Refresh(CRetinue* band, int32_t cavalry, int32_t infantry, int32_t arquebus, CRetinueRecruit* order);
    // Posts "recruit" for the shown band (its index among the manager's bands) or the new regiment.
    void OnRecruit();
    // Posts "cancel_retinue" for the entry's kind in the shown recruitment of single regiments.
    void OnCancel();
    void GetTooltip(const CGuiElement* element, CTooltip& tooltip) const;

    CRetinue* GetShownBand() const { return m_band; }
    CRetinueRecruit* GetShownOrder() const { return m_order; }
    // The recruitment status text last written into "progress_info".
    const std::string& GetStatus() const { return m_status; }
    int32_t GetPercent() const { return m_percent; }

private:
    void ShowRetinue(const CRetinue* band);
    void ShowNewRegiment(int32_t cavalry, int32_t infantry, int32_t arquebus);
    // The kind of the entry's counts: 1 cavalry, 2 arquebusiers, else 0 infantry.
    int32_t Kind() const;

    CMemberCallback<CRetinueEntry> m_recruitCallback;
    CMemberCallback<CRetinueEntry> m_cancelCallback;
    CRetinue* m_band = nullptr;
    int32_t m_cavalry = 0;
    int32_t m_infantry = 0;
    int32_t m_arquebus = 0;
    CRetinueRecruit* m_order = nullptr;
    CGameIdler& m_screen;
    std::string m_status;
    int32_t m_percent = 0;
    bool m_firstRefresh = true;
};

// The panel: the window "recruit_retinue" with the list boxes "personal_list" and "list", shown inside
// the military view while open.
class CRecruitRetinueView : public CReloadableGui {
public:
    static constexpr const char* WINDOW_TYPE = "recruit_retinue";
    explicit CRecruitRetinueView(CGameIdler& screen);
    ~CRecruitRetinueView() override;

    // A reload of the window's file: hidden and closed, the window made anew.
    bool Rebuild() override;
    // Marks the panel open, shows it in front and shows its hint.
    void Open();
    void Close();
    bool IsOpen() const { return m_open; }
    // Refills both lists from the retinue manager (the military view's frame while open).
    void Update();
    // The tooltip of the entry of "list", then of "personal_list", holding the element; false when none.
    bool GetTooltip(const CGuiElement* element, CTooltip& tooltip) const;
    CFixedWindow* GetWindow() const;
    CListBoxElement* GetPersonalList() const;
    CListBoxElement* GetList() const;

private:
    void CreateWindow();

    CMemberCallback<CRecruitRetinueView> m_closeCallback;
    CGameIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    bool m_open = false;
};
