// CTutorialManager, CTutorial and CTutorialPage: reading the tutorial files and running their pages.
#include "source/ingame/tutorial.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"

namespace {

// Used as the log source of this code's messages and of the parser's collected errors.
const char* const SOURCE = "tutorial";

// The panel names sent as window commands of their own name, and those that open a province view tab.
const char* const PANEL_COMMANDS[] = {"overview", "economy", "court",       "military",  "religion",
                                      "leader",   "dynasty", "technology",  "diplomacy", "hre",
                                      "papacy",   "peace",   "message_log", "outliner",  "ledger"};
const char* const PROVINCE_TABS[] = {"build_army", "build_navy", "build_buildings", "cot"};

// Reports the parser's current file and line, so call it before moving on. It does not consume
// anything: a caller that rejects a value must skip it itself.
void Warn(const CParser& parser, const std::string& problem) {
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << parser.GetFileName() << "(" << parser.GetLineNumber() << "): " << problem << std::endl;
}

// "yes" exactly; every other word means no.
bool ReadYes(CParser& parser) {
    std::string word;
    parser.ReadString(word);
    return word == "yes";
}

// The character is looked up by id each time, so no pointer is kept between frames. With a null id
// or a character who is no longer valid, the scope stays empty.
CEventScope PageScope(const CNamedObjectRef& character) {
    CEventScope scope;
    CCharacter* found = character.GetId().IsNull() ? nullptr : GetCharacterById(character.GetId());
    if (IsValidCharacter(found)) scope.SetCharacter(found);
    return scope;
}

}  // namespace

CTutorialHost::~CTutorialHost() = default;

// ---- The page ----

CTutorialPage::CTutorialPage(const std::string& windowType, bool exclusive, bool interactive,
                             const CNamedObjectRef& character, int32_t provinceSlots)
    : m_effect(new CEffect()),
      m_trigger(new CAndTrigger()),
      m_windowType(windowType),
      m_interactive(interactive),
      m_exclusive(exclusive),
      m_character(character),
      m_provinceSlots(provinceSlots) {}

CTutorialPage::~CTutorialPage() = default;

// The trigger object exists from construction on, so only its children show whether the file gave
// any conditions. Update asks this first, which keeps a page without conditions open until its
// next button is pressed.
bool CTutorialPage::HasTrigger() const { return !m_trigger->GetChildren().empty(); }

// Both numbers are written only when the list holds exactly two. A list such as { 5 } or { 5 6 7 }
// is reported and leaves a and b as they were.
bool CTutorialPage::ReadPair(CParser& parser, int32_t& a, int32_t& b) {
    std::vector<int> values;
    if (!parser.ReadIntList(values) || values.size() != 2) {
        Warn(parser, "a pair of numbers { a b } is expected");
        return false;
    }
    a = values[0];
    b = values[1];
    return true;
}

