// CNudgeState: the map-object placement tool.
#include "source/frontend/nudgestate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/frontend/frontendview.h"
#include "source/mapgraphics/provincemapicons.h"

namespace {

// Lets a user move, raise and turn the map anchors of a province, one slot at a time, and tick
// slots off as checked. Init loads the check bytes and builds the window, then Update runs once a
// frame: a left press selects a province and a right press places the current slot's anchor.
// Buttons arrive in OnElementClicked; changes to an anchor go to the province's icons and then
// through RefreshSelection, which brings map and texts up to date. Checks live in m_checks and
// reach the disk only in Save.
const char* const SOURCE = "nudgestate";
const char* const SLOT_LIST = "nudge_window/nudge_types";
// Equals 360 / RADIANS_PER_TURN, which is two pi rounded to a float. The two belong together:
// StepRotation converts with one and back with the other.
constexpr double DEGREES_PER_RADIAN = 57.29577791868205;
constexpr double RADIANS_PER_TURN = 6.2831854820251465;
// The console's key: the character "§", from the window message of a typed character.
constexpr int32_t CONSOLE_KEY = 0xA7;
constexpr int32_t CHARACTER_MESSAGE = 258;

// The pattern must take exactly one double; text beyond 63 characters is cut off.
std::string Format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), pattern, value);
    return text;
}

std::string Path(const char* element) { return std::string(CNudgeState::WINDOW) + "/" + element; }

}  // namespace

CNudgeHost::~CNudgeHost() = default;

// Only stores its arguments; Init does the work. The host and the view must outlive this object,
// as the destructor still calls both.
CNudgeState::CNudgeState(CNudgeHost& host, CFrontEndView& view, std::string checkFile)
    : m_host(host), m_view(view), m_checkFile(std::move(checkFile)) {}

CNudgeState::~CNudgeState() {
    // The host was given a pointer into m_checks, so it is told to drop it before the arrays go.
    m_host.ShowChecks(nullptr);
    m_host.SetNudgeProvince(0);
    m_view.DestroyWindow(WINDOW);
}

// ---- The check file ----

CNudgeState::CheckArrays CNudgeState::ReadChecks(const std::string& path, int32_t slotCount) {
    // The file holds a four-byte count and then one block of that many bytes for each slot, one
    // byte per province. A negative slot count is treated as 0.
    const size_t n = static_cast<size_t>(std::max(slotCount, 0));
    CheckArrays checks;
    // Filled first, so that each early return still gives arrays of the full length with no check
    // set.
    for (auto& slot : checks) slot.assign(n, 0);
    std::ifstream in(path, std::ios::binary);
    if (!in) return checks;
    unsigned char bytes[4] = {};
    if (!in.read(reinterpret_cast<char*>(bytes), 4)) return checks;
    // Puts the count together low byte first, whatever the machine's own order: 10 27 00 00 in hex
    // gives 0x2710, or 10000.
    const int32_t stored =
        static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                             static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (stored < 0) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << path << ": the count " << stored << " is negative; no check is read." << std::endl;
        return checks;
    }
    const size_t count = static_cast<size_t>(stored);
    // Four bytes have been read, so size - 4 does not wrap below zero. With a count of 100 a file
    // of 404 bytes passes and one of 403 is logged, as 399 / 4 gives 99. Reading goes on either
    // way.
    if (!error && (size - 4) / 4 < count)
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << path << ": the count " << count << " is more than the file holds (" << size
            << " bytes); the missing checks stay clear." << std::endl;
    // The file may have been written for another number of provinces. With 100 slots here and 80
    // in the file, the last 20 stay clear; the other way round, the last 20 of each block are
    // skipped.
    const size_t taken = std::min(n, count);
    for (int32_t slot = 0; slot < SLOT_COUNT; ++slot) {
        // Uses the file's count, not the number taken, because the blocks lie that far apart: with
        // a count of 100, slot 2 starts at byte 204.
        const std::streamoff start =
            4 + static_cast<std::streamoff>(slot) * static_cast<std::streamoff>(count);
        // A short read leaves the stream in a failed state, in which seekg would do nothing for
        // the next slot.
        in.clear();
        in.seekg(start);
        std::vector<uint8_t>& array = checks[static_cast<size_t>(slot)];
        in.read(reinterpret_cast<char*>(array.data()), static_cast<std::streamsize>(taken));
        // A short block leaves the rest 0; a byte other than 0 or 1 counts as checked.
        for (uint8_t& byte : array) byte = byte != 0 ? 1 : 0;
        if (in.gcount() < static_cast<std::streamsize>(taken))
            std::fill(array.begin() + in.gcount(), array.end(), static_cast<uint8_t>(0));
    }
    return checks;
}

