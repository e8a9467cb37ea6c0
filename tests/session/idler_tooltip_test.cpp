// The interface state's tooltip display: what the box shows, when the text joins the title, when the box
// is laid out again and where it is placed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/session/idler.h"
#include "brennagardlib/session/tooltipbox.h"

namespace {

// A screen of 1000 by 600 with a box of 200 by 50; records what it was asked.
struct SBoxLog {
    int32_t pointerX = 100;
    int32_t pointerY = 100;
    CGuiElement* element = nullptr;
    std::vector<std::string> laidOut;
    int32_t hides = 0;
    int32_t x = -1;
    int32_t y = -1;
};

class CRecordingBox : public CTooltipBox {
public:
    explicit CRecordingBox(SBoxLog& log) : m_log(log) {}
    void GetPointer(int32_t& x, int32_t& y) const override {
        x = m_log.pointerX;
        y = m_log.pointerY;
    }
    CGuiElement* GetElementUnderPointer() const override { return m_log.element; }
    void ShowText(const std::string& text) override { m_log.laidOut.push_back(text); }
    void Hide() override { ++m_log.hides; }
    void GetSize(int32_t& width, int32_t& height) const override {
        width = 200;
        height = 50;
    }
    void GetScreenSize(int32_t& width, int32_t& height) const override {
        width = 1000;
        height = 600;
    }
    void MoveTo(int32_t x, int32_t y) override {
        m_log.x = x;
        m_log.y = y;
    }

private:
    SBoxLog& m_log;
};

// A state whose tooltip and clock the test sets.
class CTestState : public CIdler {
public:
    void Update(bool) override {}
    void Init() override {}
    void Deactivate() override {}
    void QueueInputEvent(const CInputEvent&) override {}
    CTooltip BuildTooltip(float, float, CGuiElement*) override { return tooltip; }
    double GetFrameClock() const override { return now; }
    std::string ExpandTooltipText(const CTooltip&, const std::string& text) const override {
        return expand ? "<" + text + ">" : text;
    }
    CTooltip tooltip;
    double now = 10.0;
    bool expand = false;
};

class IdlerTooltipTest : public ::testing::Test {
protected:
    void SetUp() override {
        CIdler::ResetTooltipRest();
        state.SetTooltipBox(std::make_unique<CRecordingBox>(log));
        state.tooltip.GetTitle() = "Gold";
        state.tooltip.GetText() = "The koku in his treasury.";
    }
    // Runs a frame at the time.
    void Frame(double now) {
        state.now = now;
        state.UpdateTooltip();
    }
    SBoxLog log;
    CTestState state;
    // Stand-ins for elements: only their addresses are used.
    int m_first = 0;
    int m_second = 0;
    CGuiElement* First() { return reinterpret_cast<CGuiElement*>(&m_first); }
    CGuiElement* Second() { return reinterpret_cast<CGuiElement*>(&m_second); }
};

const std::string WITH_TEXT = std::string("Gold") + CIdler::TOOLTIP_SEPARATOR + "The koku in his treasury.";

TEST_F(IdlerTooltipTest, TheTitleShowsAtOnceAndTheTextAfterMoreThanASecondsRest) {
    // A rest that begins late in a second: the text still waits for more than a whole second.
    log.element = First();
    Frame(10.9);
    EXPECT_EQ(state.GetShownTooltip(), "Gold");
    Frame(11.05);
    EXPECT_EQ(state.GetShownTooltip(), "Gold");
    Frame(11.9);
    EXPECT_EQ(state.GetShownTooltip(), "Gold");
    Frame(11.95);
    EXPECT_EQ(state.GetShownTooltip(), WITH_TEXT);
    ASSERT_EQ(log.laidOut.size(), 2u);
    EXPECT_EQ(log.laidOut[1], WITH_TEXT);
}

TEST_F(IdlerTooltipTest, MovingWithinOneElementKeepsTheRestButOverTheMapEveryMoveRestartsIt) {
    log.element = First();
    Frame(10.5);
    log.pointerX = 140;
    Frame(11.6);
    EXPECT_EQ(state.GetShownTooltip(), WITH_TEXT) << "the pointer moved within the element";
    // Onto another element: the rest starts again.
    log.element = Second();
    log.pointerX = 300;
    Frame(12.5);
    EXPECT_EQ(state.GetShownTooltip(), "Gold");
    // Over the map each move restarts the rest, however long the pointer stays there.
    log.element = nullptr;
    for (double now = 13.0; now < 16.0; now += 0.5) {
        log.pointerX += 3;
        Frame(now);
        EXPECT_EQ(state.GetShownTooltip(), "Gold") << now;
    }
    // Standing still over the map it rests.
    Frame(17.6);
    EXPECT_EQ(state.GetShownTooltip(), WITH_TEXT);
}

TEST_F(IdlerTooltipTest, AJumpOntoAnotherElementRestartsTheRestWhenTheElementIsNamedAFrameLate) {
    log.element = First();
    Frame(10.0);
    Frame(12.0);
    ASSERT_EQ(state.GetShownTooltip(), WITH_TEXT);
    // The pointer jumps: in the first frame the GUI still names the old element, in the next the new one
    // at the pointer's new place.
    log.pointerX = 400;
    Frame(12.5);
    log.element = Second();
    Frame(13.2);
    EXPECT_EQ(state.GetShownTooltip(), "Gold") << "the new element's text waits for a rest";
    // The rest began at 13.2: the text joins once more than a second has passed since.
    Frame(14.1);
    EXPECT_EQ(state.GetShownTooltip(), "Gold");
    Frame(14.3);
    EXPECT_EQ(state.GetShownTooltip(), WITH_TEXT);
}

TEST_F(IdlerTooltipTest, AnUnchangedTooltipIsLaidOutOnceAndAnEmptyOneHidesTheBox) {
    log.element = First();
    state.tooltip.GetTitle() = "  Gold \n";
    state.tooltip.GetText().clear();
    for (int32_t i = 0; i < 5; ++i) Frame(10.0 + i);
    // Trimmed once; a trailing blank must not make every frame lay it out again.
    ASSERT_EQ(log.laidOut.size(), 1u);
    EXPECT_EQ(log.laidOut[0], "Gold");
    EXPECT_EQ(log.hides, 0);
    state.tooltip.Reset();
    Frame(15.0);
    EXPECT_EQ(log.hides, 1);
    EXPECT_EQ(state.GetShownTooltip(), "");
    Frame(15.5);
    EXPECT_EQ(log.hides, 1) << "hidden once";
}

TEST_F(IdlerTooltipTest, TheTextsAreShownExpandedThroughTheState) {
    state.expand = true;
    log.element = First();
    Frame(10.0);
    Frame(12.0);
    EXPECT_EQ(state.GetShownTooltip(),
              std::string("<Gold>") + CIdler::TOOLTIP_SEPARATOR + "<The koku in his treasury.>");
}

TEST_F(IdlerTooltipTest, TheBoxIsPlacedAtItsAnchorInsideTheScreen) {
    struct SCase {
        int32_t x, y;
        bool down, right;
        int32_t boxX, boxY;
    };
    const SCase cases[] = {
        {100, 100, true, true, 100, 100},    // top-left corner at the anchor
        {100, 100, false, false, -100, 50},  // bottom-right corner at the anchor; nothing keeps it above 0
        {950, 100, true, true, 800, 100},    // pushed left to end at the screen's edge
        {300, 590, true, true, 300, 550},    // pushed up to end at the bottom
        {500, 400, false, true, 500, 350},   // opens upwards
    };
    log.element = First();
    for (const SCase& c : cases) {
        state.tooltip.SetNumber(
            static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(c.x)) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(c.y)) << 16)));
        state.tooltip.SetFirstFlag(c.down);
        state.tooltip.SetSecondFlag(c.right);
        Frame(10.0);
        EXPECT_EQ(log.x, c.boxX) << c.x << "," << c.y;
        EXPECT_EQ(log.y, c.boxY) << c.x << "," << c.y;
    }
}

}  // namespace