void CTutorialPage::ReadField(CParser& parser, int keyId) {
    // Relies on the ten text tokens having consecutive ids in order: TOKEN_TEXT3 minus TOKEN_TEXT1
    // is 2, the third slot. A token inserted between them would shift the texts.
    if (keyId >= TOKEN_TEXT1 && keyId <= TOKEN_TEXT10) {
        parser.ReadString(m_texts[static_cast<size_t>(keyId - TOKEN_TEXT1)]);
        return;
    }
    switch (keyId) {
        case TOKEN_TRIGGER:
            // A value that is not a block is skipped after the warning, or the parser would take
            // it for the next key. The comma keeps both calls inside the else; as two statements
            // without braces, the skip would also run after a good block.
            if (parser.IsValueBlock())
                m_trigger->Read(parser);
            else
                Warn(parser, "'trigger' needs a block"), parser.SkipValue();
            return;
        case TOKEN_EFFECT:
            if (parser.IsValueBlock())
                m_effect->Read(parser);
            else
                Warn(parser, "'effect' needs a block"), parser.SkipValue();
            return;
        // Replaces the window type the page received from its tutorial, for this page only.
        case TOKEN_TUTORIAL_WINDOW:
            parser.ReadString(m_windowType);
            return;
        case TOKEN_TUTORIAL_WINDOW_POSITION:
            ReadPair(parser, m_x, m_y);
            return;
        case TOKEN_TUTORIAL_WINDOW_SIZE:
            ReadPair(parser, m_width, m_height);
            return;
        // The three panel keys feed one list, so StartNonInteractive opens the panels in file
        // order, whichever key named them.
        case TOKEN_PANEL:
        case TOKEN_DOMESTIC_PANEL:
        case TOKEN_PROVINCE_PANEL: {
            std::string panel;
            parser.ReadString(panel);
            m_panels.push_back(panel);
            return;
        }
        case TOKEN_CLOSE_WINDOW: {
            std::string name;
            parser.ReadString(name);
            m_closeWindows.push_back(name);
            return;
        }
        case TOKEN_INTERACTIVE:
            m_interactive = ReadYes(parser);
            return;
        case TOKEN_EXCLUSIVE:
            m_exclusive = ReadYes(parser);
            return;
        case TOKEN_SELECT_PROVINCE:
            parser.ReadInt(m_selectProvince);
            return;
        case TOKEN_GOTO: {
            // With 3000 slots, 5000 becomes 2999 and -4 becomes 1. The inner maximum keeps the
            // upper limit at 1 or more, so a tutorial read with 0 slots still gets a valid range.
            parser.ReadInt(m_goto);
            // Kept on the map: 1 .. the last province slot.
            m_goto = std::max(1, std::min(m_goto, std::max(m_provinceSlots - 1, 1)));
            return;
        }
        case TOKEN_MAPMODE:
            parser.ReadString(m_mapMode);
            return;
        case TOKEN_ZOOM:
            parser.ReadInt(m_zoom);
            return;
        case TOKEN_SELECT_UNITS:
            parser.ReadInt(m_selectUnits);
            return;
        case TOKEN_WINDOW: {
            std::string type;
            parser.ReadString(type);
            // The type is read before the limit is tested, so the parser is already past the value
            // when a window is refused.
            if (m_windows.size() >= static_cast<size_t>(MAX_WINDOWS)) {
                Warn(parser, "a page has at most 10 windows; '" + type + "' is left out");
                return;
            }
            // The zeros mean "not given": a position or size left at 0, 0 is not applied when the
            // window is opened.
            m_windows.push_back(SWindow{type, std::string(), 0, 0, 0, 0});
            return;
        }
        case TOKEN_TEXT:
        case TOKEN_WINDOW_POSITION:
        case TOKEN_WINDOW_SIZE: {
            // Text, position and size apply to the window named last, so each 'window' key must
            // come before its own settings. With no window yet there is nothing to attach them to,
            // and the value is skipped.
            if (m_windows.empty()) {
                Warn(parser, "'" + parser.GetKeyText() + "' before the page's first 'window' is left out");
                parser.SkipValue();
                return;
            }
            SWindow& window = m_windows.back();
            if (keyId == TOKEN_TEXT)
                parser.ReadString(window.text);
            else if (keyId == TOKEN_WINDOW_POSITION)
                ReadPair(parser, window.x, window.y);
            else
                ReadPair(parser, window.width, window.height);
            return;
        }
        case TOKEN_ARGS: {
            if (!parser.IsValueBlock()) {
                Warn(parser, "'args' needs a block");
                parser.SkipValue();
                return;
            }
            // Each pass takes one name and its text key. A nested block is skipped and the reading
            // goes on with the next argument; if no further statement can be read, the loop ends
            // early.
            while (!parser.AtBlockEnd()) {
                if (!parser.Next()) break;
                if (parser.IsValueBlock()) {
                    Warn(parser, "an argument's value is a text key, not a block");
                    parser.SkipValue();
                    continue;
                }
                SArgument argument{parser.GetKeyText(), std::string()};
                // Read before the limit is tested, so a refused argument is still consumed and the
                // next pass starts at a name.
                parser.ReadString(argument.key);
                if (m_arguments.size() >= static_cast<size_t>(MAX_ARGUMENTS)) {
                    Warn(parser, "a page has at most 10 arguments; '" + argument.name + "' is left out");
                    continue;
                }
                m_arguments.push_back(argument);
            }
            // The loop stops in front of the closing brace; taking it here lets the page continue
            // with its next key.
            parser.ConsumeBlockEnd();
            return;
        }
        default:
            // Keys outside the page's are passed over.
            parser.SkipValue();
    }
}

