// CGameIdler's tutorial: the lesson the game state asks for started over the game, driven every frame,
// and left for the main menu after its last page; and the tutorial's windows made on the screen's GUI.
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/gui/actioncallback.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/tutorial.h"
#include "source/world/worldlists.h"

namespace {

const char* const SOURCE = "gameidlertutorial";

}  // namespace

// The tutorial's side of the screen: its window commands, camera and fog, and top windows of the
// screen's GUI known by handle. The windows it still holds are closed when it goes.
class CScreenTutorialHost : public CTutorialHost {
public:
    explicit CScreenTutorialHost(CGameIdler& screen) : m_screen(screen) {}
    ~CScreenTutorialHost() override {
        for (const auto& entry : m_windows) {
            if (CFixedWindow* window = Live(entry.first)) {
                window->Hide();
                window->Close();
            }
        }
    }

    void HandleWindowCommand(const std::string& command, const std::string& first, const std::string& second,
                             int32_t number) override {
        m_screen.HandleWindowCommand(command, first, second, number);
    }
    void CenterOnProvince(int32_t provinceId) override {
        if (FindWorldProvince(provinceId)) m_screen.GetHost().CenterMapOnProvince(provinceId);
    }
    void RecomputeFog() override { m_screen.UpdateFogOfWar(); }
    int32_t OpenWindow(const std::string& type) override {
        CGui* gui = m_screen.GetGui();
        if (!gui) return 0;
        if (!gui->GetType(type)) {
            if (m_missing.insert({type, true}).second)
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << "The interface has no window type \"" << type
                    << "\": the tutorial page goes on without it." << std::endl;
            return 0;
        }
        CFixedWindow* window = gui->CreateTopWindow(type);
        if (!window) return 0;
        window->Hide();
        m_windows[++m_last] = window;
        return m_last;
    }
    void CloseWindow(int32_t handle) override {
        if (CFixedWindow* window = Live(handle)) {
            window->Hide();
            window->Close();
        }
        m_windows.erase(handle);
    }
    bool IsWindowOpen(int32_t handle) const override { return Live(handle) != nullptr; }
    void SetShown(int32_t handle, bool shown) override {
        CFixedWindow* window = Live(handle);
        if (!window || window->IsShown() == shown) return;
        shown ? window->Show() : window->Hide();
    }
    bool IsShown(int32_t handle) const override {
        const CFixedWindow* window = Live(handle);
        return window && window->IsShown();
    }
    void Place(int32_t handle, int32_t x, int32_t y) override {
        if (CFixedWindow* window = Live(handle)) window->SetOrientedPosition(PackGuiPoint(x, y));
    }
    void Resize(int32_t handle, int32_t width, int32_t height) override {
        if (CFixedWindow* window = Live(handle)) window->SetSize(PackGuiPoint(width, height));
    }
    void BringToFront(int32_t handle) override {
        if (CFixedWindow* window = Live(handle)) window->BringToFront();
    }
    // The windows take the clicks that land on them either way; an exclusive page locks the camera
    // through its "exclusive" command.
    void SetModal(int32_t /*handle*/, bool /*modal*/) override {}
    bool HasElement(int32_t handle, const std::string& name) const override {
        const CFixedWindow* window = Live(handle);
        return window && window->FindChild(name);
    }
    void SetText(int32_t handle, const std::string& name, const std::string& text) override {
        const CFixedWindow* window = Live(handle);
        CGuiElement* element = window ? window->FindChild(name) : nullptr;
        if (auto* instant = dynamic_cast<CInstantTextBox*>(element)) {
            instant->SetText(text);
        } else if (auto* box = dynamic_cast<CTextBox*>(element)) {
            box->SetText(text);
        } else if (auto* button = dynamic_cast<CWindowButton*>(element)) {
            button->SetText(text);
        }
    }
    void BindButton(int32_t handle, const std::string& name, std::function<void()> click) override {
        const CFixedWindow* window = Live(handle);
        auto* button = window ? dynamic_cast<CWindowButton*>(window->FindChild(name)) : nullptr;
        if (!button) return;
        auto bound = m_bound.find({button, name});
        if (bound != m_bound.end()) {
            button->RemoveCallback(bound->second);
            m_bound.erase(bound);
        }
        if (!click) return;
        // Callbacks live as long as this host: one may be unbound from inside its own click.
        m_callbacks.push_back(std::make_unique<CActionCallback>(std::move(click)));
        button->AddCallback(m_callbacks.back().get());
        m_bound[{button, name}] = m_callbacks.back().get();
    }

private:
    CFixedWindow* Live(int32_t handle) const {
        auto found = m_windows.find(handle);
        CGui* gui = m_screen.GetGui();
        if (found == m_windows.end() || !gui || CGui::GetGlobal() != gui || !gui->IsLive(found->second))
            return nullptr;
        return found->second;
    }

    CGameIdler& m_screen;
    std::map<int32_t, CFixedWindow*> m_windows;
    int32_t m_last = 0;
    std::map<std::pair<const CWindowButton*, std::string>, CGuiCallback*> m_bound;
    std::vector<std::unique_ptr<CActionCallback>> m_callbacks;
    std::map<std::string, bool> m_missing;
};

bool CGameIdler::SetTutorial(bool on, int32_t number) {
    // The manager goes before the windows' host: stopping a page asks the host.
    m_tutorial.reset();
    m_tutorialHost.reset();
    if (!on) return true;
    m_tutorialHost = std::make_unique<CScreenTutorialHost>(*this);
    CWorldLists* lists = GetWorldLists();
    m_tutorial = std::make_unique<CTutorialManager>(m_host.GetTutorialFolder(),
                                                    lists ? lists->GetProvinceSlotCount() : 0);
    const int32_t index = (number < 1 ? 1 : number) - 1;
    if (index >= m_tutorial->GetCount()) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "There is no tutorial " << number << " in \"" << m_host.GetTutorialFolder()
            << "\"; none is started." << std::endl;
        m_tutorial.reset();
        m_tutorialHost.reset();
        return false;
    }
    // A lesson runs over a running game: its pages that are not interactive keep the clock as it is.
    if (!m_multiplayer) m_paused = false;
    m_tutorial->Start(*m_tutorialHost, index);
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Tutorial " << number << " started." << std::endl;
    return true;
}

bool CGameIdler::IsTutorialPageInteractive() const { return !m_tutorial || m_tutorial->IsPageInteractive(); }

void CGameIdler::UpdateTutorial() {
    const int32_t requested = m_host.GetTutorialRequest();
    if (requested > 0 && m_multiplayer && !m_tutorialEnded) {
        // A page's effects act on this machine's world alone: the other machines would not follow.
        m_tutorialEnded = true;
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Tutorial " << requested << " is not started: tutorials run in single-player games only."
            << std::endl;
    }
    if (requested > 0 && !m_tutorial && !m_tutorialEnded) {
        SetRandomModeFlag(false);
        // The request comes from the command line (`tutorial=<n>`): one that names no tutorial ends the
        // program with code 2, as a bad option does.
        if (!SetTutorial(true, requested)) {
            m_tutorialEnded = true;
            m_quitRequested = true;
            m_quitCode = 2;
        }
        SetRandomModeFlag(true);
    }
    if (!m_tutorial) return;
    SetRandomModeFlag(false);
    if (m_tutorial->Update(*m_tutorialHost)) {
        SetTutorial(false, 0);
        m_tutorialEnded = true;
        m_tutorialLeave = true;
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "The tutorial is over." << std::endl;
    }
    SetRandomModeFlag(true);
}