// Writes a temporary file and renames it over the real one, so a failed write leaves the earlier
// checks whole. Returns true only once the rename has worked.
bool CNudgeState::WriteChecks(const std::string& path, const CheckArrays& checks) {
    const std::string temporary = path + ".tmp";
    {
        // The stream lives in its own block so that it is closed before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        // One count serves all blocks and ReadChecks works out their starts from it, so each slot
        // is brought to the length of slot 0.
        const auto n = static_cast<uint32_t>(checks[0].size());
        const unsigned char count[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                        static_cast<unsigned char>(n >> 16),
                                        static_cast<unsigned char>(n >> 24)};
        out.write(reinterpret_cast<const char*>(count), 4);
        for (const auto& slot : checks) {
            std::vector<uint8_t> bytes = slot;
            bytes.resize(n, 0);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(n));
        }
        // Flushing here brings out a write error, such as a full disk, while the old file is still
        // in place. The stream is closed first because Windows does not remove an open file.
        if (!out.flush()) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) std::remove(temporary.c_str());
    return !error;
}

// Turns the angle into degrees, adds the step and wraps once: 350 + 45 = 395 becomes 35, and 0 - 5
// becomes 355. One wrap is enough while the angle lies within a turn and the step is no larger
// than one.
float CNudgeState::StepRotation(float radians, int32_t degrees) {
    double angle = static_cast<double>(radians) * DEGREES_PER_RADIAN + degrees;
    if (angle >= 360.0) angle -= 360.0;
    if (angle < 0.0) angle += 360.0;
    return static_cast<float>(angle / 360.0 * RADIANS_PER_TURN);
}

// ---- The state ----

void CNudgeState::Init() {
    m_host.Prepare();
    m_checks = ReadChecks(m_checkFile, m_host.GetProvinceSlotCount());
    if (!m_view.CreateWindow(WINDOW))
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "The interface has no window " << WINDOW << "." << std::endl;
    m_view.SetShown(WINDOW, false);
    // OnElementClicked and Edit compare these same names after cutting off the window's prefix, so
    // a button added here needs a branch there.
    for (const char* button : {"nudge_up", "nudge_down", "nudge_zero", "nudge_x_plus", "nudge_x_minus",
                               "nudge_z_plus", "nudge_z_minus", "nudge_rotation_plus", "nudge_rotation_minus",
                               "nudge_rotation_plus_plus", "nudge_rotation_minus_minus", "next", "prev",
                               "nudge_check", "nudge_mapmode", "nudge_save", "button_goto"})
        m_view.BindClick(Path(button));
    m_view.ClearList(SLOT_LIST);
    for (int32_t slot = 0; slot < SLOT_COUNT; ++slot) {
        SFrontEndListEntry entry;
        entry.type = "nudge_type";
        entry.texts.emplace_back("name", LocalizeKey("NUDGE_" + std::to_string(slot)));
        // Comes back as the user value when the row's box is clicked, and is then taken as the
        // slot.
        entry.userValue = slot;
        m_view.AddListEntry(SLOT_LIST, entry);
    }
    // Box 0 is marked, but the slot stays none until the first selection.
    m_view.SelectListEntry(SLOT_LIST, 0);
    m_view.SetShown("goto_box", false);
}

void CNudgeState::Update(bool executeCommands) {
    if (executeCommands) m_host.ExecuteCommands();
    const double now = m_host.GetClockSeconds();
    // Stays 0 until a frame time has been stored, so the first frame does not pass the whole clock
    // reading to the camera as elapsed time.
    const float delta = m_lastFrameTime > 0.0 ? static_cast<float>(now - m_lastFrameTime) : 0.0f;
    m_lastFrameTime = now;
    // The windows take their records (a click on a button does not reach the map).
    m_view.Update(m_input, GetMouse(), GetKeyboard());
    for (const CInputEvent& record : m_input) {
        if (record.IsKeyEvent()) {
            const CKeyInput& key = record.GetKeyInput();
            if (key.GetMessage() == CHARACTER_MESSAGE && key.GetKey() == CONSOLE_KEY) m_host.ToggleConsole();
            continue;
        }
        if (record.GetKind() != CInputEvent::KIND_BUTTON_DOWN) continue;
        // Placing needs both a province and a slot; without them a right press does nothing here.
        if (record.GetButton() == CInputEvent::BUTTON_RIGHT && m_selection > 0 && m_slot != NO_SLOT) {
            float x = 0.0f;
            float z = 0.0f;
            m_host.PickTerrainPoint(x, z);
            PlaceAt(x, z);
        } else if (record.GetButton() == CInputEvent::BUTTON_LEFT) {
            SelectProvince(m_host.PickProvinceAtMouse());
        }
    }
    // The camera gets the records the windows left over, so the list is emptied only after this
    // call.
    m_host.UpdateCamera(m_input, delta);
    m_input.clear();
    if (CKeyboardDevice* keyboard = GetKeyboard()) keyboard->Update();
    m_host.Render();
}