// The order matters: the effect runs first, then old windows close, then the map moves, and only
// then do the page's own windows open. The fog is recomputed last, after the effect and the window
// commands. Clearing m_done lets a page that has already ended run again.
void CTutorialPage::Start(CTutorialHost& host) {
    m_done = false;
    CEventScope scope = PageScope(m_character);
    m_effect->Execute(scope);
    // Has to come before the page opens its windows, or "close_all" would be sent while they are
    // already up.
    for (const std::string& name : m_closeWindows)
        if (name == "all") host.HandleWindowCommand("close_all", "", "", 0);
    if (m_goto >= 0) host.CenterOnProvince(m_goto);
    if (m_interactive)
        StartInteractive(host);
    else
        StartNonInteractive(host);
    host.RecomputeFog();
}

// The first three windows have fixed roles: 0 is the task itself, 1 its hint and 2 the one Update
// shows once the trigger holds. All are opened and filled now but kept hidden, and then only the
// first is shown.
void CTutorialPage::StartInteractive(CTutorialHost& host) {
    for (size_t i = 0; i < 3 && i < m_windows.size(); ++i) {
        const SWindow& entry = m_windows[i];
        const int32_t window = host.OpenWindow(entry.type);
        // A handle of 0 means the window could not be opened. The slot keeps it, and later steps
        // test for 0 before using the window.
        m_pageWindows[i] = window;
        if (window == 0) continue;
        if (entry.width != 0 || entry.height != 0) host.Resize(window, entry.width, entry.height);
        // The window's text is a key whose placeholders are filled from the page's arguments, each
        // localised on its own. Arguments without a name have no placeholder and are passed over.
        if (host.HasElement(window, "Text1") && !entry.text.empty()) {
            CInternationalizedText text(entry.text);
            for (const SArgument& argument : m_arguments)
                if (!argument.name.empty()) text.AddString(argument.name, LocalizeKey(argument.key));
            // The neutral context: the language, every grammar selector 0.
            CTextContext context = GetLocalizationContext();
            context.number = context.gender = context.grammaticalCase = 0;
            host.SetText(window, "Text1", text.GetString(context));
        }
        host.SetShown(window, false);
    }
    // Binds a button only if its window was opened and has that element, so the window types may
    // leave buttons out. The handlers hold this page and the host by pointer or reference, so both
    // must live as long as the bindings.
    const auto bind = [&host, this](size_t index, const char* button, bool next) {
        const int32_t window = m_pageWindows[index];
        if (window == 0 || !host.HasElement(window, button)) return;
        if (next)
            host.BindButton(window, button, [this] { OnNext(); });
        else
            host.BindButton(window, button, [this, &host] { OnHint(host); });
    };
    if (m_pageWindows[0] != 0) host.SetShown(m_pageWindows[0], true);
    bind(0, "NextButton", true);
    bind(0, "HintButton", false);
    // The hint's close button runs the same toggle as the hint button: the hint is visible when it
    // is pressed, so the toggle hides it.
    bind(1, "CloseButton", false);
    bind(2, "NextButton", true);
}

