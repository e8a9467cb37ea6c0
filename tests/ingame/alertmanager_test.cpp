// The alert icons on a GUI of the null back end: how many places a row has on each screen width, where
// icons go and how they close up, the test of the conditions every few seconds (the pass ending at a
// missing heir), dismissing for a while and for good, and which elements count as an alert's.
#include "source/ingame/alertmanager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/gui/fixedwindow.h"
#include "source/characters/demesne.h"
#include "source/ingame/viewelements.h"
#include "tests/ingame/realmviewfixture.h"

namespace {

const char* const kGui = R"(guitypes = {
    positionType = { name = "alerticon_startposition" position = { x = 300 y = 0 } }
    positionType = { name = "alerticon_offset" position = { x = 60 y = 0 } }
    windowType = {
        name = "alerticon_window"
        size = { x = 56 y = 56 }
        guiButtonType = { name = "alerticon" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
        iconType = { name = "alerticon_background" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
        guiButtonType = { name = "dismiss" position = { x = 0 y = 40 } spriteType = "GFX_panel" }
        guiButtonType = { name = "dismiss_always" position = { x = 20 y = 40 } spriteType = "GFX_panel" }
    }
    windowType = {
        name = "other_window"
        size = { x = 56 y = 56 }
        guiButtonType = { name = "alerticon" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
    }
})";

class AlertManagerTest : public realmviewtest::RealmViewTest {
protected:
    void SetUp() override {
        RealmViewTest::SetUp();
        MakeScreen(kGui);
        m_lord = AddCharacter(1, "Nobunaga");
        m_host.player = m_lord;
        // A steady clock: the test moves it.
        testclock::g_stepPerRead = 0.0;
        m_alerts = std::make_unique<CAlertManager>(*m_idler, m_gui.get(), 1280);
    }
    void TearDown() override {
        m_alerts.reset();
        RealmViewTest::TearDown();
    }
    CCharacter* m_lord = nullptr;
    std::unique_ptr<CAlertManager> m_alerts;
};

TEST(AlertRowTest, PlacesPerRowFollowTheScreenWidth) {
    const struct {
        int32_t width;
        int32_t places;
    } cases[] = {{1024, 2}, {1152, 3}, {1280, 4}, {1600, 9}, {1920, 14}, {800, 1}, {0, 1}};
    for (const auto& c : cases) EXPECT_EQ(CAlertManager::IconsPerRow(c.width), c.places) << c.width;
}

TEST_F(AlertManagerTest, IconsTakeTheNextPlaceAndCloseUpWhenOneGoes) {
    ASSERT_EQ(m_alerts->GetIconsPerRow(), 4);
    const int32_t raised[] = {1, 4, 6, 8, 9};
    for (int32_t id : raised) ASSERT_TRUE(m_alerts->RaiseAlert(id)) << id;
    // The fifth goes to the second row's first column; each starts above the screen.
    const CAlertManager::SSlot& fifth = m_alerts->GetSlot(9);
    EXPECT_EQ(fifth.place, 4);
    EXPECT_EQ(m_alerts->PlaceX(4), 300);
    EXPECT_EQ(m_alerts->PlaceY(4), 56);
    EXPECT_EQ(fifth.y, CAlertManager::START_Y);
    EXPECT_FALSE(m_alerts->RaiseAlert(1)) << "shown already";

    m_alerts->RemoveAlert(1);
    EXPECT_EQ(m_alerts->GetShownCount(), 4);
    EXPECT_EQ(m_alerts->GetSlot(4).place, 0);
    EXPECT_EQ(m_alerts->GetSlot(9).place, 3);
    ASSERT_TRUE(m_alerts->RaiseAlert(1));
    EXPECT_EQ(m_alerts->GetSlot(1).place, 4);
}

TEST_F(AlertManagerTest, ALongFrameSlidesAsATenthOfASecond) {
    ASSERT_TRUE(m_alerts->RaiseAlert(4));
    // 2 seconds since the last frame count as 0.1: 19.2 pixels at 192 a second.
    m_idler->Update(false);
    testclock::g_now += 2.0;
    m_idler->Update(false);
    ASSERT_FLOAT_EQ(m_idler->GetFrameSeconds(), 2.0f);
    const float before = m_alerts->GetSlot(4).y;
    m_alerts->Update();
    const float moved = m_alerts->GetSlot(4).y - before;
    EXPECT_NEAR(moved, 19.2f, 0.01f);
}

TEST_F(AlertManagerTest, AMissingHeirEndsThePassAndTheOthersFollowHalfASecondLater) {
    // No heir and a deficit: only the heir's alert at the first pass.
    m_lord->SetEstimatedYearlyIncome(CFixedPoint(-5));
    m_alerts->Update();
    EXPECT_NE(m_alerts->GetSlot(CAlertManager::NO_HEIR).icon, nullptr);
    EXPECT_EQ(m_alerts->GetSlot(CAlertManager::DEFICIT).icon, nullptr);
    EXPECT_DOUBLE_EQ(m_alerts->GetNextCheck(), testclock::g_now + 0.5);
    testclock::g_now += 0.5;
    m_alerts->Update();
    EXPECT_NE(m_alerts->GetSlot(CAlertManager::DEFICIT).icon, nullptr);
}

TEST_F(AlertManagerTest, DismissingHidesUntilTheConditionEndsAndForGoodForever) {
    m_lord->SetEstimatedYearlyIncome(CFixedPoint(-5));
    ASSERT_TRUE(m_alerts->RaiseAlert(CAlertManager::DEFICIT));
    CFixedWindow* icon = m_alerts->GetSlot(CAlertManager::DEFICIT).icon;
    m_alerts->OnDismiss(icon->FindChild("dismiss"));
    EXPECT_EQ(m_alerts->GetSlot(CAlertManager::DEFICIT).icon, nullptr);
    const auto pass = [this] {
        testclock::g_now += 3.0;
        m_alerts->Update();
    };
    pass();
    EXPECT_EQ(m_alerts->GetSlot(CAlertManager::DEFICIT).icon, nullptr) << "still dismissed";
    // The condition ends and returns: shown again.
    m_lord->SetEstimatedYearlyIncome(CFixedPoint(5));
    pass();
    m_lord->SetEstimatedYearlyIncome(CFixedPoint(-5));
    pass();
    pass();
    ASSERT_NE(m_alerts->GetSlot(CAlertManager::DEFICIT).icon, nullptr);

    m_alerts->OnDismissAlways(m_alerts->GetSlot(CAlertManager::DEFICIT).icon->FindChild("dismiss_always"));
    m_lord->SetEstimatedYearlyIncome(CFixedPoint(5));
    pass();
    m_lord->SetEstimatedYearlyIncome(CFixedPoint(-5));
    pass();
    pass();
    EXPECT_EQ(m_alerts->GetSlot(CAlertManager::DEFICIT).icon, nullptr) << "dismissed for good";
}

TEST_F(AlertManagerTest, AlertsAreMatchedByTheirOwnElementsNotByFrames) {
    ASSERT_TRUE(m_alerts->RaiseAlert(CAlertManager::LOW_HONOR));
    CFixedWindow* icon = m_alerts->GetSlot(CAlertManager::LOW_HONOR).icon;
    EXPECT_EQ(m_alerts->FindSlot(icon->FindChild("alerticon")), CAlertManager::LOW_HONOR);
    EXPECT_EQ(m_alerts->FindSlot(icon->FindChild("alerticon_background")), CAlertManager::LOW_HONOR);
    // Another window's element of the same name and frame is none of the alert's.
    CFixedWindow* other = m_gui->CreateTopWindow("other_window");
    viewelements::SetFrame(other->FindChild("alerticon"), CAlertManager::LOW_HONOR + 1);
    EXPECT_EQ(m_alerts->FindSlot(other->FindChild("alerticon")), -1);
    EXPECT_TRUE(m_alerts->GetTooltip(other->FindChild("alerticon")).IsEmpty());
    other->Close();

    // Right clicks: the buttons are wanted, then not; another icon takes them.
    ASSERT_TRUE(m_alerts->RaiseAlert(CAlertManager::DEFICIT));
    m_alerts->OnAlertRightClick(icon->FindChild("alerticon"));
    EXPECT_TRUE(m_alerts->GetSlot(CAlertManager::LOW_HONOR).buttonsWanted);
    m_alerts->OnAlertRightClick(m_alerts->GetSlot(CAlertManager::DEFICIT).icon->FindChild("alerticon"));
    EXPECT_FALSE(m_alerts->GetSlot(CAlertManager::LOW_HONOR).buttonsWanted);
    EXPECT_TRUE(m_alerts->GetSlot(CAlertManager::DEFICIT).buttonsWanted);
}

}  // namespace
