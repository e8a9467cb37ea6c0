// CCreditsPanel: reading the credits file, starting the roll and scrolling it.
#include "source/frontend/creditspanel.h"

#include <cmath>
#include <ostream>

#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/filesystem.h"
#include "source/frontend/frontend.h"
#include "source/frontend/frontendview.h"

namespace {

// Reads a text file into lines and rolls them upwards through a fixed set of slots, each with a
// plain and a bold text box of which at most one is shown. Activate loads the file and takes the
// clock, Show fills the slots and starts the roll, and Update moves them and gives a slot that has
// left the top the next line. Activate has to come before Show, which starts no roll without
// lines. m_nextLine is the first line not yet given to a slot.
const char* const SOURCE = "creditspanel";
const char BOLD_MARK = '\xA7';
// A credits file larger than this is not read.
const uint64_t MAX_FILE_BYTES = 1u << 20;

}  // namespace

CCreditsPanel::CCreditsPanel(CFrontEnd& owner) : CMenuPanel(owner), m_slots(ELEMENTS) {
    owner.GetView().CreateWindow(WINDOW);
    owner.GetView().BindClick(std::string(WINDOW) + "/back_button");
    owner.GetView().SetShown(WINDOW, false);
}

CCreditsPanel::~CCreditsPanel() { m_owner.GetView().DestroyWindow(WINDOW); }

std::string CCreditsPanel::BoxPath(int32_t slot, bool bold) {
    return std::string(WINDOW) + (bold ? "/bold_" : "/line_") + std::to_string(slot);
}

// "a", a line break, the bold mark with "b" and another break give three lines: plain "a", bold
// "b" and an empty one. An empty text still gives one empty line.
std::vector<CCreditsPanel::SCreditLine> CCreditsPanel::ParseLines(const std::string& text,
                                                                  const std::string& fileName) {
    std::vector<SCreditLine> lines;
    size_t start = 0;
    int32_t number = 1;
    // A line break at the end of the file gives a last, empty line.
    for (;;) {
        const size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Removed before the length test, so the carriage return of a Windows line end does not
        // count towards the limit.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > MAX_LINE_BYTES) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Credits line " << number << " of " << fileName << " has " << line.size()
                << " bytes; cut to " << MAX_LINE_BYTES << std::endl;
            line.resize(MAX_LINE_BYTES);
        }
        SCreditLine credit;
        // Compares a single byte, so the mark must be the line's first byte; in UTF-8 the section
        // sign starts with a different one.
        credit.bold = !line.empty() && line[0] == BOLD_MARK;
        credit.text = credit.bold ? line.substr(1) : line;
        lines.push_back(credit);
        // Must come before start moves on: npos + 1 wraps to 0 and the loop would begin the file
        // again.
        if (end == std::string::npos) break;
        start = end + 1;
        ++number;
    }
    return lines;
}

void CCreditsPanel::ReadFile() {
    // Cleared first, so a failed read leaves no lines from an earlier one and Show then starts no
    // roll.
    m_lines.clear();
    const std::string path =
        CDirectorySettings::ResolveFilePath(CDirectorySettings::DIR_INTERFACE, "\\credits.txt");
    std::vector<uint8_t> bytes;
    if (path.empty() || platform::ReadWholeFile(platform::DiscPath(path), MAX_FILE_BYTES, bytes) !=
                            platform::EReadResult::Read) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "The credits file " << path << " could not be read" << std::endl;
        return;
    }
    m_lines = ParseLines(std::string(bytes.begin(), bytes.end()), path);
}

void CCreditsPanel::Activate() {
    ReadFile();
    // Without this the first step after a return to the panel would cover all the time spent away
    // from it.
    m_lastTime = m_owner.GetFrameClock();
    CFrontEndView& view = m_owner.GetView();
    view.SetShown(WINDOW, true);
    view.BringToFront(WINDOW);
}

// An empty slot stays hidden whatever is asked. The box of the other style is hidden as well,
// since the slot may have changed style with its new line.
void CCreditsPanel::SetSlotShown(int32_t slot, bool shown) {
    SSlot& entry = m_slots[static_cast<size_t>(slot)];
    const bool bold = entry.line >= 0 && m_lines[static_cast<size_t>(entry.line)].bold;
    entry.shown = shown && entry.line >= 0;
    CFrontEndView& view = m_owner.GetView();
    view.SetShown(BoxPath(slot, bold), entry.shown);
    view.SetShown(BoxPath(slot, !bold), false);
}