// Opens the main tutorial window, then drives the game's own interface through window commands,
// and finally opens the extra windows. If the main window cannot be opened, the commands and extra
// windows still follow.
void CTutorialPage::StartNonInteractive(CTutorialHost& host) {
    m_tutorialWindow = host.OpenWindow(m_windowType);
    const int32_t window = m_tutorialWindow;
    if (window != 0) {
        // 0, 0 means no position was given, so the window stays where its type puts it; one
        // nonzero number is enough to apply both.
        if (m_x != 0 || m_y != 0) host.Place(window, m_x, m_y);
        if (m_width != 0 || m_height != 0) host.Resize(window, m_width, m_height);
        // Box names count from 1 and the array from 0, so m_texts[0] goes to "Text1". Boxes the
        // window type does not have are skipped.
        for (int32_t i = 0; i < MAX_TEXTS; ++i) {
            const std::string box = "Text" + std::to_string(i + 1);
            if (host.HasElement(window, box))
                host.SetText(window, box, LocalizeKey(m_texts[static_cast<size_t>(i)]));
        }
        if (host.HasElement(window, "NextButton"))
            host.BindButton(window, "NextButton", [this] { OnNext(); });
        host.SetModal(window, m_exclusive);
        host.SetShown(window, true);
    }
    // Province 0 passes this test; a negative number means that none was given.
    if (m_selectProvince >= 0) {
        host.CenterOnProvince(m_selectProvince);
        host.HandleWindowCommand("province", "open", "", m_selectProvince);
    }
    if (m_zoom > 0) host.HandleWindowCommand("zoom", "", "", m_zoom);
    if (!m_mapMode.empty()) host.HandleWindowCommand("mapmode", m_mapMode, "", 0);
    if (m_selectUnits > 0) host.HandleWindowCommand("units", "", "", m_selectUnits);
    // A name from the first table is sent as a command by itself, one from the second as a tab of
    // the province window. The province command has already gone out above, so such a tab follows
    // the opening of the selected province. A name in neither table is ignored.
    for (const std::string& panel : m_panels) {
        if (std::find(std::begin(PANEL_COMMANDS), std::end(PANEL_COMMANDS), panel) !=
            std::end(PANEL_COMMANDS))
            host.HandleWindowCommand(panel, "", "", 0);
        else if (std::find(std::begin(PROVINCE_TABS), std::end(PROVINCE_TABS), panel) !=
                 std::end(PROVINCE_TABS))
            host.HandleWindowCommand("province", "tab", panel, 0);
    }
    for (size_t i = 0; i < m_windows.size(); ++i) {
        const SWindow& entry = m_windows[i];
        if (entry.type.empty()) continue;
        const int32_t extra = host.OpenWindow(entry.type);
        // The handle goes into the slot with the window's own index, where End finds it; a window
        // without a type is skipped.
        m_pageWindows[i] = extra;
        if (extra == 0) continue;
        host.SetShown(extra, true);
        if (entry.x != 0 || entry.y != 0) host.Place(extra, entry.x, entry.y);
        if (entry.width != 0 || entry.height != 0) host.Resize(extra, entry.width, entry.height);
    }
    // The extra windows were opened later and could cover the tutorial window, so it is raised
    // again at the end.
    if (window != 0) host.BringToFront(window);
    // Sent with either answer, so the host also hears "no" when a page that is not exclusive
    // follows an exclusive one.
    host.HandleWindowCommand("exclusive", m_exclusive ? "yes" : "no", "", 0);
}

// Returns true while the page still runs and false once it is done, the opposite sense of
// CTutorial::Update.
bool CTutorialPage::Update(CTutorialHost& host) {
    // Repeated on every call, so a window the player opens in the meantime does not stay on top.
    if (m_exclusive && m_tutorialWindow != 0 && host.IsWindowOpen(m_tutorialWindow)) {
        host.BringToFront(m_tutorialWindow);
    } else if (m_interactive) {
        // Raised in index order, so of the windows that are visible the later ones end up above
        // the earlier ones.
        for (size_t i = 0; i < 3; ++i)
            if (m_pageWindows[i] != 0 && host.IsWindowOpen(m_pageWindows[i]))
                host.BringToFront(m_pageWindows[i]);
    }
    const CEventScope scope = PageScope(m_character);
    // For a page that is not interactive, a met trigger finishes it just as the next button does.
    if (HasTrigger() && m_trigger->Evaluate(scope)) {
        if (m_interactive) {
            // The interactive page waits for the next button of its third window.
            for (size_t i = 0; i < 2; ++i)
                if (m_pageWindows[i] != 0) host.SetShown(m_pageWindows[i], false);
            if (m_pageWindows[2] != 0) host.SetShown(m_pageWindows[2], true);
            // While the trigger holds, only a press of a next button can finish the page.
            return !m_done;
        }
        m_done = true;
    }
    return !m_done;
}

