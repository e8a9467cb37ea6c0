// CInputReplay: the script reader and the steps, played through synthetic window-system events.
#include "source/application/inputreplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/musicplayer.h"
#include "brennagardlib/core/sdlmusicplayer.h"
#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/gfxtypes/progressbar3dtype.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/primitivescontainer.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/vector2.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/guitextsprite.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/platform/syntheticinput.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/session/idler.h"
#include "brennagardlib/session/tooltipbox.h"
#include "source/application/frontendscreen.h"
#include "source/application/gamescreen.h"
#include "source/application/gamestate.h"
#include "source/application/nudgescreen.h"
#include "source/application/qz_application.h"
#include "source/characters/character.h"
#include "source/ingame/mappicture.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/selectionlist.h"
#include "source/mapgraphics/emfxanimatedactorobject.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapcameracontrol.h"
#include "source/mapgraphics/mapiconarms.h"
#include "source/mapgraphics/mapiconrules.h"
#include "source/mapgraphics/mapviewstate.h"
#include "source/mapgraphics/movearrow.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/military/unit.h"

namespace fs = std::filesystem;

namespace {

const char* const SOURCE = "inputreplay";

// The map view of the current screen: the in-game screen's, or the one behind the game setup; null when
// the screen draws no map.
CMapViewState* ShownMapView(CApplication& application) {
    CIdler* idler = application.GetCurrentIdler();
    if (auto* game = dynamic_cast<CGameScreenState*>(idler)) return game->GetMapView();
    if (auto* tool = dynamic_cast<CNudgeScreenState*>(idler)) return tool->GetMapView();
    if (auto* menus = dynamic_cast<CFrontEndScreenState*>(idler))
        return menus->GetCurrentPanel() == PANEL_GAME_SETUP ? menus->GetMapView() : nullptr;
    return nullptr;
}
// The frames a condition wait lasts at most unless the line says otherwise.
constexpr int32_t DEFAULT_WAIT_LIMIT = 3000;
// The seconds a wait for another machine's file gives it.
constexpr int32_t MACHINE_WAIT_SECONDS = 120;
// The seconds a wait for a line of this program's game log gives it: what it waits for may take another
// machine's whole work (a save sent, stored and loaded there), however loaded the computer.
constexpr int32_t LOG_WAIT_SECONDS = 600;
// How far from the window's edges the replay puts the cursor on the map: nearer, the camera scrolls.
constexpr int32_t EDGE_CLEARANCE = 40;
// The frames a picture taken by the in-game picture key may take to appear.
constexpr int32_t PICTURE_WAIT_LIMIT = 120;
// The folder of the in-game pictures and the name they start with.
const char* const PICTURE_DIRECTORY = "Screenshots";
const char* const PICTURE_PREFIX = "kaldera_";
// The frames after which the picture key is pressed again while no picture has appeared.
constexpr int32_t PICTURE_KEY_REPEAT = 20;

std::vector<std::string> SplitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

bool ReadCount(const std::string& text, int32_t low, int32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::atoi(text.c_str());
    return value >= low;
}

// A picture name: letters, digits, '_' and '-', at most 64 of them, so that it stays inside the folder.
bool IsPictureName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// The held form of a key step: +1 "key NAME down", -1 "key NAME up", 0 a press and release. Key names
// never end in a lower-case " down" or " up" ("Down", "PageUp", "Left Shift").
int32_t KeyHoldOf(const CInputReplay::SStep& step) {
    if (step.arguments.size() < 2) return 0;
    const std::string& last = step.arguments.back();
    return last == "down" ? 1 : last == "up" ? -1 : 0;
}

// The key name of a key step: the rest of the line, less the held form's last word.
std::string KeyNameOf(const CInputReplay::SStep& step) {
    if (KeyHoldOf(step) == 0) return step.rest;
    const size_t cut = step.rest.find_last_of(" \t");
    const size_t end = step.rest.find_last_not_of(" \t", cut);
    return end == std::string::npos ? std::string() : step.rest.substr(0, end + 1);
}

// Whether a click step aims at the element's right end.
bool IsClickRight(const CInputReplay::SStep& step) {
    return step.arguments.size() >= 2 && step.arguments[1] == "right";
}

// Whether a click step moves, presses and releases in one frame.
bool IsClickNow(const CInputReplay::SStep& step) {
    return !step.arguments.empty() && step.arguments.back() == "now";
}

// The problem of a step's arguments, or empty when the step is good.
std::string CheckStep(const CInputReplay::SStep& step) {
    const std::vector<std::string>& a = step.arguments;
    int32_t number = 0;
    if (step.command == "hover" || step.command == "press") {
        if (a.size() != 1) return "'" + step.command + "' needs an element path";
        return std::string();
    }
    if (step.command == "release") return a.empty() ? std::string() : "'release' takes nothing";
    if (step.command == "dclick") {
        if (a.size() != 1) return "'dclick' needs an element path";
        return std::string();
    }
    if (step.command == "click" || step.command == "rclick" || step.command == "move") {
        // A last word "now" moves, presses and releases in one frame.
        const size_t count = !a.empty() && a.back() == "now" ? a.size() - 1 : a.size();
        // An element clicked at its right end: "click PATH right".
        if (count == 2 && a[1] == "right" && a[0] != "province" && a[0] != "army" && a[0] != "at")
            return std::string();
        if (count == 0)
            return "'" + step.command + "' needs an element, 'province ID', 'army ID' or 'at X Y'";
        if (a[0] == "province" || (a[0] == "army" && step.command != "rclick")) {
            if (count != 2 || !ReadCount(a[1], 1, number)) return "'" + a[0] + "' needs a province id";
            return std::string();
        }
        if (a[0] == "at") {
            int32_t y = 0;
            if (count != 3 || !ReadCount(a[1], 0, number) || !ReadCount(a[2], 0, y))
                return "'at' needs two pixel coordinates";
            return std::string();
        }
        if (count != 1) return "an element path has no spaces";
        return std::string();
    }
    if (step.command == "drag") {
        int32_t value = 0;
        bool ok = a.size() == 4;
        for (size_t i = 0; ok && i < a.size(); ++i) ok = ReadCount(a[i], 0, value);
        if (ok || (a.size() == 2 && a[0] == "army" && ReadCount(a[1], 1, value))) return std::string();
        return "'drag' needs 'X0 Y0 X1 Y1' or 'army PROVINCE'";
    }
    if (step.command == "hold") {
        int32_t value = 0;
        bool ok = a.size() == 4;
        for (size_t i = 0; ok && i < a.size(); ++i) ok = ReadCount(a[i], 0, value);
        return ok ? std::string() : "'hold' needs 'X0 Y0 X1 Y1'";
    }
    if (step.command == "release") return a.empty() ? std::string() : "'release' takes nothing";
    if (step.command == "wheel") {
        const bool negative = a.size() == 1 && !a[0].empty() && a[0][0] == '-';
        if (a.size() != 1 || !ReadCount(negative ? a[0].substr(1) : a[0], 1, number) || number > 100)
            return "'wheel' needs a number of notches, 1 to 100 or -1 to -100";
        return std::string();
    }
    if (step.command == "key") {
        if (step.rest.empty() || KeyNameOf(step).empty()) return "'key' needs a key name";
        return std::string();
    }
    if (step.command == "type" || step.command == "note") {
        if (step.rest.empty()) return "'" + step.command + "' needs a text";
        return std::string();
    }
    if (step.command == "wait") {
        if (a.size() == 1 && ReadCount(a[0], 0, number)) return std::string();
        if (!a.empty() && a[0] == "date" && (a.size() == 1 || (a.size() == 2 && ReadCount(a[1], 1, number))))
            return std::string();
        if (a.size() >= 2 && a[0] == "screen" && (a[1] == "frontend" || a[1] == "ingame") &&
            (a.size() == 2 || (a.size() == 3 && ReadCount(a[2], 1, number))))
            return std::string();
        if (a.size() >= 2 && (a[0] == "file" || a[0] == "machine" || a[0] == "log")) return std::string();
        if (a.size() == 2 && a[0] == "seconds" && ReadCount(a[1], 1, number) && number <= 30)
            return std::string();
        if (!a.empty() && a[0] == "camera" &&
            (a.size() == 1 || (a.size() == 2 && ReadCount(a[1], 1, number))))
            return std::string();
        if (a.size() >= 2 && a[0] == "empty" && ReadCount(a[1], 1, number) &&
            (a.size() == 2 || (a.size() == 3 && ReadCount(a[2], 1, number))))
            return std::string();
        if (a.size() >= 2 && a[0] == "element" &&
            (a.size() == 2 || (a.size() == 3 && ReadCount(a[2], 1, number))))
            return std::string();
        return "'wait' needs frames, 'date', 'camera', 'empty PROVINCE', 'screen frontend|ingame' or "
               "'element PATH' (each with an optional frame limit), 'file PATH', 'machine PATH', 'log TEXT' "
               "or 'seconds 1..30'";
    }
    if (step.command == "screenshot") {
        if (a.size() != 1 || !IsPictureName(a[0]))
            return "'screenshot' needs a name of letters, digits, '_' and '-'";
        return std::string();
    }
    if (step.command == "resize") {
        int32_t height = 0;
        if (a.size() != 2 || !ReadCount(a[0], 1, number) || !ReadCount(a[1], 1, height))
            return "'resize' needs a width and a height";
        return std::string();
    }
    if (step.command == "locate") {
        if (a.size() == 1) return std::string();
        if (a.size() == 2 &&
            (a[0] == "army" || a[0] == "province" || a[0] == "name" || a[0] == "construction") &&
            ReadCount(a[1], 1, number))
            return std::string();
        return "'locate' needs an element path, or 'army', 'province', 'name' or 'construction' and a "
               "province id";
    }
    if (step.command == "report") {
        if (a.size() == 1 && (a[0] == "camera" || a[0] == "music" || a[0] == "player" || a[0] == "volumes" ||
                              a[0] == "tooltip"))
            return std::string();
        return "'report' needs 'camera', 'music', 'player', 'volumes' or 'tooltip'";
    }
    if (step.command == "quit") return a.empty() ? std::string() : "'quit' takes nothing";
    return "unknown command '" + step.command + "'";
}

// The frames a click or press waits for a disabled button to be enabled.
constexpr int32_t DISABLED_WAIT = 600;

// The name and index of a path part ("bookmark#2": "bookmark", 2).
void SplitPart(const std::string& part, std::string& name, int32_t& index) {
    const size_t hash = part.find('#');
    name = part.substr(0, hash);
    index = 0;
    if (hash != std::string::npos && !ReadCount(part.substr(hash + 1), 0, index)) index = -1;
}

// Whether the element and every window holding it are shown.
bool IsShownWithWindows(const CGui& gui, const CGuiElement* element) {
    if (!element->IsShown() || element->IsMarkedForDeletion()) return false;
    for (const auto& live : gui.GetLiveElements()) {
        if (live.get() == element || !live->IsWindow()) continue;
        if (live->Contains(element) && !live->IsShown()) return false;
    }
    return true;
}

// The shown element of the path, or null.
const CGuiElement* FindElement(const CGui& gui, const std::string& path) {
    const CGuiElement* inside = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string name;
        int32_t index = 0;
        SplitPart(part, name, index);
        if (name.empty() || index < 0) return nullptr;
        const CGuiElement* found = nullptr;
        for (const auto& live : gui.GetLiveElements()) {
            const CGuiElement* element = live.get();
            if (element == inside || element->GetName() != name) continue;
            if (inside && !inside->Contains(element)) continue;
            if (!IsShownWithWindows(gui, element)) continue;
            if (index-- == 0) {
                found = element;
                break;
            }
        }
        if (!found) return nullptr;
        inside = found;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return inside;
}

// The screen rectangle of the element's first pick target; false when it has none.
// For a text element, " lines \"A|B\"": the lines its text is drawn in, as the font lays them out in
// the box (each without the spaces it ends with); empty for other elements.
std::string ShownText(const CGuiElement* element) {
    const CGuiTextSprite* sprite = nullptr;
    if (const auto* box = dynamic_cast<const CInstantTextBox*>(element)) sprite = box->GetSprite();
    if (const auto* button = dynamic_cast<const CWindowButton*>(element))
        sprite = dynamic_cast<const CGuiTextSprite*>(button->GetVisual());
    auto* font = sprite ? dynamic_cast<CBitmapFont*>(sprite->GetFont()) : nullptr;
    if (!font) return std::string();
    const std::string& text = sprite->GetShownText();
    std::vector<CBitmapFont::SLine> lines;
    font->LayoutLines(text.data(), static_cast<int32_t>(text.size()), sprite->GetPlacement().maxWidth,
                      static_cast<int16_t>(sprite->GetPlacement().borderSize & 0xFFFFu), lines);
    std::string out;
    for (const CBitmapFont::SLine& line : lines) {
        std::string part =
            text.substr(static_cast<size_t>(line.begin), static_cast<size_t>(line.end - line.begin));
        while (!part.empty() && part.back() == ' ') part.pop_back();
        out += (out.empty() ? "" : "|") + part;
    }
    return " lines \"" + out + "\"";
}

bool ElementRect(const CGraphics& graphics, const CGuiElement* element, int32_t& x, int32_t& y,
                 int32_t& width, int32_t& height) {
    for (const SPickEntry& entry : graphics.GetPickTargets()) {
        if (entry.receiver != element) continue;
        if (const auto* text = dynamic_cast<const CGuiTextSprite*>(entry.object)) {
            // A text is drawn at its anchor inside the node's place, in its box: the node's own place is
            // the holding window's corner.
            float left = 0.0f, top = 0.0f;
            text->GetTextScreenPosition(left, top);
            x = static_cast<int32_t>(left);
            y = static_cast<int32_t>(top);
            width = text->GetPlacement().maxWidth;
            height = text->GetPlacement().maxHeight;
            return width > 0 && height > 0;
        }
        const auto* object = dynamic_cast<const CSceneObject2D*>(entry.object);
        if (!object) continue;
        CVector2 at;
        object->GetScreenPosition(at);
        SPixelSize size;
        object->GetSize(size);
        width = size.width;
        height = size.height;
        if (width <= 0 || height <= 0) {
            width = object->GetDefaultWidth();
            height = object->GetDefaultHeight();
        }
        x = static_cast<int32_t>(at.x);
        y = static_cast<int32_t>(at.y);
        return true;
    }
    return false;
}

// The middle of the element's first pick target on the screen (or a point 4 pixels in from its right
// end, halfway down); false when it has none.
bool ElementPoint(const CGraphics& graphics, const CGuiElement* element, int32_t& x, int32_t& y,
                  bool rightEnd = false) {
    int32_t width = 0, height = 0;
    if (!ElementRect(graphics, element, x, y, width, height)) return false;
    x += rightEnd && width > 8 ? width - 4 : width / 2;
    y += height / 2;
    return true;
}

// Whether a shown GUI element lies at the point of the screen, so that a click there is the element's and
// not the map's. Each element's own pick test decides (the graphics' hit list is the one of the last
// drawn cursor point, not of this one).
bool IsOverGui(int32_t x, int32_t y) {
    CGraphics* graphics = CGraphics::GetInstance();
    const CGui* gui = CGui::GetGlobal();
    if (!graphics || !gui) return false;
    for (const SPickEntry& entry : graphics->GetPickTargets()) {
        const auto* element = dynamic_cast<const CGuiElement*>(entry.receiver);
        auto* object = dynamic_cast<CSceneObject2D*>(entry.object);
        if (!element || !object || !object->IsShown()) continue;
        if (object->Intersect(static_cast<float>(x), static_cast<float>(y), CMatrix44(), 0.0f, 0.0f, 1.0f, 0,
                              0) > 0.0f &&
            IsShownWithWindows(*gui, element))
            return true;
    }
    return false;
}

// Looks in rings around the start point (every 4 pixels, up to 240 away) for a point that passes the
// test.
template <class Test>
bool SearchAround(float startX, float startY, int32_t width, int32_t height, Test test, int32_t& x,
                  int32_t& y) {
    for (int32_t radius = 0; radius <= 240; radius += 4) {
        const int32_t steps = radius == 0 ? 1 : 8 + radius / 2;
        for (int32_t i = 0; i < steps; ++i) {
            const double angle = 6.283185307179586 * i / steps;
            const int32_t px = static_cast<int32_t>(std::lround(startX + radius * std::cos(angle)));
            const int32_t py = static_cast<int32_t>(std::lround(startY + radius * std::sin(angle)));
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            if (test(px, py)) {
                x = px;
                y = py;
                return true;
            }
        }
    }
    return false;
}

// The pixel of a world point on a width x height screen; false behind the camera or beyond its far end.
// Unlike the map icons' projection, points far down the view still count: a click needs only the pixel.
bool ProjectPoint(const CMatrix44& viewProjection, const CVector3& point, int32_t width, int32_t height,
                  float& x, float& y) {
    float clip[4];
    for (int i = 0; i < 4; ++i)
        clip[i] = point.x * viewProjection.m[0][i] + point.y * viewProjection.m[1][i] +
                  point.z * viewProjection.m[2][i] + viewProjection.m[3][i];
    if (clip[3] <= 0.0f) return false;
    const float depth = clip[2] / clip[3];
    if (depth <= 0.0f || depth >= 1.0f) return false;
    x = (clip[0] / clip[3] + 1.0f) * 0.5f * static_cast<float>(width);
    y = (1.0f - clip[1] / clip[3]) * 0.5f * static_cast<float>(height);
    return true;
}

std::set<std::string> ListPictures() {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(PICTURE_DIRECTORY, error))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

// What the current step keeps between frames.
struct CInputReplay::SState {
    int32_t phase = 0;
    int32_t frames = 0;
    int32_t x = 0;
    int32_t y = 0;
    bool centred = false;
    // The far corner of a drag.
    int32_t endX = 0;
    int32_t endY = 0;
    // The element of a wait was found in the frame before.
    bool seen = false;
    // The camera's position, pitch and yaw in the frame before (wait camera).
    float camera[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    CDate date{0};
    std::set<std::string> pictures;
    bool pictureWanted = false;
    // When the step began (wait machine, wait log).
    std::chrono::steady_clock::time_point started;
    // How far the game log was read (wait log).
    std::streamoff logRead = 0;
};

CInputReplay::CInputReplay(CApplication& application)
    : m_application(application), m_state(std::make_unique<SState>()) {}

CInputReplay::~CInputReplay() = default;

bool CInputReplay::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Replay: cannot read the script " << path << std::endl;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    m_fileName = path;
    std::vector<std::string> problems;
    m_steps = Parse(text.str(), path, problems);
    for (const std::string& problem : problems) Log(SOURCE, __LINE__, LOGCAT_ERROR) << problem << std::endl;
    m_next = 0;
    *m_state = SState();
    Log(SOURCE, __LINE__, LOGCAT_GAME) << "Replay: " << m_steps.size() << " steps from " << path << std::endl;
    return true;
}

std::vector<CInputReplay::SStep> CInputReplay::Parse(const std::string& text, const std::string& fileName,
                                                     std::vector<std::string>& problems) {
    std::vector<SStep> steps;
    std::istringstream in(text);
    std::string line;
    int32_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        SStep step;
        step.line = number;
        const size_t commandEnd = line.find_first_of(" \t", first);
        step.command =
            line.substr(first, commandEnd == std::string::npos ? std::string::npos : commandEnd - first);
        if (commandEnd != std::string::npos) {
            const size_t restStart = line.find_first_not_of(" \t", commandEnd);
            if (restStart != std::string::npos) {
                step.rest = line.substr(restStart);
                const size_t restEnd = step.rest.find_last_not_of(" \t");
                step.rest.resize(restEnd + 1);
            }
        }
        step.arguments = SplitWords(step.rest);
        const std::string problem = CheckStep(step);
        if (!problem.empty()) {
            problems.push_back(fileName + "(" + std::to_string(number) + "): " + problem + "; line skipped");
            continue;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

bool CInputReplay::IsFinished() const { return m_next >= m_steps.size(); }

void CInputReplay::Fail(const SStep& step, const std::string& problem) {
    Log(SOURCE, __LINE__, LOGCAT_ERROR) << m_fileName << "(" << step.line << "): " << problem << std::endl;
}

void CInputReplay::OnFrame(bool afterUpdate) {
    if (afterUpdate) {
        // The front end's picture is drawn again and read before it is shown.
        if (!m_state->pictureWanted) return;
        m_state->pictureWanted = false;
        CGraphics* graphics = CGraphics::GetInstance();
        const SStep& step = m_steps[m_next];
        auto* menus = dynamic_cast<CFrontEndScreenState*>(m_application.GetCurrentIdler());
        bool drawn = false;
        auto* tool = dynamic_cast<CNudgeScreenState*>(m_application.GetCurrentIdler());
        if (menus) {
            drawn = menus->DrawFrame();
        } else if (tool) {
            drawn = tool->DrawFrame();
        } else if (graphics && graphics->CheckDevice()) {
            graphics->BeginScene(true);
            graphics->RenderGui(false);
            graphics->EndScene();
            drawn = true;
        }
        if (!graphics || !drawn) {
            Fail(step, "no device to take the picture from");
            return;
        }
        std::error_code ignored;
        fs::create_directories(PICTURE_DIRECTORY, ignored);
        const std::string path = std::string(PICTURE_DIRECTORY) + "/" + step.arguments[0] + ".bmp";
        std::string error;
        if (SaveBackBufferFile(*graphics, path, error)) {
            Log(SOURCE, __LINE__, LOGCAT_GAME) << "Replay: picture " << path << std::endl;
        } else {
            Fail(step, "the picture was not written: " + error);
        }
        return;
    }
    if (m_state->pictureWanted) return;
    while (m_next < m_steps.size()) {
        if (!RunStep(m_steps[m_next])) return;
        ++m_next;
        *m_state = SState();
    }
}

bool CInputReplay::RunStep(const SStep& step) {
    if (step.command == "click" || step.command == "dclick") return RunClick(step, false);
    if (step.command == "rclick") return RunClick(step, true);
    if (step.command == "hover" || step.command == "press") return RunClick(step, false);
    if (step.command == "release") {
        platform::PushMouseButton(platform::EMouseButton::Left, false, m_pointerX, m_pointerY);
        return true;
    }
    if (step.command == "wait") return RunWait(step);
    if (step.command == "drag") return RunDrag(step);
    if (step.command == "hold") return RunDrag(step, true);
    if (step.command == "wheel") return RunWheel(step);
    if (step.command == "move") return RunClick(step, false, true);
    if (step.command == "screenshot") return RunScreenshot(step);
    if (step.command == "key") {
        const std::string name = KeyNameOf(step);
        if (const int32_t hold = KeyHoldOf(step)) {
            // Held down until a later "key NAME up".
            if (!platform::PushKey(name, hold > 0))
                Fail(step, "the key '" + name + "' cannot be " + (hold > 0 ? "pressed" : "released"));
            return true;
        }
        if (m_state->phase == 0) {
            if (!platform::PushKey(name, true)) {
                Fail(step, "the key '" + name + "' cannot be pressed");
                return true;
            }
            m_state->phase = 1;
            return false;
        }
        platform::PushKey(name, false);
        return true;
    }
    if (step.command == "type") {
        if (!platform::PushText(step.rest)) Fail(step, "the text cannot be typed");
        return true;
    }
    if (step.command == "note") {
        const CGameState* state = GetGameState();
        const char* screen = dynamic_cast<CGameScreenState*>(m_application.GetCurrentIdler()) ? "ingame"
                             : dynamic_cast<CFrontEndScreenState*>(m_application.GetCurrentIdler())
                                 ? "frontend"
                                 : "other";
        const auto* game = dynamic_cast<const CGameScreenState*>(m_application.GetCurrentIdler());
        std::string selected;
        if (game) {
            for (const CSelectable* member : game->GetSelection()) {
                if (const auto* province = dynamic_cast<const CProvince*>(member))
                    selected += " province " + std::to_string(province->GetId());
                else if (const auto* army = dynamic_cast<const CUnit*>(member)) {
                    selected += " army " + std::to_string(army->GetId().GetId()) + " at " +
                                std::to_string(army->GetLocation() ? army->GetLocation()->GetId() : -1) +
                                " path";
                    for (int32_t step : army->GetPath()) selected += " " + std::to_string(step);
                }
            }
        }
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "Replay note: " << step.rest << " (date "
            << (state ? state->GetDate().ToString() : std::string("none")) << ", screen " << screen
            << ", speed " << (state ? state->GetSpeed() : 0) << ", paused "
            << (game && game->IsPaused() ? "yes" : "no") << ", selected"
            << (selected.empty() ? " none" : selected) << ")" << std::endl;
        if (CMapViewState* view = game ? game->GetMapView() : nullptr) {
            const CMapCameraControl& camera = view->GetCameraControl();
            const CVector3& at = camera.GetPosition();
            const CVector3& target = camera.GetTargetPosition();
            Log(SOURCE, __LINE__, LOGCAT_GAME)
                << "Replay camera: at " << at.x << " " << at.y << " " << at.z << " target " << target.x << " "
                << target.y << " " << target.z << " pitch " << camera.GetPitch() << " yaw " << camera.GetYaw()
                << (camera.IsMoving() ? " moving" : " at rest") << std::endl;
        }
        return true;
    }
    if (step.command == "locate") {
        if (step.arguments.size() == 2) {
            RunLocateOnMap(step);
            return true;
        }
        CGui* gui = m_application.GetGui();
        CGraphics* graphics = CGraphics::GetInstance();
        const CGuiElement* element = gui ? FindElement(*gui, step.rest) : nullptr;
        int32_t x = 0, y = 0, width = 0, height = 0;
        if (element && graphics && ElementRect(*graphics, element, x, y, width, height)) {
            // A button tells the frame it shows (1 normal, 2 pressed or chosen, 3 under the cursor).
            const auto* button = dynamic_cast<const CWindowButton*>(element);
            Log(SOURCE, __LINE__, LOGCAT_GAME)
                << "Replay: element " << step.rest << " at " << x << " " << y << " size " << width << " "
                << height << (button ? " frame " + std::to_string(button->GetFrame()) : std::string())
                << ShownText(element) << std::endl;
        } else {
            Log(SOURCE, __LINE__, LOGCAT_GAME)
                << "Replay: element " << step.rest << " is not shown" << std::endl;
        }
        return true;
    }
    if (step.command == "resize") {
        const int32_t width = std::atoi(step.arguments[0].c_str());
        const int32_t height = std::atoi(step.arguments[1].c_str());
        if (m_state->phase == 0) {
            // Through the window layer, as a player's resize comes: the window's size message follows.
            platform::SetClientSize(m_application.GetWindow(), width, height);
            m_state->phase = 1;
            return false;
        }
        int32_t drawnWidth = 0, drawnHeight = 0;
        if (CGraphics* graphics = CGraphics::GetInstance()) graphics->GetResolution(drawnWidth, drawnHeight);
        if (drawnWidth == width && drawnHeight == height) {
            Log(SOURCE, __LINE__, LOGCAT_GAME)
                << "Replay: the window is " << width << "x" << height << std::endl;
            return true;
        }
        if (m_state->frames++ < DEFAULT_WAIT_LIMIT) return false;
        Fail(step, "the window did not take the size " + step.arguments[0] + "x" + step.arguments[1]);
        return true;
    }
    if (step.command == "report") {
        Report(step.arguments[0]);
        return true;
    }
    if (step.command == "quit") {
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "Replay: quit" << std::endl;
        platform::PostQuitMessage(0);
        return true;
    }
    return true;
}

void CInputReplay::Report(const std::string& what) {
    std::ostringstream line;
    if (what == "camera") {
        CMapViewState* view = ShownMapView(m_application);
        if (view) {
            const CVector3& at = view->GetCameraControl().GetPosition();
            line << "camera at " << at.x << " " << at.y << " " << at.z;
        } else {
            line << "camera none";
        }
    } else if (what == "volumes") {
        const CGameSettings* settings = CGameSettings::GetInstance();
        line << "volumes master " << settings->GetMasterVolume() << " effects "
             << settings->GetSoundFxVolume() << " music " << settings->GetMusicVolume() << " ambient "
             << settings->GetAmbientVolume();
    } else if (what == "tooltip") {
        // The shown text on one line, its line breaks as "|".
        const CIdler* idler = m_application.GetCurrentIdler();
        std::string text = idler ? idler->GetShownTooltip() : std::string();
        for (char& c : text) {
            if (c == '\n') c = '|';
        }
        if (text.empty()) {
            line << "tooltip none";
        } else {
            int32_t width = 0, height = 0;
            if (CTooltipBox* box = idler->GetTooltipBox()) box->GetSize(width, height);
            line << "tooltip at " << idler->GetTooltipX() << " " << idler->GetTooltipY() << " size " << width
                 << " " << height << " '" << text << "'";
        }
    } else if (what == "music") {
        CMusicPlayer* music = CMusicPlayer::GetInstance();
        const auto* player = dynamic_cast<const CSdlMusicPlayer*>(music);
        line << "music " << (music && music->IsPlaying() ? "playing" : "stopped") << " "
             << (player && !player->GetFile().empty() ? player->GetFile() : std::string("none"));
    } else {
        const CGameState* state = GetGameState();
        const CCharacter* player = state ? state->GetPlayerCharacter() : nullptr;
        if (IsValidCharacter(player)) {
            line << "player " << player->GetId().GetId() << " gold " << FixedToString(player->GetWealth());
        } else {
            line << "player none";
        }
    }
    Log(SOURCE, __LINE__, LOGCAT_GAME) << "Replay: " << line.str() << std::endl;
}

bool CInputReplay::RunClick(const SStep& step, bool right, bool move) {
    const platform::EMouseButton button =
        right ? platform::EMouseButton::Right : platform::EMouseButton::Left;
    SState& state = *m_state;
    if (state.phase == 1 && move) {
        m_pointerX = state.x;
        m_pointerY = state.y;
        return true;
    }
    if (state.phase == 1) {
        // A GUI element placed in its first frame may still move: the cursor follows it until it stands.
        const std::string& target = step.arguments[0];
        if (target != "at" && target != "province" && target != "army" && ++state.frames < 10) {
            CGui* gui = m_application.GetGui();
            CGraphics* graphics = CGraphics::GetInstance();
            const CGuiElement* element = gui ? FindElement(*gui, target) : nullptr;
            int32_t x = state.x, y = state.y;
            if (element && graphics && ElementPoint(*graphics, element, x, y, IsClickRight(step)) &&
                (x != state.x || y != state.y)) {
                state.x = x;
                state.y = y;
                platform::PushMouseMotion(x, y);
                return false;
            }
        }
        m_pointerX = state.x;
        m_pointerY = state.y;
        // A hover ends with the pointer standing on the element, a press with its button held there.
        if (step.command == "hover") return true;
        platform::PushMouseButton(button, true, state.x, state.y);
        state.phase = 2;
        return step.command == "press";
    }
    if (state.phase == 2) {
        platform::PushMouseButton(button, false, state.x, state.y);
        if (step.command != "dclick") return true;
        // The second press of a double click, a frame later: its click count is 2.
        state.phase = 4;
        return false;
    }
    if (state.phase == 4) {
        platform::PushMouseButton(button, true, state.x, state.y, 2);
        state.phase = 5;
        return false;
    }
    if (state.phase == 5) {
        platform::PushMouseButton(button, false, state.x, state.y, 2);
        return true;
    }
    if (state.phase == 3) {
        // The camera was moved over the province: it glides there, and a frame draws the map there.
        CMapViewState* view = ShownMapView(m_application);
        const CVector3 at = view ? view->GetCameraControl().GetPosition() : CVector3();
        const CVector3 to = view ? view->GetCameraControl().GetTargetPosition() : CVector3();
        const bool arrived = std::fabs(at.x - to.x) + std::fabs(at.z - to.z) < 0.5f;
        if ((!arrived || ++state.frames < 3) && state.frames < 600) {
            if (!arrived) ++state.frames;
            return false;
        }
        state.phase = 0;
    }
    const std::vector<std::string>& a = step.arguments;
    bool found = false;
    if (a[0] == "at") {
        state.x = std::atoi(a[1].c_str());
        state.y = std::atoi(a[2].c_str());
        found = true;
    } else if (a[0] == "province" || a[0] == "army") {
        CMapViewState* view = ShownMapView(m_application);
        const CGameState* world = GetGameState();
        const int32_t id = std::atoi(a[1].c_str());
        const CProvince* province = world ? world->GetProvince(id) : nullptr;
        if (!view || !province) {
            Fail(step, !view ? "no map is shown" : "no province " + a[1]);
            return true;
        }
        CGraphicalMap& map = view->GetGraphicalMap();
        const CProvinceMapIcons* icons = map.GetProvinceIcons(id);
        int32_t width = 0, height = 0;
        map.GetGraphics().GetResolution(width, height);
        const CCamera& camera = view->GetView().GetCamera();
        CVector3 centre = icons ? icons->GetSlotPosition(mapicons::FIRST_UNIT_SLOT) : CVector3();
        const CUnit* army = nullptr;
        if (a[0] == "army") {
            for (const CUnit* unit : province->GetUnits())
                if (unit) {
                    army = unit;
                    break;
                }
            if (!army) {
                Fail(step, "no army stands in province " + a[1]);
                return true;
            }
            if (const CSceneObject* icon = map.FindArmyIcon(*army)) {
                const CMatrix44& world = icon->GetWorldMatrix();
                centre = CVector3(world.m[3][0], world.m[3][1], world.m[3][2]);
            }
        }
        float sx = 0.0f, sy = 0.0f;
        // Near the screen's edges the camera scrolls on its own: the place must lie well inside.
        const bool projected = ProjectPoint(camera.GetViewProjection(), centre, width, height, sx, sy) &&
                               sx >= EDGE_CLEARANCE && sy >= EDGE_CLEARANCE && sx < width - EDGE_CLEARANCE &&
                               sy < height - EDGE_CLEARANCE;
        if (projected) {
            const std::vector<CMapObject*> none;
            if (army) {
                found = SearchAround(
                    sx, sy, width, height,
                    [&](int32_t px, int32_t py) {
                        const CGraphicalMap::SPick pick = map.PickObjectAt(px, py, none, false, true);
                        return pick.object == static_cast<const CMapObject*>(army);
                    },
                    state.x, state.y);
            } else {
                found = SearchAround(
                    sx, sy, width, height,
                    [&](int32_t px, int32_t py) {
                        if (px < EDGE_CLEARANCE || py < EDGE_CLEARANCE || px >= width - EDGE_CLEARANCE ||
                            py >= height - EDGE_CLEARANCE)
                            return false;
                        const CProvince* at = map.GetProvinceAt(px, py);
                        if (!at || at->GetId() != id || IsOverGui(px, py)) return false;
                        return right || move || map.PickObjectAt(px, py, none, false, true).object == nullptr;
                    },
                    state.x, state.y);
            }
        }
        if (!found && !state.centred && icons) {
            // Off the screen: the camera moves so that the place comes to the middle of the screen, as a
            // player would scroll it there (the map point under the middle moves onto the place).
            CMapCameraControl& control = view->GetCameraControl();
            CVector3 middle;
            if (control.ScreenToMap(width / 2, height / 2, middle)) {
                CVector3 target = control.GetTargetPosition();
                target.x += centre.x - middle.x;
                target.z += centre.z - middle.z;
                control.SetTargetPosition(target);
                control.Clamp();
            } else {
                control.CenterOn(centre.x, centre.z);
            }
            state.centred = true;
            state.phase = 3;
            state.frames = 0;
            return false;
        }
        if (!found) {
            Fail(step, std::string("no point of the screen shows ") +
                           (army ? "the army of province " : "province ") + a[1]);
            return true;
        }
    } else {
        CGui* gui = m_application.GetGui();
        CGraphics* graphics = CGraphics::GetInstance();
        const CGuiElement* element = gui ? FindElement(*gui, a[0]) : nullptr;
        // A click waits for a disabled button to be enabled, as a player waits for it to light up.
        const auto* clickable = dynamic_cast<const CClickableElement*>(element);
        if (clickable && clickable->IsDisabled() && step.command != "hover") {
            if (++state.frames < DISABLED_WAIT) return false;
            Fail(step, "the element '" + a[0] + "' stayed disabled");
            return true;
        }
        state.frames = 0;
        found = element && graphics && ElementPoint(*graphics, element, state.x, state.y, IsClickRight(step));
        if (!found) {
            Fail(step, "no shown element '" + a[0] + "'");
            return true;
        }
    }
    if (!platform::PushMouseMotion(state.x, state.y)) {
        Fail(step, "no window takes synthetic input");
        return true;
    }
    Log(SOURCE, __LINE__, LOGCAT_GAME) << "Replay: " << step.command << " " << step.rest << " at " << state.x
                                       << ", " << state.y << std::endl;
    if (IsClickNow(step)) {
        // The move, the press and the release reach the program in the same frame, and the cursor moves
        // on before the frame handles them (not to an edge, where the map would scroll): the click counts
        // where it was made.
        platform::PushMouseButton(button, true, state.x, state.y);
        platform::PushMouseButton(button, false, state.x, state.y);
        m_pointerX = state.x >= 60 ? state.x - 40 : state.x + 40;
        m_pointerY = state.y >= 100 ? state.y - 60 : state.y + 60;
        platform::PushMouseMotion(m_pointerX, m_pointerY);
        return true;
    }
    // The cursor stands over the point for a frame before the press, so that the hover is there.
    state.phase = 1;
    return false;
}

bool CInputReplay::RunWait(const SStep& step) {
    const std::vector<std::string>& a = step.arguments;
    SState& state = *m_state;
    const CGameState* world = GetGameState();
    if (state.phase == 0 && world) state.date = world->GetDate();
    if (state.phase == 0) state.started = std::chrono::steady_clock::now();
    state.phase = 1;
    if (a[0] == "machine") {
        // Another program's file: its pace is its own, so the wait is bounded by the clock, not by the
        // frames of this one (which may run hundreds a second, or none while a connection is made).
        std::error_code ignored;
        if (fs::exists(step.rest.substr(step.rest.find_first_not_of(" \t", 7)), ignored)) return true;
        if (std::chrono::steady_clock::now() - state.started >= std::chrono::seconds(MACHINE_WAIT_SECONDS)) {
            Fail(step, "the wait gave up after " + std::to_string(MACHINE_WAIT_SECONDS) + " seconds");
            return true;
        }
        return false;
    }
    if (a[0] == "log") {
        // A line of this program's game log, written before the step or during it: read on from where the
        // last frame stopped (a piece as long as the text again, for a line the last read cut).
        const std::string text = step.rest.substr(step.rest.find_first_not_of(" \t", 3));
        std::ifstream in(fs::path("logs") / "game.log", std::ios::binary);
        if (in) {
            const std::streamoff from =
                std::max<std::streamoff>(0, state.logRead - std::streamoff(text.size()));
            in.seekg(from);
            std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (read.find(text) != std::string::npos) return true;
            state.logRead = from + std::streamoff(read.size());
        }
        if (std::chrono::steady_clock::now() - state.started >= std::chrono::seconds(LOG_WAIT_SECONDS)) {
            Fail(step, "the wait gave up after " + std::to_string(LOG_WAIT_SECONDS) + " seconds");
            return true;
        }
        return false;
    }
    if (a[0] == "seconds") {
        // Things timed by the clock (a tooltip's rest): frames may come hundreds a second or a few.
        return std::chrono::steady_clock::now() - state.started >=
               std::chrono::seconds(std::atoi(a[1].c_str()));
    }
    if (a[0] != "date" && a[0] != "screen" && a[0] != "element" && a[0] != "file" && a[0] != "camera" &&
        a[0] != "empty")
        return state.frames++ >= std::atoi(a[0].c_str());
    const size_t limitAt = a[0] == "date" || a[0] == "camera" ? 1 : 2;
    const int32_t limit =
        a.size() > limitAt && a[0] != "file" ? std::atoi(a[limitAt].c_str()) : DEFAULT_WAIT_LIMIT;
    bool met = false;
    if (a[0] == "date") {
        met = world && !(world->GetDate() == state.date);
    } else if (a[0] == "empty") {
        const CProvince* province = world ? world->GetProvince(std::atoi(a[1].c_str())) : nullptr;
        met = province != nullptr;
        if (province)
            for (const CUnit* unit : province->GetUnits()) met = met && !unit;
    } else if (a[0] == "camera") {
        // Still for a few frames in a row. The camera's own moving flag does not tell: a zoom whose target
        // lies below the lowest height leaves it set while the camera stands at that height.
        CMapViewState* view = ShownMapView(m_application);
        if (view) {
            const CMapCameraControl& camera = view->GetCameraControl();
            const CVector3& at = camera.GetPosition();
            const float moved = std::fabs(at.x - state.camera[0]) + std::fabs(at.y - state.camera[1]) +
                                std::fabs(at.z - state.camera[2]) +
                                std::fabs(camera.GetPitch() - state.camera[3]) +
                                std::fabs(camera.GetYaw() - state.camera[4]);
            state.x = moved < 0.01f ? state.x + 1 : 0;
            state.camera[0] = at.x;
            state.camera[1] = at.y;
            state.camera[2] = at.z;
            state.camera[3] = camera.GetPitch();
            state.camera[4] = camera.GetYaw();
        }
        met = state.x >= 5;
    } else if (a[0] == "screen") {
        CIdler* idler = m_application.GetCurrentIdler();
        met = a[1] == "ingame" ? dynamic_cast<CGameScreenState*>(idler) != nullptr
                               : dynamic_cast<CFrontEndScreenState*>(idler) != nullptr;
        met = met && !m_application.IsSwitchRequested();
    } else if (a[0] == "file") {
        std::error_code ignored;
        // The path is the rest of the line: save folders have spaces in their names.
        met = fs::exists(step.rest.substr(step.rest.find_first_not_of(" \t", 4)), ignored);
    } else {
        CGui* gui = m_application.GetGui();
        CGraphics* graphics = CGraphics::GetInstance();
        int32_t x = 0, y = 0;
        const CGuiElement* element = gui ? FindElement(*gui, a[1]) : nullptr;
        // Found where it stood in the frame before: placed, not in its first frame.
        met = element && graphics && ElementPoint(*graphics, element, x, y) && state.x == x && state.y == y &&
              state.seen;
        state.x = x;
        state.y = y;
        state.seen = element != nullptr;
    }
    if (met) return true;
    if (++state.frames >= limit) {
        Fail(step, "the wait gave up after " + std::to_string(limit) + " frames");
        return true;
    }
    return false;
}

bool CInputReplay::RunScreenshot(const SStep& step) {
    SState& state = *m_state;
    const bool ingame = dynamic_cast<CGameScreenState*>(m_application.GetCurrentIdler()) != nullptr;
    if (!ingame) {
        if (state.phase == 0) {
            state.pictureWanted = true;
            state.phase = 1;
            return false;
        }
        return true;
    }
    // In the game the picture key takes it, and the new numbered picture gets the script's name.
    if (state.phase == 0) {
        state.pictures = ListPictures();
        if (!platform::PushKey("F11", true)) {
            Fail(step, "the picture key cannot be pressed");
            return true;
        }
        state.phase = 1;
        return false;
    }
    if (state.phase == 1) {
        platform::PushKey("F11", false);
        state.phase = 2;
        return false;
    }
    for (const std::string& name : ListPictures()) {
        if (state.pictures.count(name) ||
            name.compare(0, std::string(PICTURE_PREFIX).size(), PICTURE_PREFIX) != 0)
            continue;
        const fs::path from = fs::path(PICTURE_DIRECTORY) / name;
        const fs::path to = fs::path(PICTURE_DIRECTORY) / (step.arguments[0] + ".bmp");
        std::error_code error;
        fs::rename(from, to, error);
        if (error) {
            Fail(step, "the picture " + from.string() + " cannot be renamed: " + error.message());
        } else {
            Log(SOURCE, __LINE__, LOGCAT_GAME) << "Replay: picture " << to.string() << std::endl;
        }
        return true;
    }
    if (++state.frames >= PICTURE_WAIT_LIMIT) {
        Fail(step, "no picture appeared after the picture key");
        return true;
    }
    // A picture taken shortly before holds the key back for a few frames: it is pressed again.
    if (state.frames % PICTURE_KEY_REPEAT == 0 && platform::PushKey("F11", true)) state.phase = 1;
    return false;
}

bool CInputReplay::RunDrag(const SStep& step, bool hold) {
    SState& state = *m_state;
    const std::vector<std::string>& a = step.arguments;
    switch (state.phase) {
        case 0: {
            if (a[0] == "army") {
                // A box around the army's icon, as a player draws it to select the army.
                CMapViewState* view = ShownMapView(m_application);
                const CGameState* world = GetGameState();
                const CProvince* province = world ? world->GetProvince(std::atoi(a[1].c_str())) : nullptr;
                const CUnit* army = nullptr;
                if (province)
                    for (const CUnit* unit : province->GetUnits())
                        if (unit && !army) army = unit;
                const CSceneObject* icon =
                    view && army ? view->GetGraphicalMap().FindArmyIcon(*army) : nullptr;
                float x = 0.0f, y = 0.0f;
                int32_t width = 0, height = 0;
                if (icon) view->GetGraphicalMap().GetGraphics().GetResolution(width, height);
                if (!icon ||
                    !ProjectPoint(view->GetView().GetCamera().GetViewProjection(),
                                  CVector3(icon->GetWorldMatrix().m[3][0], icon->GetWorldMatrix().m[3][1],
                                           icon->GetWorldMatrix().m[3][2]),
                                  width, height, x, y)) {
                    Fail(step, "no army of province " + a[1] + " is on the screen");
                    return true;
                }
                state.x = static_cast<int32_t>(x) - 30;
                state.y = static_cast<int32_t>(y) - 30;
                state.endX = static_cast<int32_t>(x) + 30;
                state.endY = static_cast<int32_t>(y) + 30;
            } else {
                state.x = std::atoi(a[0].c_str());
                state.y = std::atoi(a[1].c_str());
                state.endX = std::atoi(a[2].c_str());
                state.endY = std::atoi(a[3].c_str());
            }
            if (!platform::PushMouseMotion(state.x, state.y)) {
                Fail(step, "no window takes synthetic input");
                return true;
            }
            Log(SOURCE, __LINE__, LOGCAT_GAME)
                << "Replay: " << step.command << " " << step.rest << " from " << state.x << ", " << state.y
                << " to " << state.endX << ", " << state.endY << std::endl;
            break;
        }
        case 1:
            platform::PushMouseButton(platform::EMouseButton::Left, true, state.x, state.y);
            break;
        case 2:
            platform::PushMouseMotion((state.x + state.endX) / 2, (state.y + state.endY) / 2);
            break;
        case 3:
            platform::PushMouseMotion(state.endX, state.endY);
            if (hold) {
                m_pointerX = state.endX;
                m_pointerY = state.endY;
                return true;
            }
            break;
        default:
            platform::PushMouseButton(platform::EMouseButton::Left, false, state.endX, state.endY);
            return true;
    }
    ++state.phase;
    return false;
}

bool CInputReplay::RunWheel(const SStep& step) {
    SState& state = *m_state;
    const int32_t notches = std::atoi(step.arguments[0].c_str());
    if (state.frames >= std::abs(notches)) return true;
    if (!platform::PushMouseWheel(notches > 0 ? 1 : -1)) {
        Fail(step, "no window takes synthetic input");
        return true;
    }
    ++state.frames;
    return false;
}

void CInputReplay::RunLocateOnMap(const SStep& step) {
    const std::string& what = step.arguments[0];
    const int32_t id = std::atoi(step.arguments[1].c_str());
    CMapViewState* view = ShownMapView(m_application);
    const CGameState* world = GetGameState();
    const CProvince* province = world ? world->GetProvince(id) : nullptr;
    const std::string subject = what + " of province " + step.arguments[1];
    if (!view || !province) {
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "Replay: " << subject << " is not shown" << std::endl;
        return;
    }
    CGraphicalMap& map = view->GetGraphicalMap();
    int32_t width = 0, height = 0;
    map.GetGraphics().GetResolution(width, height);
    const CMatrix44& viewProjection = view->GetView().GetCamera().GetViewProjection();
    // The pixel of a world point as a log text ("X Y"), or empty off the view.
    auto pixel = [&](const CVector3& point) {
        float x = 0.0f, y = 0.0f;
        if (!ProjectPoint(viewProjection, point, width, height, x, y)) return std::string();
        return std::to_string(static_cast<int32_t>(x)) + " " + std::to_string(static_cast<int32_t>(y));
    };
    std::string text;
    if (what == "province") {
        // The province's own point on the map, where its paths run (the movement arrows' points).
        const CProvinceTemplate* provinceTemplate = province->GetTemplate();
        if (provinceTemplate) {
            const CPoint& at = provinceTemplate->GetUnitPoint();
            const float x = static_cast<float>(at.m_x), z = static_cast<float>(at.m_y);
            const std::string point = pixel(CVector3(x, map.GetTerrainHeight(x, z), z));
            if (!point.empty()) text = "at " + point;
        }
    } else if (what == "army") {
        // The first army standing there: its figure's foot and the top of its box.
        const CUnit* army = nullptr;
        for (const CUnit* unit : province->GetUnits())
            if (unit && !army) army = unit;
        const CSceneObject* icon = army ? map.FindArmyIcon(*army) : nullptr;
        if (icon) {
            const CMatrix44& placed = icon->GetWorldMatrix();
            const CVector3 foot(placed.m[3][0], placed.m[3][1], placed.m[3][2]);
            const std::string at = pixel(foot);
            const auto* figure = dynamic_cast<const CEMFXAnimatedActorObject*>(icon);
            const std::string head = figure ? pixel(CVector3(foot.x, figure->GetBox().max.y, foot.z)) : at;
            // The markers the map placed for the army: its selection ring and its movement arrow.
            bool ring = false, arrow = false;
            if (const CProvinceMapIcons* icons = map.GetProvinceIcons(id)) {
                for (const CProvinceMapIcons::SMarker& marker : icons->GetMarkers()) {
                    if (marker.army != army || !marker.object) continue;
                    arrow = arrow || dynamic_cast<const CMoveArrow*>(marker.object) != nullptr;
                    ring = ring || mapicons::IsOfType(*marker.object, "selection");
                }
            }
            if (!at.empty() && !head.empty())
                text = "army " + std::to_string(army->GetId().GetId()) + " at " + at + " head " + head +
                       " ring " + (ring ? "yes" : "no") + " arrow " + (arrow ? "yes" : "no");
        }
    } else if (what == "construction") {
        // The bar over the province's building site: the middles of its two ends and its progress.
        const CGraphicalMap::SConstructionModel* record = map.GetConstructionModel(id);
        const CSceneObject* bar = record ? record->bar : nullptr;
        CGfxType* type = bar ? bar->GetGfxType() : nullptr;
        const auto* barType = dynamic_cast<const CProgressBar3DType*>(type ? type->Get3D() : nullptr);
        if (barType) {
            const CMatrix44& placed = bar->GetWorldMatrix();
            const STexturedVertex* quad = barType->GetBarQuad();
            // Vertices 0 and 1 lie at the bar's start, 2 and 3 at its end.
            auto end = [&](const STexturedVertex& a, const STexturedVertex& b) {
                return pixel(CVector3(placed.m[3][0] + (a.x + b.x) * 0.5f,
                                      placed.m[3][1] + (a.y + b.y) * 0.5f,
                                      placed.m[3][2] + (a.z + b.z) * 0.5f));
            };
            const std::string from = end(quad[0], quad[1]), to = end(quad[2], quad[3]);
            if (!from.empty() && !to.empty())
                text = "from " + from + " to " + to + " progress " + std::to_string(record->progress);
        }
    } else {
        // The name nearest the province's point; its first letter's upper and lower edges, the middle of
        // its first and last letters.
        const CProvinceTemplate* provinceTemplate = province->GetTemplate();
        const CMapName* nearest = nullptr;
        float best = 0.0f;
        for (const CMapName& name : map.GetProvinceNames()) {
            if (!provinceTemplate || !name.m_vertices) continue;
            const float dx = (name.m_box[0] + name.m_box[3]) * 0.5f - provinceTemplate->GetUnitPoint().m_x;
            const float dz = (name.m_box[2] + name.m_box[5]) * 0.5f - provinceTemplate->GetUnitPoint().m_y;
            if (!nearest || dx * dx + dz * dz < best) {
                nearest = &name;
                best = dx * dx + dz * dz;
            }
        }
        const int32_t count = nearest ? nearest->m_vertices->GetVertexCount() : 0;
        const auto* vertices =
            count >= 6 ? static_cast<const CBitmapFont::SLabelVertex*>(nearest->m_vertices->LockVertices())
                       : nullptr;
        if (vertices) {
            auto at = [](const CBitmapFont::SLabelVertex& a, const CBitmapFont::SLabelVertex& b) {
                return CVector3((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
            };
            // A letter's slots 0 and 1 hold its upper edge, 2 and 4 its lower one (the font's layout).
            const std::string top = pixel(at(vertices[0], vertices[1]));
            const std::string bottom = pixel(at(vertices[2], vertices[4]));
            const std::string first = pixel(at(vertices[0], vertices[4]));
            const std::string last = pixel(at(vertices[count - 6], vertices[count - 2]));
            nearest->m_vertices->UnlockVertices();
            if (!top.empty() && !bottom.empty() && !first.empty() && !last.empty())
                text = "top " + top + " bottom " + bottom + " first " + first + " last " + last;
        }
    }
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "Replay: " << subject << (text.empty() ? " is not shown" : " " + text) << std::endl;
}
