// The nudge tool: its check file read at any count, the edits of its buttons, the slots, picking and
// placing on the map, and Save.
#include "source/frontend/nudgestate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "source/mapgraphics/provincemapicons.h"
#include "tests/frontend/frontendtestparts.h"

namespace {

namespace fs = std::filesystem;
using frontendtest::CRecordingView;

// Three provinces with icon sets; the mouse picks what the test says.
class CTestNudgeHost : public CNudgeHost {
public:
    CTestNudgeHost() {
        for (int32_t id = 1; id <= 3; ++id)
            icons[id] = std::make_unique<CProvinceMapIcons>(10.0f * id, 20.0f);
    }
    int32_t GetProvinceSlotCount() const override { return 5; }
    CProvinceMapIcons* GetIcons(int32_t id) override {
        auto found = icons.find(id);
        return found == icons.end() ? nullptr : found->second.get();
    }
    std::string GetProvinceName(int32_t id) const override { return "Province " + std::to_string(id); }
    int32_t PickProvinceAtMouse() override { return picked; }
    void PickTerrainPoint(float& x, float& z) override {
        x = groundX;
        z = groundZ;
    }
    void RefreshProvince(int32_t id) override { refreshed.push_back(id); }
    void SetSelection(int32_t id) override { selection = id; }
    void SetNudgeProvince(int32_t id) override { nudgeProvince = id; }
    void ShowChecks(const std::vector<uint8_t>* checks) override { shown = checks; }
    bool SavePositions() override {
        ++positionSaves;
        return true;
    }
    void PrintConsole(const std::string& text) override { console += text; }

    std::map<int32_t, std::unique_ptr<CProvinceMapIcons>> icons;
    int32_t picked = 0;
    float groundX = 0.0f, groundZ = 0.0f;
    std::vector<int32_t> refreshed;
    int32_t selection = 0;
    int32_t nudgeProvince = 0;
    const std::vector<uint8_t>* shown = nullptr;
    int32_t positionSaves = 0;
    std::string console;
};

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> CheckFile(int32_t count, const std::vector<std::vector<uint8_t>>& blocks) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                                  static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
    for (const auto& block : blocks) bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

class NudgeStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of the test's own: CTest runs the cases side by side.
        m_folder = fs::temp_directory_path() /
                   ("kal_nudge_test_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_file = (m_folder / "nudge_check.bin").string();
    }
    void TearDown() override {
        m_state.reset();
        fs::remove_all(m_folder);
    }
    CNudgeState& Start() {
        m_state = std::make_unique<CNudgeState>(m_host, m_view, m_file);
        m_state->Init();
        return *m_state;
    }
    void Click(const char* button) { m_state->OnElementClicked(std::string("nudge_window/") + button, 0); }

    fs::path m_folder;
    std::string m_file;
    CTestNudgeHost m_host;
    CRecordingView m_view;
    std::unique_ptr<CNudgeState> m_state;
};

// A file written with one count and read with another: the blocks are found by the stored count, and
// what the reader's arrays hold beyond it stays clear.
TEST_F(NudgeStateTest, TheCheckFileIsReadAtAnyCountWithinItsArrays) {
    const std::vector<std::vector<uint8_t>> blocks = {{1, 0, 1, 0, 1, 0, 1, 0, 1, 1},
                                                      {0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
                                                      {1, 1, 0, 0, 1, 1, 0, 0, 1, 1},
                                                      {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}};
    WriteFile(m_file, CheckFile(10, blocks));
    const auto eight = CNudgeState::ReadChecks(m_file, 8);
    const auto twelve = CNudgeState::ReadChecks(m_file, 12);
    for (size_t slot = 0; slot < 4; ++slot) {
        ASSERT_EQ(eight[slot].size(), 8u);
        ASSERT_EQ(twelve[slot].size(), 12u);
        for (size_t i = 0; i < 12; ++i) {
            if (i < 8) EXPECT_EQ(eight[slot][i], blocks[slot][i]) << slot << " " << i;
            EXPECT_EQ(twelve[slot][i], i < 10 ? blocks[slot][i] : 0) << slot << " " << i;
        }
    }
    // Hostile and damaged files: a count below 0, a count far beyond the file, a file cut short, one
    // too short for its count, and none at all read within their arrays, the rest clear.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t setBytes;
    } cases[] = {
        {"negative count", CheckFile(-5, {{1, 1, 1, 1}}), 0},
        {"huge count", CheckFile(0x7FFFFFFF, {{1, 1, 1}}), 3},
        {"cut in the count", {5, 0}, 0},
        {"short blocks", CheckFile(5, {{1, 1, 1, 1, 1}, {1, 1}}), 7},
    };
    for (const auto& test : cases) {
        WriteFile(m_file, test.bytes);
        const auto checks = CNudgeState::ReadChecks(m_file, 5);
        int32_t set = 0;
        for (const auto& slot : checks) {
            EXPECT_EQ(slot.size(), 5u) << test.name;
            for (uint8_t byte : slot) set += byte;
        }
        EXPECT_EQ(set, test.setBytes) << test.name;
    }
    fs::remove(m_file);
    for (const auto& slot : CNudgeState::ReadChecks(m_file, 5)) EXPECT_EQ(slot, std::vector<uint8_t>(5, 0));
}

TEST_F(NudgeStateTest, RotationStepsStayWithinATurn) {
    EXPECT_NEAR(CNudgeState::StepRotation(0.0f, -5), 6.196f, 0.001f);
    EXPECT_NEAR(CNudgeState::StepRotation(330.0f / 57.29577791868205f, 45) * 57.29577791868205, 15.0, 0.01);
    EXPECT_NEAR(CNudgeState::StepRotation(0.0f, 5) * 57.29577791868205, 5.0, 0.01);
}