// Only sets a flag. The windows are closed on the next Update, so the button's window is not
// destroyed inside its own click handler.
void CTutorialPage::OnNext() { m_done = true; }

// Switches the hint between shown and hidden, then resets the hint button so that it can be used
// again.
void CTutorialPage::OnHint(CTutorialHost& host) {
    const int32_t hint = m_pageWindows[1];
    if (hint != 0) host.SetShown(hint, !host.IsShown(hint));
    if (m_pageWindows[0] != 0) host.ResetButton(m_pageWindows[0], "HintButton");
}

void CTutorialPage::End(CTutorialHost& host) {
    // Takes the handle by reference and sets it to 0, so calling End twice does nothing the second
    // time. A window that is already closed is just forgotten.
    const auto close = [&host](int32_t& window) {
        if (window != 0 && host.IsWindowOpen(window)) {
            // The handler points to this page, so it is removed before the window is closed.
            host.BindButton(window, "NextButton", nullptr);
            host.SetShown(window, false);
            host.CloseWindow(window);
        }
        window = 0;
    };
    close(m_tutorialWindow);
    for (int32_t& window : m_pageWindows) close(window);
}

// ---- The tutorial ----

CTutorial::CTutorial(int32_t provinceSlots) : m_provinceSlots(provinceSlots) {}

CTutorial::~CTutorial() = default;

// The window type, exclusive, interactive and character keys act as defaults for the pages that
// follow them in the file.
void CTutorial::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_TITLE:
            parser.ReadString(m_title);
            return;
        case TOKEN_DESC:
            parser.ReadString(m_description);
            return;
        case TOKEN_SAVE_GAME:
            parser.ReadString(m_saveGame);
            return;
        case TOKEN_TUTORIAL_WINDOW:
            parser.ReadString(m_windowType);
            return;
        case TOKEN_EXCLUSIVE:
            m_exclusive = ReadYes(parser);
            return;
        case TOKEN_INTERACTIVE:
            m_interactive = ReadYes(parser);
            return;
        case TOKEN_CHARACTER:
            if (!parser.ReadId(m_character)) Warn(parser, "'character' needs an id block");
            return;
        case TOKEN_PAGE: {
            if (!parser.IsValueBlock()) {
                Warn(parser, "'page' needs a block");
                parser.SkipValue();
                return;
            }
            // The defaults are copied at this moment. If 'exclusive = yes' stands after the first
            // page, that page keeps the earlier value and the second gets yes. The page's own
            // keys, read next, can override the window type and both flags.
            auto page = std::make_unique<CTutorialPage>(m_windowType, m_exclusive, m_interactive, m_character,
                                                        m_provinceSlots);
            page->Read(parser);
            m_pages.push_back(std::move(page));
            return;
        }
        default:
            parser.SkipValue();
    }
}

CTutorialPage* CTutorial::GetPage(int32_t index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)].get() : nullptr;
}

// Always starts from the first page; a tutorial without pages starts nothing.
void CTutorial::Begin(CTutorialHost& host) {
    m_currentPage = 0;
    if (CTutorialPage* page = GetPage(0)) page->Start(host);
}

// Returns true once the last page is over. With two pages, the end of page 0 starts page 1 and
// returns false; the end of page 1 sets the index to 2 and returns true, as does every call after
// that.
bool CTutorial::Update(CTutorialHost& host) {
    // A negative index means the tutorial has not begun and gives false; an index equal to the
    // page count means it is finished.
    if (m_currentPage < 0 || m_currentPage >= GetPageCount()) return m_currentPage == GetPageCount();
    CTutorialPage* page = GetPage(m_currentPage);
    if (page->Update(host)) return false;
    // The old page closes its windows before the next one opens its own.
    page->End(host);
    ++m_currentPage;
    if (CTutorialPage* next = GetPage(m_currentPage)) {
        next->Start(host);
        return false;
    }
    return true;
}

