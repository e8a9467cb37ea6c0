// CDialog: a small window that asks or tells the player something; the base of every question and notice
// of the game's screens. The screen hands it to its popup list, which polls it every frame and deletes it
// once it reports that it is finished.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/membercallback.h"
#include "source/ingame/popup.h"

class CDialogWindow;
class CGameIdler;
class CGuiElement;
class CWindowButton;

class CDialog : public CPopup {
public:
    // The window of the named dialog type made through the screen's GUI and shown, its `AgreeButton`
    // bound to OnAgree and its `DeclineButton` to OnDecline (each when present). Without the GUI or the
    // type the dialog has no window (logged) and is finished at its first poll.
    CDialog(CGameIdler& idler, const std::string& windowType);
    // Unbinds the buttons and closes the window with its shields.
    ~CDialog() override;

    // The poll of every frame: false (finished) once done or no longer valid.
    bool Update() override;
    // The agree and decline buttons' handlers: both close the dialog in the base.
    virtual void OnAgree();
    virtual void OnDecline();
    // A condition tested every frame; when it fails the dialog closes unanswered.
    virtual bool IsValid();
    virtual bool ContainsElement(const CGuiElement* element) const;
    virtual CTooltip GetTooltip(CGuiElement* element);
    virtual void SetPosition(uint32_t position);
    virtual void SetAlignedPosition(int16_t x, int16_t y);
    virtual void BringToFront();
    virtual void ReinsertDrawing();
    virtual uint32_t GetPosition() const;
    virtual void Show();
    virtual void Hide();
    virtual bool IsShown() const;
    virtual void SetTitle(const std::string& text);
    virtual void SetDescription(const std::string& text);

    void SetDone() { m_done = true; }
    bool IsDone() const { return m_done; }
    // The window's `AgreeButton`, or null.
    CWindowButton* GetAgreeButton() const;
    CDialogWindow* GetWindow() const { return m_window; }
    CGameIdler& GetIdler() const { return m_idler; }
    // Puts the window in the middle of the screen (each half taken in integer division).
    void CentreOnScreen();

private:
    void Agree(CGuiElement*) { OnAgree(); }
    void Decline(CGuiElement*) { OnDecline(); }

    CDialogWindow* m_window = nullptr;
    CGameIdler& m_idler;
    CMemberCallback<CDialog> m_agreeCallback;
    CMemberCallback<CDialog> m_declineCallback;
    bool m_done = false;
};

// The quit and resign questions: a dialog on "DefaultDialog" whose title and description are the texts
// of the key + "_TITLE" and + "_DESC". Agreeing to "RESIGN" leaves for the front end; to any other key
// it ends the program.
class CTitledKeyDialog : public CDialog {
public:
    CTitledKeyDialog(CGameIdler& idler, const std::string& key);
    void OnAgree() override;
    const std::string& GetKey() const { return m_key; }

private:
    std::string m_key;
};

// The question before a manual save replaces a file of the same name: agreeing writes the save.
class CConfirmSaveDialog : public CDialog {
public:
    // name: the file name with its extension, in the save folder.
    CConfirmSaveDialog(CGameIdler& idler, const std::string& name);
    void OnAgree() override;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};
