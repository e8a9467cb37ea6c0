// CTutorialManager, CTutorial and CTutorialPage: scripted lessons over a running game, read from the
// files of the folder "tutorial"; a page opens windows, may run effects, move the camera, open views
// and switch the map mode, and ends with its next button or when its trigger holds.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/persistent.h"

class CAndTrigger;
class CEffect;

// What the pages ask of the in-game state: its window commands, the camera, the fog and the windows
// (known by a handle above 0 while they live).
class CTutorialHost {
public:
    virtual ~CTutorialHost();
    // The in-game state's window command (command, first argument, second argument, number).
    virtual void HandleWindowCommand(const std::string& command, const std::string& first,
                                     const std::string& second, int32_t number) = 0;
    virtual void CenterOnProvince(int32_t provinceId) = 0;
    // Which provinces lie in the fog of war is worked out again.
    virtual void RecomputeFog() {}
    // A window of the type (0 when the interface lacks it).
    virtual int32_t OpenWindow(const std::string& type) = 0;
    virtual void CloseWindow(int32_t window) = 0;
    virtual bool IsWindowOpen(int32_t window) const = 0;
    virtual void SetShown(int32_t window, bool shown) = 0;
    virtual bool IsShown(int32_t window) const = 0;
    // Position (relative to its orientation) and size.
    virtual void Place(int32_t window, int32_t x, int32_t y) = 0;
    virtual void Resize(int32_t window, int32_t width, int32_t height) = 0;
    virtual void BringToFront(int32_t window) = 0;
    // The window's background takes no clicks through it (modal) or does.
    virtual void SetModal(int32_t window, bool modal) = 0;
    virtual bool HasElement(int32_t window, const std::string& name) const = 0;
    virtual void SetText(int32_t window, const std::string& name, const std::string& text) = 0;
    // The button's clicks call the function (null: none any more); the button's state becomes normal.
    virtual void BindButton(int32_t window, const std::string& name, std::function<void()> click) = 0;
    virtual void ResetButton(int32_t /*window*/, const std::string& /*name*/) {}
};

// One page: what it opens when it starts and what ends it.
class CTutorialPage : public CPersistent {
public:
    static constexpr int32_t MAX_TEXTS = 10;
    static constexpr int32_t MAX_WINDOWS = 10;
    static constexpr int32_t MAX_ARGUMENTS = 10;
    struct SWindow {
        std::string type;
        std::string text;
        int32_t x = 0, y = 0, width = 0, height = 0;
    };
    struct SArgument {
        std::string name;
        std::string key;
    };

    // The page starts with the tutorial's defaults as they stand when it is read. provinceSlots: the
    // size of the game state's province table (goto is kept within it).
    CTutorialPage(const std::string& windowType, bool exclusive, bool interactive,
                  const CNamedObjectRef& character, int32_t provinceSlots);
    ~CTutorialPage() override;
    void ReadField(CParser& parser, int keyId) override;

    // Runs the effect, opens the windows and sends the page's commands.
    void Start(CTutorialHost& host);
    // Every frame: true while the page stays.
    bool Update(CTutorialHost& host);
    // Closes the page's windows.
    void End(CTutorialHost& host);
    void OnNext();
    void OnHint(CTutorialHost& host);

    bool IsInteractive() const { return m_interactive; }
    bool IsExclusive() const { return m_exclusive; }
    bool IsDone() const { return m_done; }
    const std::string& GetWindowType() const { return m_windowType; }
    const std::string& GetText(int32_t index) const { return m_texts[static_cast<size_t>(index)]; }
    const std::vector<SWindow>& GetWindows() const { return m_windows; }
    const std::vector<SArgument>& GetArguments() const { return m_arguments; }
    const std::vector<std::string>& GetPanels() const { return m_panels; }
    int32_t GetGoto() const { return m_goto; }
    const std::string& GetMapMode() const { return m_mapMode; }
    bool HasTrigger() const;
    int32_t GetTutorialWindow() const { return m_tutorialWindow; }
    int32_t GetPageWindow(int32_t index) const { return m_pageWindows[static_cast<size_t>(index)]; }

private:
    void StartInteractive(CTutorialHost& host);
    void StartNonInteractive(CTutorialHost& host);
    static bool ReadPair(CParser& parser, int32_t& a, int32_t& b);

    std::unique_ptr<CEffect> m_effect;
    std::unique_ptr<CAndTrigger> m_trigger;
    std::string m_windowType;
    int32_t m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    std::array<std::string, MAX_TEXTS> m_texts;
    std::vector<std::string> m_panels;
    std::vector<std::string> m_closeWindows;
    bool m_interactive = false;
    bool m_exclusive = false;
    int32_t m_selectProvince = -1;
    int32_t m_goto = -1;
    std::string m_mapMode;
    int32_t m_zoom = 0;
    std::vector<SWindow> m_windows;
    std::vector<SArgument> m_arguments;
    int32_t m_selectUnits = -1;
    CNamedObjectRef m_character;
    int32_t m_provinceSlots = 0;
    int32_t m_tutorialWindow = 0;
    std::array<int32_t, MAX_WINDOWS> m_pageWindows{};
    bool m_done = false;
};

// One file: its defaults and pages.
class CTutorial : public CPersistent {
public:
    explicit CTutorial(int32_t provinceSlots);
    ~CTutorial() override;
    void ReadField(CParser& parser, int keyId) override;

    // True when the tutorial is over.
    bool Update(CTutorialHost& host);
    void Stop(CTutorialHost& host);
    // Starts page 0.
    void Begin(CTutorialHost& host);

    const std::string& GetTitle() const { return m_title; }
    int32_t GetPageCount() const { return static_cast<int32_t>(m_pages.size()); }
    CTutorialPage* GetPage(int32_t index) const;
    int32_t GetCurrentPage() const { return m_currentPage; }
    CTutorialPage* GetRunningPage() const { return GetPage(m_currentPage); }

private:
    std::string m_title;
    std::string m_description;
    bool m_exclusive = false;
    bool m_interactive = false;
    std::string m_windowType;
    std::string m_saveGame;
    CNamedObjectRef m_character;
    std::deque<std::unique_ptr<CTutorialPage>> m_pages;
    int32_t m_currentPage = -1;
    int32_t m_provinceSlots = 0;
};

// Every tutorial of the folder, one running at a time.
class CTutorialManager {
public:
    // Reads every "*.txt" of the folder; a file without pages is logged and left out.
    CTutorialManager(const std::string& folder, int32_t provinceSlots);
    ~CTutorialManager();

    int32_t GetCount() const { return static_cast<int32_t>(m_tutorials.size()); }
    CTutorial* GetTutorial(int32_t index) const;
    // Starts the tutorial (the index clamped to the loaded ones); false when none is loaded.
    bool Start(CTutorialHost& host, int32_t index);
    // Advances the running tutorial; true once it has passed its last page.
    bool Update(CTutorialHost& host);
    // True when no page runs or the running page is interactive.
    bool IsPageInteractive() const;
    int32_t GetCurrent() const { return m_current; }

    // Reads one tutorial from the text (the file name for the log lines); null, logged, without pages.
    static std::unique_ptr<CTutorial> ReadText(const std::string& text, const std::string& fileName,
                                               int32_t provinceSlots);

private:
    std::deque<std::unique_ptr<CTutorial>> m_tutorials;
    int32_t m_current = -1;
    bool m_finished = false;
};