TEST_F(NudgeStateTest, TheFirstSelectionTakesSlotZeroAndTheButtonsEditIt) {
    CNudgeState& state = Start();
    EXPECT_FALSE(m_view.IsShown("nudge_window"));
    EXPECT_EQ(m_view.GetListSize("nudge_window/nudge_types"), 4);
    EXPECT_EQ(state.GetCurrentSlot(), CNudgeState::NO_SLOT);
    // Nothing is edited before a province is chosen.
    Click("nudge_x_plus");
    EXPECT_FLOAT_EQ(m_host.icons[2]->GetAnchorX(0), 20.0f);

    state.SelectProvince(2);
    EXPECT_EQ(state.GetCurrentSlot(), 0);
    EXPECT_TRUE(m_view.IsShown("nudge_window"));
    EXPECT_EQ(m_view.texts["nudge_window/nudge_name"], "Province 2");
    EXPECT_EQ(m_view.texts["nudge_window/nudge_x"], "20.000");
    EXPECT_EQ(m_host.selection, 2);
    EXPECT_EQ(m_host.nudgeProvince, 2);
    Click("nudge_x_plus");
    Click("nudge_x_plus");
    Click("nudge_z_minus");
    EXPECT_FLOAT_EQ(m_host.icons[2]->GetAnchorX(0), 21.0f);
    EXPECT_FLOAT_EQ(m_host.icons[2]->GetAnchorY(0), 19.5f);
    EXPECT_EQ(m_view.texts["nudge_window/nudge_x"], "21.000");
    Click("nudge_up");
    EXPECT_EQ(m_view.texts["nudge_window/nudge_height"], "0.05");
    Click("nudge_rotation_minus");
    EXPECT_EQ(m_view.texts["nudge_window/nudge_rotation"], "355");
    // "prev" from 0 is 3, whose height moves in larger steps and whose zero is 1.
    Click("prev");
    EXPECT_EQ(state.GetCurrentSlot(), 3);
    Click("nudge_up");
    EXPECT_FLOAT_EQ(m_host.icons[2]->GetAnchorHeight(3), 20.5f);
    Click("nudge_zero");
    EXPECT_FLOAT_EQ(m_host.icons[2]->GetAnchorHeight(3), 1.0f);
    Click("next");
    EXPECT_EQ(state.GetCurrentSlot(), 0);
    Click("nudge_zero");
    EXPECT_FLOAT_EQ(m_host.icons[2]->GetAnchorHeight(0), 0.0f);
    // A later selection keeps the slot; a row's box chooses one.
    m_state->OnElementClicked("nudge_window/nudge_types/box", 2);
    state.SelectProvince(3);
    EXPECT_EQ(state.GetCurrentSlot(), 2);
    // A click on nothing hides the window.
    state.SelectProvince(0);
    EXPECT_FALSE(m_view.IsShown("nudge_window"));
    EXPECT_EQ(m_host.selection, -1);
}

TEST_F(NudgeStateTest, ARightClickPlacesTheSlotOnlyOnTheGround) {
    CNudgeState& state = Start();
    state.SelectProvince(1);
    state.PlaceAt(0.0f, 0.0f);  // no ground under the mouse
    EXPECT_FLOAT_EQ(m_host.icons[1]->GetAnchorX(0), 10.0f);
    state.PlaceAt(-3.0f, 40.0f);
    EXPECT_FLOAT_EQ(m_host.icons[1]->GetAnchorX(0), 10.0f);
    state.PlaceAt(55.5f, 66.25f);
    EXPECT_FLOAT_EQ(m_host.icons[1]->GetAnchorX(0), 55.5f);
    EXPECT_FLOAT_EQ(m_host.icons[1]->GetAnchorY(0), 66.25f);
    EXPECT_EQ(m_view.texts["nudge_window/nudge_z"], "66.250");
}

TEST_F(NudgeStateTest, ChecksAreToggledColouredAndSavedWithThePositions) {
    CNudgeState& state = Start();
    state.SelectProvince(3);
    Click("nudge_check");
    EXPECT_EQ(state.GetChecks()[0][3], 1);
    Click("nudge_mapmode");
    EXPECT_EQ(state.GetCheckMap(), CNudgeState::CHECK_COLORING);
    EXPECT_EQ(m_host.shown, &state.GetChecks()[0]);
    Click("next");
    EXPECT_EQ(m_host.shown, &state.GetChecks()[1]);
    Click("nudge_check");
    Click("nudge_check");
    EXPECT_EQ(state.GetChecks()[1][3], 0);
    Click("nudge_mapmode");
    EXPECT_EQ(m_host.shown, nullptr);

    Click("nudge_save");
    EXPECT_EQ(m_host.positionSaves, 1);
    EXPECT_EQ(m_host.console, "Positions saved!.\n");
    const auto read = CNudgeState::ReadChecks(m_file, 5);
    EXPECT_EQ(read, state.GetChecks());
    EXPECT_EQ(fs::file_size(m_file), 4u + 4u * 5u);
    // Saving twice without edits writes the same file; a restart reads it back.
    const std::string first = [&] {
        std::ifstream in(m_file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    Click("nudge_save");
    std::ifstream in(m_file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), first);
    m_state.reset();
    EXPECT_EQ(Start().GetChecks()[0][3], 1);

    // A check file that cannot be written: no message, the positions are written all the same.
    fs::create_directories(m_folder / "blocked" / "inside");
    CNudgeState blocked(m_host, m_view, (m_folder / "blocked").string());
    blocked.Init();
    m_host.console.clear();
    blocked.Save();
    EXPECT_EQ(m_host.console, "");
    EXPECT_EQ(m_host.positionSaves, 3);
}

}  // namespace
