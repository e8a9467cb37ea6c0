// CNudgeState: the developer tool that places the objects of every province's map icon set (four
// slots: offset, rotation, height), marks provinces as checked per slot and saves the positions file
// and "nudge_check.bin".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/session/idler.h"
#include "brennagardlib/session/inputevent.h"

class CFrontEndView;
class CProvinceMapIcons;

// What the tool asks of the program: the map and its icon sets, picking under the mouse, the frame's
// camera and drawing, the check colouring, the positions file and the console.
class CNudgeHost {
public:
    virtual ~CNudgeHost();
    // The frame of the sessions.
    virtual void ExecuteCommands() {}
    virtual double GetClockSeconds() const { return 0.0; }
    // The loading text, the resources, the map's 3D view and the camera over (750, 750).
    virtual void Prepare() {}
    // N: the size of the game state's id-indexed province table.
    virtual int32_t GetProvinceSlotCount() const = 0;
    // The icon set of the province; null when it has none.
    virtual CProvinceMapIcons* GetIcons(int32_t provinceId) = 0;
    virtual std::string GetProvinceName(int32_t provinceId) const = 0;
    // The province under the mouse (0: none, or no province).
    virtual int32_t PickProvinceAtMouse() = 0;
    // The ground point under the mouse; (0, 0) when there is none.
    virtual void PickTerrainPoint(float& x, float& z) = 0;
    // The icon set of the province lays itself out again and rebuilds its objects; the placeholder
    // army stands in the province.
    virtual void RefreshProvince(int32_t provinceId) = 0;
    // The map's selection (-1: none) and the province the map icons mark for the tool (0: none).
    virtual void SetSelection(int32_t provinceId) = 0;
    virtual void SetNudgeProvince(int32_t provinceId) = 0;
    // Colours the provinces by the check bytes (colouring 17; null: the plain map again).
    virtual void ShowChecks(const std::vector<uint8_t>* checks) = 0;
    // Writes the map's positions file; false when it could not be written.
    virtual bool SavePositions() = 0;
    // The frame's camera step with the records left by the windows, then the drawing.
    virtual void UpdateCamera(std::vector<CInputEvent>& /*input*/, float /*seconds*/) {}
    virtual void Render() {}
    virtual void ToggleConsole() {}
    virtual void PrintConsole(const std::string& /*text*/) {}
};

// The tool's state. Its window "nudge_window" is hidden until a province is picked; the four slot rows
// of the list "nudge_types" choose the slot edited.
class CNudgeState : public CIdler {
public:
    static constexpr int32_t SLOT_COUNT = 4;
    static constexpr int32_t NO_SLOT = 4;
    static constexpr int32_t CHECK_COLORING = 17;
    static constexpr const char* WINDOW = "nudge_window";
    static constexpr const char* CHECK_FILE = "nudge_check.bin";
    using CheckArrays = std::array<std::vector<uint8_t>, SLOT_COUNT>;

    // Neither argument is owned; both outlive the state. checkFile: where the check bytes are kept.
    CNudgeState(CNudgeHost& host, CFrontEndView& view, std::string checkFile = CHECK_FILE);
    ~CNudgeState() override;

    // ---- CIdler ----
    void Init() override;
    void Update(bool executeCommands) override;
    // The tool requests no other state; a switch ends it as the program's end does.
    void Deactivate() override {}
    void QueueInputEvent(const CInputEvent& event) override { m_input.push_back(event); }

    // ---- What the window's buttons and the mouse do ----
    // A click on an element of the window (a slot row's "box" with the slot as its value).
    void OnElementClicked(const std::string& path, int32_t userValue);
    // Selects the province (0: nothing, the window hides).
    void SelectProvince(int32_t provinceId);
    // The slot chosen (0..3; other values leave no slot).
    void OnSlotChanged(int32_t slot);
    // A right click on the ground at (x, z): the slot's offset moves there when both are above 0.
    void PlaceAt(float x, float z);
    void Save();

    // ---- The check file ----
    // Reads the file into four arrays of N bytes: a count C, then four blocks of C bytes, of which the
    // first min(N, C) are taken. A missing or short file leaves zeros; a negative or oversized count is
    // logged and taken as far as the file goes.
    static CheckArrays ReadChecks(const std::string& path, int32_t slotCount);
    // Writes N and the four arrays through a temporary file renamed into place; false when it failed.
    static bool WriteChecks(const std::string& path, const CheckArrays& checks);
    // The rotation stepped by whole degrees, kept within 0..360.
    static float StepRotation(float radians, int32_t degrees);

    int32_t GetSelection() const { return m_selection; }
    int32_t GetCurrentSlot() const { return m_slot; }
    int32_t GetCheckMap() const { return m_checkMap; }
    const CheckArrays& GetChecks() const { return m_checks; }

private:
    // The slot's values in the window's text boxes.
    void ShowValues();
    void Edit(const std::string& button);
    void RefreshSelection();

    CNudgeHost& m_host;
    CFrontEndView& m_view;
    std::string m_checkFile;
    int32_t m_selection = 0;
    int32_t m_slot = NO_SLOT;
    int32_t m_checkMap = 0;
    bool m_gotoShown = false;
    double m_lastFrameTime = 0.0;
    std::vector<CInputEvent> m_input;
    CheckArrays m_checks;
};