void CCreditsPanel::Assign(int32_t slot, int32_t line) {
    SSlot& entry = m_slots[static_cast<size_t>(slot)];
    entry.line = line;
    CFrontEndView& view = m_owner.GetView();
    // A slot past the file's last line stays empty.
    const bool bold = line >= 0 && m_lines[static_cast<size_t>(line)].bold;
    view.SetText(BoxPath(slot, bold), line >= 0 ? m_lines[static_cast<size_t>(line)].text : std::string());
    // Clears what an earlier line of the other style left behind.
    view.SetText(BoxPath(slot, !bold), std::string());
    SetSlotShown(slot, entry.shown);
}

// Moves only the box in use, so the line must be assigned first. The slot keeps its fraction and
// only the drawn position is cut to whole units, so small steps add up.
void CCreditsPanel::Place(int32_t slot) {
    const SSlot& entry = m_slots[static_cast<size_t>(slot)];
    const bool bold = entry.line >= 0 && m_lines[static_cast<size_t>(entry.line)].bold;
    m_owner.GetView().SetPosition(BoxPath(slot, bold), static_cast<int32_t>(entry.x) + ORIGIN_X,
                                  static_cast<int32_t>(entry.y) + ORIGIN_Y);
}

void CCreditsPanel::Show() {
    m_nextLine = 0;
    m_rolling = false;
    for (int32_t slot = 0; slot < ELEMENTS; ++slot) {
        // Reset before any slot looks up its line: Activate may have replaced m_lines, and an old
        // index could lie past its end.
        m_slots[static_cast<size_t>(slot)] = SSlot();
        Assign(slot, -1);
    }
    if (m_lines.empty()) return;
    m_rolling = true;
    for (int32_t slot = 0; slot < ELEMENTS; ++slot) {
        SSlot& entry = m_slots[static_cast<size_t>(slot)];
        entry.x = static_cast<float>(START_X);
        // The slots queue below the visible range: slot 0 starts at BOTTOM + 40 and slot 2 two
        // line spacings further down, so they come in one after another.
        entry.y = static_cast<float>(BOTTOM + 40 + slot * LINE_SPACING);
        // A file shorter than the slots leaves the rest empty.
        const int32_t line = m_nextLine < static_cast<int32_t>(m_lines.size()) ? m_nextLine : -1;
        Assign(slot, line);
        if (line >= 0) ++m_nextLine;
        Place(slot);
    }
}

void CCreditsPanel::Hide() {
    CFrontEndView& view = m_owner.GetView();
    for (int32_t slot = 0; slot < ELEMENTS; ++slot) SetSlotShown(slot, false);
    view.SetShown(WINDOW, false);
    m_rolling = false;
}

void CCreditsPanel::Update() {
    if (!m_rolling) return;
    const double now = m_owner.GetFrameClock();
    // Subtracted as doubles and narrowed afterwards, so a large clock value does not cost the
    // small difference its precision.
    const auto dt = static_cast<float>(now - m_lastTime);
    m_lastTime = now;
    const int32_t count = static_cast<int32_t>(m_lines.size());
    for (int32_t slot = 0; slot < ELEMENTS; ++slot) {
        SSlot& entry = m_slots[static_cast<size_t>(slot)];
        entry.y -= dt * SCROLL_SPEED;
        Place(slot);
        // A slot at BOTTOM or below matches neither branch and stays hidden, as Show or its last
        // pass over the top left it.
        if (entry.y < TOP) {
            SetSlotShown(slot, false);
        } else if (entry.y < BOTTOM) {
            SetSlotShown(slot, true);
        }
        if (entry.y < TOP && m_nextLine < count) {
            // Moves down by the height of the whole set instead of to a fixed place, so the
            // spacing holds: a slot 3 above TOP lands 3 above TOP plus that height. It stays
            // hidden until it rises past BOTTOM again.
            entry.y += static_cast<float>(ELEMENTS * LINE_SPACING);
            Assign(slot, m_nextLine);
            ++m_nextLine;
        } else if (entry.y < TOP - 100) {
            // With no lines left the slot is held here, hidden, instead of moving up without end:
            // TOP - 130 becomes TOP - 100.
            entry.y = static_cast<float>(TOP - 100);
        }
    }
    m_owner.GetView().BringToFront(WINDOW);
}

bool CCreditsPanel::OnElementClicked(const std::string& path, int32_t /*userValue*/) {
    if (path != std::string(WINDOW) + "/back_button") return false;
    Hide();
    m_owner.SwitchPanel(PANEL_MAIN_MENU);
    return true;
}