void CNudgeState::SelectProvince(int32_t provinceId) {
    // An id of 0 or less, or a province without icons, clears the selection. The slot is kept, so
    // the next province opens on the same one.
    CProvinceMapIcons* icons = provinceId > 0 ? m_host.GetIcons(provinceId) : nullptr;
    if (!icons) {
        m_selection = 0;
        m_view.SetShown(WINDOW, false);
        m_host.SetSelection(-1);
        return;
    }
    m_selection = provinceId;
    m_host.RefreshProvince(provinceId);
    if (m_slot == NO_SLOT) {
        m_slot = 0;
        m_view.SelectListEntry(SLOT_LIST, 0);
    }
    m_host.SetNudgeProvince(provinceId);
    m_view.SetShown(WINDOW, true);
    m_view.SetShown(Path("nudge_warning"), false);
    m_host.SetSelection(provinceId);
    m_view.SetText(Path("nudge_name"), m_host.GetProvinceName(provinceId));
    // Fills in the values for the new province even though the slot is the same.
    OnSlotChanged(m_slot);
}

void CNudgeState::OnSlotChanged(int32_t slot) {
    // An index outside the list becomes NO_SLOT, and the window then keeps the values it shows.
    m_slot = slot >= 0 && slot < SLOT_COUNT ? slot : NO_SLOT;
    if (m_slot == NO_SLOT) return;
    m_view.SelectListEntry(SLOT_LIST, m_slot);
    ShowValues();
    // Each slot has its own checks, so the colouring has to follow the slot while it is switched
    // on.
    if (m_checkMap != 0) m_host.ShowChecks(&m_checks[static_cast<size_t>(m_slot)]);
}

void CNudgeState::ShowValues() {
    const CProvinceMapIcons* icons = m_selection > 0 ? m_host.GetIcons(m_selection) : nullptr;
    if (!icons || m_slot == NO_SLOT) return;
    const double degrees = static_cast<double>(icons->GetAnchorRotation(m_slot)) * DEGREES_PER_RADIAN;
    // The cast drops the fraction: 44.9 degrees reads 44, while the anchor keeps its exact angle.
    m_view.SetText(Path("nudge_rotation"), std::to_string(static_cast<int32_t>(degrees)));
    m_view.SetText(Path("nudge_x"), Format("%.3f", icons->GetAnchorX(m_slot)));
    // The tool's z is the anchor's Y, the second axis of the map plane; the height is a separate
    // value.
    m_view.SetText(Path("nudge_z"), Format("%.3f", icons->GetAnchorY(m_slot)));
    m_view.SetText(Path("nudge_height"), Format("%.2f", icons->GetAnchorHeight(m_slot)));
}

// Called after each change to an anchor. Passing the current slot to OnSlotChanged again is what
// rewrites the texts.
void CNudgeState::RefreshSelection() {
    m_host.RefreshProvince(m_selection);
    m_host.SetNudgeProvince(m_selection);
    OnSlotChanged(m_slot);
}

// The coordinates are tested as not greater than 0, so a value that is not a number moves nothing
// either.
void CNudgeState::PlaceAt(float x, float z) {
    CProvinceMapIcons* icons = m_selection > 0 ? m_host.GetIcons(m_selection) : nullptr;
    // No ground under the mouse answers (0, 0): nothing moves.
    if (!icons || m_slot == NO_SLOT || !(x > 0.0f) || !(z > 0.0f)) return;
    icons->SetAnchorPosition(m_slot, x, z);
    RefreshSelection();
}

