// Test support for the realm views: a fresh world with the player's character, a GUI of the null back end
// read from the test's ".gui" text, and an in-game screen whose host keeps the commands posted and the
// map mode subject handed to the map.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/session/order.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/viewelements.h"
#include "tests/gui/windowtestkit.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/englishtexts.h"
#include "tests/support/testclock.h"
#include "tests/support/worldfixture.h"

namespace realmviewtest {

// A click as the GUI hands it to a button's callbacks (the press and release are the GUI's tests).
class CClickAccess : public CClickableElement {
public:
    static void Click(CClickableElement* element) {
        ASSERT_NE(element, nullptr);
        (element->*(&CClickAccess::NotifyClick))();
    }
};

class CRealmHost : public CStubIdlerHost {
public:
    CCharacter* GetPlayerCharacter() const override { return player; }
    void PostCommand(CCommand* command) override { posted.emplace_back(command); }
    void SetMapModeColourer(CMapModeSubject* colourer) override { subject = colourer; }
    void ApplyMapMode(int32_t mode) override { applied.push_back(mode); }
    void ShowCharacter(CCharacter* character) override { shown = character; }
    void CenterMapOnProvince(int32_t provinceId) override { centred.push_back(provinceId); }
    void SaveSettings() override { ++saves; }
    void GetDate(CDate& date) const override { date = today; }
    void PlayInterfaceSound(const std::string& name) override { sounds.push_back(name); }
    std::vector<SPlayerRecord> GetPlayers() const override { return players; }
    CCharacter* player = nullptr;
    std::vector<SPlayerRecord> players;
    CDate today;
    std::vector<std::string> sounds;
    std::vector<int32_t> centred;
    int32_t saves = 0;
    std::vector<std::unique_ptr<CCommand>> posted;
    CMapModeSubject* subject = nullptr;
    std::vector<int32_t> applied;
    CCharacter* shown = nullptr;
};

class RealmViewTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        testclock::g_now = 100.0;
        CSystem::SetInstance(new testclock::CStopwatchSystem);
        m_graphics = windowtest::NullGraphics(m_settings);
        m_graphics->GetGfxTypes().GetSpriteTypes().Register(
            std::make_unique<windowtest::CRectSpriteType>("GFX_panel", 1, 1));
        m_gui = std::make_unique<CGui>(m_graphics.get());
        viewelements::ResetLogged();
    }
    void TearDown() override {
        m_idler.reset();
        m_gui.reset();
        m_graphics.reset();
        CSystem::ReleaseInstance();
        gametest::DropEnglishTexts();
        WorldTest::TearDown();
    }
    // Reads the ".gui" text and makes the screen over the GUI.
    void MakeScreen(const std::string& guiText) {
        m_gui->GetTypeRegistry().ReadFile(*TextParser(guiText, "realm_test.gui"));
        m_gui->ResolveTypes();
        m_idler = std::make_unique<CGameIdler>(m_host, m_clock, false);
        m_idler->SetGui(m_gui.get());
    }
    // The posted commands of the type, in order.
    template <class Command>
    std::vector<Command*> Posted() const {
        std::vector<Command*> out;
        for (const auto& command : m_host.posted) {
            if (auto* typed = dynamic_cast<Command*>(command.get())) out.push_back(typed);
        }
        return out;
    }

    CGraphicsSettings m_settings;
    std::unique_ptr<CGraphics> m_graphics;
    std::unique_ptr<CGui> m_gui;
    CRealmHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CGameIdler> m_idler;
};

}  // namespace realmviewtest
