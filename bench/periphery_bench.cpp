// The tools beside the game: the nudge tool's Save over a generated map of 3,000 provinces (the
// positions text of every icon set and "nudge_check.bin"), reading a generated tutorial of 200 pages, a
// page's frame whose trigger holds five conditions, and the settings menu's Apply writing
// "settings.txt". Aims: under 30 ms, 10 ms, 10 us and 5 ms.
// Run with: build/bench/periphery_bench --benchmark_filter=. (one core).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "source/frontend/nudgestate.h"
#include "source/ingame/tutorial.h"
#include "source/mapgraphics/provincemapicons.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    const fs::path folder = fs::temp_directory_path() / "periphery_bench";
    fs::create_directories(folder);
    return folder;
}

// The Save of the nudge tool: the positions text of every set written through a temporary file, then
// the check file.
void BM_NudgeSave3000Provinces(benchmark::State& state) {
    constexpr int32_t PROVINCES = 3000;
    std::vector<std::unique_ptr<CProvinceMapIcons>> icons;
    for (int32_t id = 0; id < PROVINCES; ++id)
        icons.push_back(std::make_unique<CProvinceMapIcons>(static_cast<float>(id % 100) * 7.5f,
                                                            static_cast<float>(id / 100) * 9.25f));
    CNudgeState::CheckArrays checks;
    for (auto& slot : checks) slot.assign(PROVINCES, 0);
    for (int32_t id = 0; id < PROVINCES; id += 3) checks[0][static_cast<size_t>(id)] = 1;
    const fs::path folder = Folder();
    for (auto _ : state) {
        std::string text;
        for (int32_t id = 1; id < PROVINCES; ++id) {
            text += "#Province " + std::to_string(id) + "\n" + std::to_string(id) + " = {\n";
            icons[static_cast<size_t>(id)]->AppendFields(text);
            text += "}\n";
        }
        {
            std::ofstream out(folder / "positions.txt.tmp", std::ios::binary);
            out << text;
        }
        fs::rename(folder / "positions.txt.tmp", folder / "positions.txt");
        benchmark::DoNotOptimize(CNudgeState::WriteChecks((folder / "nudge_check.bin").string(), checks));
    }
}
BENCHMARK(BM_NudgeSave3000Provinces)->Unit(benchmark::kMillisecond);

std::string GeneratedTutorial(int32_t pages) {
    std::string text = "title = \"Generated\"\ntutorial_window = tutorial_page\nexclusive = yes\n";
    for (int32_t page = 0; page < pages; ++page) {
        text += "page = {\n\ttext1 = T_LINE_" + std::to_string(page) +
                "\n\ttext2 = T_MORE\n\tgoto = " + std::to_string(page % 60 + 1) +
                "\n\tmapmode = mapmode_2\n\tpanel = outliner\n";
        if (page % 4 == 3)
            text +=
                "\tinteractive = yes\n\twindow = tutorial_task\n\ttext = T_TASK\n\twindow = tutorial_hint\n"
                "\twindow = tutorial_done\n\targs = { HOME = T_HOME }\n";
        if (page % 5 == 4) text += "\ttrigger = { always = yes always = yes }\n";
        text += "}\n";
    }
    return text;
}

void BM_ReadTutorialOf200Pages(benchmark::State& state) {
    const std::string text = GeneratedTutorial(200);
    for (auto _ : state) {
        auto tutorial = CTutorialManager::ReadText(text, "tutorial/generated.txt", 100);
        benchmark::DoNotOptimize(tutorial.get());
    }
}
BENCHMARK(BM_ReadTutorialOf200Pages)->Unit(benchmark::kMillisecond);

// A host whose windows cost nothing: the page's own work is measured.
class CBenchTutorialHost : public CTutorialHost {
public:
    void HandleWindowCommand(const std::string&, const std::string&, const std::string&, int32_t) override {}
    void CenterOnProvince(int32_t) override {}
    int32_t OpenWindow(const std::string&) override { return 1; }
    void CloseWindow(int32_t) override {}
    bool IsWindowOpen(int32_t) const override { return true; }
    void SetShown(int32_t, bool) override {}
    bool IsShown(int32_t) const override { return true; }
    void Place(int32_t, int32_t, int32_t) override {}
    void Resize(int32_t, int32_t, int32_t) override {}
    void BringToFront(int32_t) override {}
    void SetModal(int32_t, bool) override {}
    bool HasElement(int32_t, const std::string&) const override { return false; }
    void SetText(int32_t, const std::string&, const std::string&) override {}
    void BindButton(int32_t, const std::string&, std::function<void()>) override {}
};

void BM_PageFrameWithFiveConditions(benchmark::State& state) {
    auto tutorial = CTutorialManager::ReadText(
        "page = { trigger = { always = yes always = yes always = yes always = yes always = no } }\n",
        "tutorial/frame.txt", 100);
    CBenchTutorialHost host;
    tutorial->Begin(host);
    CTutorialPage* page = tutorial->GetRunningPage();
    for (auto _ : state) benchmark::DoNotOptimize(page->Update(host));
    state.counters["trigger"] = page->HasTrigger() ? 1 : 0;
}
BENCHMARK(BM_PageFrameWithFiveConditions)->Unit(benchmark::kMicrosecond);

// Apply's write of "settings.txt" (the temporary file and its rename).
void BM_ApplyWritesTheSettingsFile(benchmark::State& state) {
    CGameSettings settings;
    settings.ReadFile((Folder() / "settings.txt").string());
    for (auto _ : state) benchmark::DoNotOptimize(settings.Save());
}
BENCHMARK(BM_ApplyWritesTheSettingsFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