// Expects a selected province, which OnElementClicked has checked. Each branch reads the current
// value, changes it and writes it back.
void CNudgeState::Edit(const std::string& button) {
    CProvinceMapIcons* icons = m_host.GetIcons(m_selection);
    if (!icons || m_slot == NO_SLOT) return;
    const int32_t t = m_slot;
    // The name label (slot 3) stands far above the ground and moves in larger steps.
    const float heightStep = t == 3 ? 0.5f : 0.05f;
    if (button == "nudge_up") {
        icons->SetAnchorHeight(t, icons->GetAnchorHeight(t) + heightStep);
    } else if (button == "nudge_down") {
        icons->SetAnchorHeight(t, icons->GetAnchorHeight(t) - heightStep);
    } else if (button == "nudge_zero") {
        // The label returns to 1.0 rather than 0, which keeps it above the ground.
        icons->SetAnchorHeight(t, t == 3 ? 1.0f : 0.0f);
    } else if (button == "nudge_x_plus" || button == "nudge_x_minus") {
        // Both coordinates are set in one call, so the one that does not move is passed back
        // unchanged.
        icons->SetAnchorPosition(t, icons->GetAnchorX(t) + (button == "nudge_x_plus" ? 0.5f : -0.5f),
                                 icons->GetAnchorY(t));
    } else if (button == "nudge_z_plus" || button == "nudge_z_minus") {
        icons->SetAnchorPosition(t, icons->GetAnchorX(t),
                                 icons->GetAnchorY(t) + (button == "nudge_z_plus" ? 0.5f : -0.5f));
    } else {
        const int32_t step = button == "nudge_rotation_plus"          ? 5
                             : button == "nudge_rotation_minus"       ? -5
                             : button == "nudge_rotation_plus_plus"   ? 45
                             : button == "nudge_rotation_minus_minus" ? -45
                                                                      : 0;
        // A name that is no button of this method ends here, before the province is refreshed for
        // nothing.
        if (step == 0) return;
        icons->SetAnchorRotation(t, StepRotation(icons->GetAnchorRotation(t), step));
    }
    RefreshSelection();
}

void CNudgeState::OnElementClicked(const std::string& path, int32_t userValue) {
    if (path == std::string(SLOT_LIST) + "/box") {
        OnSlotChanged(userValue);
        return;
    }
    const std::string prefix = std::string(WINDOW) + "/";
    // Paths of other windows are ignored; the rest lose the prefix that Path put in front when the
    // buttons were bound.
    if (path.compare(0, prefix.size(), prefix) != 0) return;
    const std::string button = path.substr(prefix.size());
    if (button == "nudge_save") {
        Save();
        return;
    }
    if (button == "button_goto") {
        m_gotoShown = !m_gotoShown;
        m_view.SetShown("goto_box", m_gotoShown);
        return;
    }
    if (button == "nudge_mapmode") {
        m_checkMap = m_checkMap == 0 ? CHECK_COLORING : 0;
        // With no slot yet the host gets nullptr; the first selection then passes the array
        // through OnSlotChanged.
        m_host.ShowChecks(m_checkMap != 0 && m_slot != NO_SLOT ? &m_checks[static_cast<size_t>(m_slot)]
                                                               : nullptr);
        return;
    }
    // Every other button edits the selected province.
    if (m_selection <= 0) return;
    if (button == "next" || button == "prev") {
        const int32_t from = m_slot == NO_SLOT ? 0 : m_slot;
        // Going back adds SLOT_COUNT - 1 instead of taking 1 away, so the remainder is never
        // negative: from slot 0 it gives the last slot, and "next" from the last gives 0.
        OnSlotChanged((from + (button == "next" ? 1 : SLOT_COUNT - 1)) % SLOT_COUNT);
    } else if (button == "nudge_check") {
        if (m_slot == NO_SLOT) return;
        std::vector<uint8_t>& checks = m_checks[static_cast<size_t>(m_slot)];
        // The arrays were sized in Init, so a province beyond their end has no check to flip.
        if (static_cast<size_t>(m_selection) >= checks.size()) return;
        uint8_t& byte = checks[static_cast<size_t>(m_selection)];
        byte = byte == 0 ? 1 : 0;
        // The host is given the array again so that the colouring shows the flipped check at once.
        if (m_checkMap != 0) m_host.ShowChecks(&checks);
    } else {
        Edit(button);
    }
}

void CNudgeState::Save() {
    // A failure here is logged and does not keep the checks from being written.
    if (!m_host.SavePositions())
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "The positions file could not be written." << std::endl;
    if (!WriteChecks(m_checkFile, m_checks)) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "\"" << m_checkFile << "\" could not be written." << std::endl;
        return;
    }
    m_host.PrintConsole("Positions saved!.\n");
}
