// CHintSettingsHook: what the game settings ask of the in-game hint manager.
#pragma once

// The hint manager's side of the hint settings. The hint manager installs itself through
// CGameSettings::SetHintSettingsHook while it exists; the settings then save the hint manager's state
// ("hints" and "disabled_hints") and pass the hints switch on to it.
class CHintSettingsHook {
public:
    virtual ~CHintSettingsHook() = default;

    // True unless hints are switched off.
    virtual bool AreHintsOn() const = 0;
    // Number of hints, in the hint manager's order.
    virtual int GetHintCount() const = 0;
    // True when the player has disabled the hint at the index (0..GetHintCount() - 1).
    virtual bool IsHintDisabled(int index) const = 0;
    // Switches hints on or off; the hint manager updates its hints and saves the settings.
    virtual void SetHintsEnabled(bool enabled) = 0;
};