// After the last page there is none left to end, but the open windows are still told to close.
void CTutorial::Stop(CTutorialHost& host) {
    if (CTutorialPage* page = GetPage(m_currentPage)) page->End(host);
    host.HandleWindowCommand("close_all", "", "", 0);
}

// ---- The manager ----

std::unique_ptr<CTutorial> CTutorialManager::ReadText(const std::string& text, const std::string& fileName,
                                                      int32_t provinceSlots) {
    STextFile file;
    file.m_path = fileName;
    file.m_size = text.size();
    // One byte more than the text for the closing zero; m_size leaves that byte out.
    file.m_bytes.reset(new unsigned char[text.size() + 1]);
    std::memcpy(file.m_bytes.get(), text.data(), text.size());
    file.m_bytes[text.size()] = 0;
    CParser parser(new CTextLexer(std::move(file)), "UNNAMED_SESSION", true);
    auto tutorial = std::make_unique<CTutorial>(provinceSlots);
    while (parser.NextTopLevelStatement()) tutorial->ReadField(parser, parser.GetKeyId());
    // Errors collected by the parser are reported whether or not the tutorial is kept.
    parser.LogErrors(SOURCE, __LINE__);
    if (tutorial->GetPageCount() == 0) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << fileName << ": a tutorial without pages is left out." << std::endl;
        return nullptr;
    }
    return tutorial;
}

// Without a system object the manager stays empty. A file that cannot be read, or that yields no
// pages, is logged and takes no place in the list, so a tutorial's index counts only those kept,
// in the order the files were listed.
CTutorialManager::CTutorialManager(const std::string& folder, int32_t provinceSlots) {
    CSystem* system = CSystem::GetInstance();
    if (!system) return;
    for (const std::string& name : system->ListFiles(folder, "txt", false)) {
        const std::string path = folder + "/" + name;
        STextFile file;
        if (!CTextLexer::ReadWholeFile(path, file)) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << path << ": the tutorial cannot be read." << std::endl;
            continue;
        }
        // Built with an explicit length, so a zero byte inside the file does not cut the text
        // short.
        std::string text(reinterpret_cast<const char*>(file.m_bytes.get()), file.m_size);
        if (auto tutorial = ReadText(text, path, provinceSlots)) m_tutorials.push_back(std::move(tutorial));
    }
}

CTutorialManager::~CTutorialManager() = default;

CTutorial* CTutorialManager::GetTutorial(int32_t index) const {
    return index >= 0 && index < GetCount() ? m_tutorials[static_cast<size_t>(index)].get() : nullptr;
}

bool CTutorialManager::Start(CTutorialHost& host, int32_t index) {
    m_finished = false;
    // Tested before the clamp below: with no tutorials it would still give index 0, and there
    // would be nothing to begin.
    if (m_tutorials.empty()) return false;
    // With three tutorials, 7 becomes 2 and -1 becomes 0.
    index = std::max(0, std::min(index, GetCount() - 1));
    // The running tutorial is stopped while m_current still points to it; starting the same index
    // again therefore restarts it from its first page.
    if (CTutorial* current = GetTutorial(m_current)) current->Stop(host);
    m_current = index;
    GetTutorial(index)->Begin(host);
    return true;
}

// The result stays true until the next Start, and a finished tutorial is not updated again.
bool CTutorialManager::Update(CTutorialHost& host) {
    CTutorial* tutorial = GetTutorial(m_current);
    if (tutorial && !m_finished && tutorial->Update(host)) m_finished = true;
    return m_finished;
}

// With no tutorial or no running page the answer is yes, so only a running page that is not
// interactive gives no.
bool CTutorialManager::IsPageInteractive() const {
    const CTutorial* tutorial = GetTutorial(m_current);
    const CTutorialPage* page = tutorial ? tutorial->GetRunningPage() : nullptr;
    return !page || page->IsInteractive();
}
