// CPopup: what the in-game screen polls every frame among its popups (dialogs, event windows).
#pragma once

// The screen owns its popups: it polls each once a frame and deletes the one that reports it is done.
class CPopup {
public:
    CPopup() = default;
    CPopup(const CPopup&) = delete;
    CPopup& operator=(const CPopup&) = delete;
    virtual ~CPopup() = default;
    // The poll of every frame: true while the popup stays open, false once it has finished.
    virtual bool Update() = 0;
};
