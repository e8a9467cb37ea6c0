// The ledger on a GUI of the null back end, over a small world of clans: which rows each page lists,
// sorting and its reversal, page wrapping, the pause, double clicks on rows, cell tooltips after a
// re-sort, the snapshots, the graph's series, steps and axis labels, and the cell kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/session/inputevent.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/statisticsseries.h"
#include "source/ingame/diplomacyview.h"
#include "source/ingame/ledger.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/titlerelations.h"
#include "tests/ingame/realmviewfixture.h"

namespace {

// The window and the row with the names the ledger looks for; the rest it makes from the default types.
const char* const kGui = R"(guitypes = {
    windowType = {
        name = "ledger"
        size = { x = 600 y = 400 }
        guiButtonType = { name = "close" position = { x = 570 y = 0 } spriteType = "GFX_button" }
        guiButtonType = { name = "prev" position = { x = 500 y = 0 } spriteType = "GFX_button" }
        guiButtonType = { name = "next" position = { x = 530 y = 0 } spriteType = "GFX_button" }
        instantTextBoxType = { name = "ledger_header" position = { x = 0 y = 0 } font = "vera_20" maxWidth = 300 maxHeight = 20 }
        instantTextBoxType = { name = "page_number" position = { x = 300 y = 0 } font = "vera_20" maxWidth = 30 maxHeight = 20 }
        windowType = { name = "ledger_sort_buttons" position = { x = 0 y = 30 } size = { x = 560 y = 30 } }
        listBoxType = { name = "default_listbox" position = { x = 0 y = 60 } size = { x = 560 y = 300 } }
        windowType = {
            name = "ledger_linegraphs"
            size = { x = 600 y = 400 }
            iconType = { name = "i00" position = { x = 40 y = 40 } spriteType = "GFX_button" }
        }
        windowType = {
            name = "ledger_linegraph_legend"
            position = { x = 400 y = 40 }
            size = { x = 200 y = 300 }
            listBoxType = { name = "legend_list" position = { x = 0 y = 0 } size = { x = 200 y = 300 } }
        }
    }
    windowType = { name = "default_listbox_entry" size = { x = 560 y = 20 } }
    instantTextBoxType = { name = "ledger_default_textbox" font = "vera_20" maxWidth = 100 maxHeight = 20 }
    instantTextBoxType = { name = "ledger_default_textbox_right" font = "vera_20" maxWidth = 50 maxHeight = 20 }
    instantTextBoxType = { name = "ledger_default_button_text" font = "vera_20" maxWidth = 100 maxHeight = 20 }
    iconType = { name = "ledger_default_flag" spriteType = "GFX_button" }
    iconType = { name = "ledger_linechart" spriteType = "GFX_button" }
    guiButtonType = { name = "ledger_default_button" spriteType = "GFX_button" }
})";

// The host with the yearly series, the start date and the greatest ruler.
class CLedgerHost : public realmviewtest::CRealmHost {
public:
    // The tests fill the series through AddSeries and set the sample count by hand; the two are
    // independent, so a series may be shorter than the count.
    const std::vector<std::unique_ptr<CStatisticsSeries>>* GetStatistics() const override { return &series; }
    int32_t GetStatisticsSampleCount() const override { return samples; }
    // The year the graph's axis labels count from.
    void GetGameStartDate(CDate& date) const override { date = CDate("1560.1.1"); }
    CCharacter* GetTopRuler() const override { return top; }
    // Only counts the posts, so that a test can show none was made.
    void PostPauseGame(const std::string&, bool, bool) override { ++pausePosts; }
    int32_t pausePosts = 0;
    std::vector<std::unique_ptr<CStatisticsSeries>> series;
    int32_t samples = 0;
    // No test here sets it, so the graph's top comes from the victory share alone.
    CCharacter* top = nullptr;
};

// Builds the clans and a ledger made by the idler, as in the game. m_ledger is borrowed from the
// idler and is good only as long as that idler lives.
class LedgerTest : public realmviewtest::RealmViewTest {
protected:
    void SetUp() override {
        RealmViewTest::SetUp();
        // Every button, icon and flag in kGui names this sprite, so it is registered before the
        // types are resolved.
        m_graphics->GetGfxTypes().GetSpriteTypes().Register(
            std::make_unique<windowtest::CRectSpriteType>("GFX_button", 10, 10));
        m_gui->GetTypeRegistry().ReadFile(*TextParser(kGui, "ledger_test.gui"));
        m_gui->ResolveTypes();
        // Three clans: the player's Oda (two provinces' worth of vassals), Takeda and a rebel band.
        m_player = AddCharacter(1, "Nobu");
        m_ledgerHost.player = m_player;
        m_oda = Clan("Oda", "e_oda", m_player);
        m_takeda = Clan("Takeda", "e_takeda", AddCharacter(2, "Shingen"));
        m_rebels = Clan("Ikko", "e_ikko", AddCharacter(3, "Kennyo"));
        // Dynasty 2 is the third one created, Ikko's: the order of the Clan calls above decides
        // who the rebel is.
        GetDynastyDatabase()->GetDynasty(2)->SetRebel(true);
        // Three vassals bring Oda's landed count to 4 against Takeda's 1, which gives the sorting
        // test two different values to order.
        for (uint32_t id = 10; id < 13; ++id) m_player->GetDemesne().AddVassal(AddCharacter(id, "Vassal"));
        MakeLedgerScreen(false);
    }
    // The idler refers to m_ledgerHost, a member of this class, and uses the base's GUI. It is
    // inherited, so left alone it would outlive the host; it is therefore ended here, before the
    // base tears down the rest.
    void TearDown() override {
        m_ledger = nullptr;
        m_idler.reset();
        RealmViewTest::TearDown();
    }
    // Replaces the idler and its ledger; the old idler goes first, so two never share the GUI.
    // Ledger pointers taken before the call are no longer good. A failed ASSERT here leaves only
    // this helper, not the calling test.
    void MakeLedgerScreen(bool multiplayer) {
        m_idler.reset();
        m_idler = std::make_unique<CGameIdler>(m_ledgerHost, m_clock, multiplayer);
        m_idler->SetGui(m_gui.get());
        m_idler->CreateTabViews();
        m_ledger = m_idler->GetLedger();
        ASSERT_NE(m_ledger, nullptr);
        ASSERT_NE(m_ledger->GetWindow(), nullptr);
    }
    // Makes a dynasty without a founder, puts the leader in it, gives him the clan title and then
    // links the dynasty back to that title, so the clan can be reached from either side.
    CLandedTitle* Clan(const std::string& name, const std::string& key, CCharacter* leader) {
        CDynasty* dynasty = GetDynastyDatabase()->CreateDynasty(nullptr, name, GetNullCharacter(), false,
                                                                GetNullDynasty(), -1);
        leader->SetDynasty(dynasty, dynasty->GetId());
        CLandedTitle* clan = AddClan(key, leader);
        dynasty->SetEmperorClanTitle(clan);
        return clan;
    }
    // The names of the page's rows in display order (column 0's shown name).
    std::vector<std::string> Column(int32_t column) {
        std::vector<std::string> names;
        for (size_t i = 0; i < m_ledger->GetRows().size(); ++i)
            names.push_back(m_ledger->GetCellValue(i, column).SortName() +
                            m_ledger->GetCellValue(i, column).Format());
        return names;
    }
    // Title tags in the order the rows are shown, which lets a test check contents and sorting at
    // once. Every row's title is read unchecked, so this is only for pages whose rows are titles.
    std::vector<std::string> Clans() {
        std::vector<std::string> names;
        for (const SLedgerRow& row : m_ledger->GetRows()) names.push_back(row.title->GetTag());
        return names;
    }
    // Calls Refresh directly instead of waiting for a frame, so the rows can be read as soon as
    // this returns.
    void Open(int32_t page) {
        m_ledger->SetPageIndex(page);
        m_ledger->SetShown(true);
        m_ledger->Refresh();
    }
    // Makes a left double click three pixels inside the row's upper left corner. The row must be
    // below the number of entries. The records are returned as a vector because HandleInput marks
    // them as consumed in place.
    std::vector<CInputEvent> DoubleClickOn(size_t row) {
        // The frame's drawing places the nodes; here the ledger's are placed by hand.
        CSceneObject2D* node = m_ledger->GetWindow()->GetSceneNode();
        // The window's own matrix comes first, since those of its descendants build on it; without
        // both steps the row's screen position would not be up to date.
        node->UpdateWorldMatrix();
        node->UpdateDescendantWorldMatrices();
        const CFixedWindow* window = m_ledger->GetEntries()[row]->GetWindow();
        const uint32_t at = window->GetScreenPosition();
        std::vector<CInputEvent> records;
        records.emplace_back(nullptr, CInputEvent::KIND_DOUBLE_CLICK, CInputEvent::BUTTON_LEFT,
                             GuiPointX(at) + 3, GuiPointY(at) + 3);
        return records;
    }

    CLedgerHost m_ledgerHost;
    CLedger* m_ledger = nullptr;
    CCharacter* m_player = nullptr;
    CLandedTitle* m_oda = nullptr;
    CLandedTitle* m_takeda = nullptr;
    CLandedTitle* m_rebels = nullptr;
};

TEST_F(LedgerTest, TheClanPagesLeaveRebelsOutAndTheWarsPageListsThemAtWar) {
    Open(0);
    EXPECT_EQ(Clans(), (std::vector<std::string>{"e_oda", "e_takeda"}));
    for (int32_t page = 1; page <= 3; ++page) {
        m_ledger->SetPageIndex(page);
        m_ledger->Refresh();
        EXPECT_EQ(Clans().size(), 2u) << "religion page " << page;
    }
    m_ledger->SetPageIndex(6);
    m_ledger->Refresh();
    EXPECT_TRUE(Clans().empty());
    CWar* war = AddWar("war", {m_rebels}, {m_oda});
    // A war record alone is not enough: the relation has to point at it, and both clans then
    // refresh their lists of enemies.
    m_rebels->GetOrCreateRelationWith(m_oda)->SetWar(war);
    for (CLandedTitle* clan : {m_rebels, m_oda}) clan->RefreshEnemies();
    // Leaves the page and comes back, so it is set anew and the check does not hang on Refresh
    // noticing the war.
    m_ledger->SetPageIndex(0);
    m_ledger->SetPageIndex(6);
    m_ledger->Refresh();
    std::vector<std::string> atWar = Clans();
    // Only membership matters here, so the display order is taken out of the comparison.
    std::sort(atWar.begin(), atWar.end());
    EXPECT_EQ(atWar, (std::vector<std::string>{"e_ikko", "e_oda"}));
    // A cell of kind 2 carries a list of titles. Each side has exactly one enemy, so the size is 1
    // whichever clan stands in row 0.
    const CLedgerValue shields = m_ledger->GetCellValue(0, 1);
    ASSERT_EQ(shields.kind, 2);
    ASSERT_NE(shields.titles, nullptr);
    EXPECT_EQ(shields.titles->size(), 1u);
}

TEST_F(LedgerTest, ASecondClickOnTheSortColumnReversesAndAnotherColumnKeepsTheDirection) {
    Open(0);
    // Landed: Oda 1 + 3 vassals, Takeda 1.
    m_ledger->SortByColumn(3);
    EXPECT_EQ(Clans(), (std::vector<std::string>{"e_takeda", "e_oda"}));
    // The first click sorted ascending, 1 before 4; clicking the same column again turns it to 4
    // before 1.
    m_ledger->SortByColumn(3);
    EXPECT_EQ(Clans(), (std::vector<std::string>{"e_oda", "e_takeda"}));
    // By name, still descending.
    m_ledger->SortByColumn(0);
    // The direction belongs to the page and not to the column, so the descending order of column 3
    // carries over to column 0.
    EXPECT_FALSE(m_ledger->CurrentPage().ascending);
    EXPECT_EQ(m_ledger->CurrentPage().sortColumn, 0);
    // The expected clan is worked out from the names at run time, because the column sorts by name
    // and the tags need not fall in the same order.
    EXPECT_EQ(Clans().front(), m_oda->GetName() > m_takeda->GetName() ? "e_oda" : "e_takeda");
    m_ledger->SortByColumn(0);
    EXPECT_EQ(Clans().front(), m_oda->GetName() < m_takeda->GetName() ? "e_oda" : "e_takeda");
}

TEST_F(LedgerTest, PrevAndNextWrapAroundTheTenPages) {
    ASSERT_EQ(m_ledger->GetPages().size(), static_cast<size_t>(CLedger::PAGE_COUNT));
    EXPECT_TRUE(m_ledger->GetPages()[CLedger::GRAPH_PAGE].IsGraph());
    EXPECT_EQ(m_ledger->GetPages()[CLedger::GRAPH_PAGE].steps, CLedger::GRAPH_STEPS);
    Open(0);
    // Going back from page 0 lands on the graph page and going forward returns to 0, so the graph
    // is the last page.
    m_ledger->OnPrevPage();
    EXPECT_EQ(m_ledger->GetPageIndex(), CLedger::GRAPH_PAGE);
    m_ledger->OnNextPage();
    EXPECT_EQ(m_ledger->GetPageIndex(), 0);
    const auto* number = dynamic_cast<CInstantTextBox*>(m_ledger->GetWindow()->FindChild("page_number"));
    ASSERT_NE(number, nullptr);
    // The number shown is the index plus one: index 0 reads "1".
    EXPECT_EQ(number->GetCurrentText(), "1");
}

TEST_F(LedgerTest, OpeningPausesASinglePlayerGameAndClosingResumesOnlyWhatItPaused) {
    ASSERT_FALSE(m_idler->IsPaused());
    m_idler->ToggleLedger();
    EXPECT_TRUE(m_idler->IsLedgerShown());
    EXPECT_TRUE(m_idler->IsPaused());
    // The close button has to undo the pause just as a second toggle would.
    m_ledger->OnClose();
    EXPECT_FALSE(m_idler->IsLedgerShown());
    EXPECT_FALSE(m_idler->IsPaused());
    // Paused already: it stays paused.
    m_idler->TogglePauseRequest();
    m_idler->ToggleLedger();
    m_idler->ToggleLedger();
    EXPECT_TRUE(m_idler->IsPaused());
}

TEST_F(LedgerTest, AMultiplayerLedgerNeverPausesNorLiftsAnotherPlayersPause) {
    // Replaces the single-player idler made in SetUp; the host stays the same and its post count
    // is still 0.
    MakeLedgerScreen(true);
    m_idler->ToggleLedger();
    EXPECT_TRUE(m_idler->IsLedgerShown());
    EXPECT_FALSE(m_idler->IsPaused());
    EXPECT_EQ(m_ledgerHost.pausePosts, 0);
    // Another player pauses while the ledger is open: closing it leaves his pause alone.
    m_idler->OnPauseCommand(false, "Hideyoshi");
    ASSERT_TRUE(m_idler->IsPaused());
    m_idler->ToggleLedger();
    EXPECT_TRUE(m_idler->IsPaused());
    // The local state alone would not show a resume request sent to the other players, so the
    // posts are counted as well.
    EXPECT_EQ(m_ledgerHost.pausePosts, 0) << "no pausegame posted on closing";
}

TEST_F(LedgerTest, ADoubleClickOnAClanRowOpensDiplomacyOnlyWhenInteractive) {
    Open(0);
    ASSERT_EQ(m_ledger->GetEntries().size(), 2u);
    // A non-interactive ledger does nothing with it.
    CLedger quiet(*m_idler, false);
    quiet.SetShown(true);
    std::vector<CInputEvent> records = DoubleClickOn(1);
    quiet.HandleInput(records);
    EXPECT_TRUE(quiet.IsShown());
    quiet.SetShown(false);

    // The click is made anew, because the other ledger has already handled the first records and
    // may have marked them.
    records = DoubleClickOn(1);
    m_ledger->HandleInput(records);
    // Consumed, so that handlers further on can tell the click is spent.
    EXPECT_TRUE(records[0].IsConsumed());
    EXPECT_FALSE(m_ledger->IsShown());
    const auto* diplomacy = dynamic_cast<CDiplomacyView*>(m_idler->GetView(CGameIdler::VIEW_DIPLOMACY));
    ASSERT_NE(diplomacy, nullptr);
    // The view's target is the holder of the clicked title, not the title. The ledger is hidden by
    // now, but its rows can still be read.
    EXPECT_EQ(diplomacy->GetTarget().Get(), m_ledger->GetRows()[1].title->GetHolder());
}

TEST_F(LedgerTest, ACellKeepsItsRowsTooltipAfterAResortAndANameThatIsNoNumberHasNone) {
    Open(0);
    // Each shown cell text carries the number of its row and column.
    CInstantTextBox* cell = nullptr;
    // Every entry is searched and the right one picked by its text, so the test does not depend on
    // where Takeda's row stands.
    for (const auto& entry : m_ledger->GetEntries()) {
        auto* text = dynamic_cast<CInstantTextBox*>(entry->GetWindow()->FindChild("t00"));
        if (text && text->GetCurrentText() == m_takeda->GetName()) cell = text;
    }
    ASSERT_NE(cell, nullptr);
    CTooltip tooltip;
    ASSERT_TRUE(m_ledger->GetTooltip(cell, tooltip));
    EXPECT_EQ(tooltip.GetTitle(), m_takeda->GetName());
    // Re-sorted: the cell found anew shows the row it now holds, and tells its own.
    m_ledger->SortByColumn(0);
    // The cells are looked up again, since sorting may have moved rows to other entries. Each
    // tooltip title is compared with the text of the same cell, so a tooltip still tied to the old
    // order would show up as a mismatch.
    for (const auto& entry : m_ledger->GetEntries()) {
        auto* text = dynamic_cast<CInstantTextBox*>(entry->GetWindow()->FindChild("t00"));
        ASSERT_NE(text, nullptr);
        CTooltip own;
        ASSERT_TRUE(m_ledger->GetTooltip(text, own));
        EXPECT_EQ(own.GetTitle(), text->GetCurrentText());
    }
    // The ledger finds the row and column through the cell's name. One that does not fit the
    // pattern must give false and leave the tooltip untouched.
    cell->SetName("x1");
    CTooltip none;
    EXPECT_FALSE(m_ledger->GetTooltip(cell, none));
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(LedgerTest, RowEntriesArePooledAndReused) {
    Open(0);
    EXPECT_EQ(m_ledger->GetEntries().size(), 2u);
    // Kept only to compare addresses: the same object must turn up again after its trip through
    // the pool.
    const CLedgerRowEntry* first = m_ledger->GetEntries()[0];
    // The diplomacy page of a clan without dealings has no rows: the entries go to the pool.
    m_ledger->SetPageIndex(5);
    m_ledger->Refresh();
    EXPECT_TRUE(m_ledger->GetRows().empty());
    // Both entries move over, 2 in use and 0 pooled becoming 0 in use and 2 pooled; going back to
    // page 0 empties the pool again.
    EXPECT_EQ(m_ledger->GetPooledCount(), 2u);
    m_ledger->SetPageIndex(0);
    m_ledger->Refresh();
    EXPECT_EQ(m_ledger->GetPooledCount(), 0u);
    // Either place will do, as the order in which entries leave the pool is not laid down.
    EXPECT_TRUE(m_ledger->GetEntries()[0] == first || m_ledger->GetEntries()[1] == first);
}

TEST_F(LedgerTest, TheDiplomacyPageFollowsThePlayerAndShowsDashesWithoutDates) {
    CDiplomaticRelation* relation = m_oda->GetOrCreateRelationWith(m_takeda);
    // Oda holds the rights, so column 5 says yes and column 6 no. No dates are set on the
    // relation, which leaves columns 2 to 4 with dashes.
    relation->SetNegotiationRights(m_oda);
    Open(5);
    ASSERT_EQ(Clans(), (std::vector<std::string>{"e_takeda"}));
    for (int32_t column = 2; column <= 4; ++column) EXPECT_EQ(m_ledger->GetCellValue(0, column).text, "-");
    EXPECT_EQ(m_ledger->GetCellValue(0, 5).text, LocalizeKey("LEDGER_YES"));
    EXPECT_EQ(m_ledger->GetCellValue(0, 6).text, LocalizeKey("LEDGER_NO"));
    // An heir of the other clan: the page is his clan's now.
    m_ledgerHost.player = m_takeda->GetHolder();
    m_ledger->SetPageIndex(5);
    m_ledger->Refresh();
    EXPECT_EQ(Clans(), (std::vector<std::string>{"e_oda"}));
    EXPECT_EQ(m_ledger->GetCellValue(0, 5).text, LocalizeKey("LEDGER_NO"));
}

TEST_F(LedgerTest, TheDaimyoPageSortsItsClanColumnByNameWhetherHeldOrNot) {
    // One title is held by Takeda's leader and the other by nobody, so the clan column has to
    // order a real name against an empty place.
    CLandedTitle* held = GetTitleDatabase()->CreateLandedTitle("d_owari", 3);
    held->AssignHolder(m_takeda->GetHolder());
    GetTitleDatabase()->CreateLandedTitle("d_mino", 3);
    Open(8);
    ASSERT_EQ(m_ledger->GetRows().size(), 2u);
    m_ledger->SortByColumn(2);
    std::vector<std::string> names = {m_ledger->GetCellValue(0, 2).SortName(),
                                      m_ledger->GetCellValue(1, 2).SortName()};
    // Only the order is checked, not which title comes first; the second click must then give
    // exactly the reverse.
    EXPECT_LE(names[0], names[1]);
    m_ledger->SortByColumn(2);
    std::vector<std::string> reversed = {m_ledger->GetCellValue(0, 2).SortName(),
                                         m_ledger->GetCellValue(1, 2).SortName()};
    EXPECT_EQ(reversed, (std::vector<std::string>{names[1], names[0]}));
    // The unheld title shows "-" for clan and owner and is listed all the same.
    for (size_t i = 0; i < 2; ++i) {
        // GetHolder is dereferenced without a null check: an unheld title answers with a holder
        // that is not valid. The held row is passed over.
        if (m_ledger->GetRows()[i].title->GetHolder()->IsValid()) continue;
        EXPECT_EQ(m_ledger->GetCellValue(i, 2).Format(), "-");
        EXPECT_EQ(m_ledger->GetCellValue(i, 3).Format(), "-");
    }
}

TEST_F(LedgerTest, TheDynastyPageRebuildsWhenADynastyLeavesTheDatabase) {
    CDynasty* lone =
        GetDynastyDatabase()->CreateDynasty(nullptr, "Lone", GetNullCharacter(), false, GetNullDynasty(), -1);
    AddCharacter(20, "Solo")->SetDynasty(lone, lone->GetId());
    Open(7);
    // Oda, Takeda, Ikko and Lone: unlike the clan pages, this one lists the rebels' dynasty too.
    ASSERT_EQ(m_ledger->GetRows().size(), 4u);
    // Taken as a base, since opening the page has already built it. The checks below count only
    // what is added.
    const int32_t builds = m_ledger->GetBuildCount();
    m_ledger->Refresh();
    EXPECT_EQ(m_ledger->GetBuildCount(), builds) << "unchanged: no rebuild";
    // Walks a copy of the living list, because removing a member changes the list and would upset
    // a loop over the original.
    for (CCharacter* member : std::vector<CCharacter*>(lone->GetLivingList())) lone->RemoveMember(member);
    // Another dynasty takes its place in the database.
    GetDynastyDatabase()->DeleteDynasty(GetDynastyDatabase()->GetDynasty(0));
    m_ledger->Refresh();
    // Exactly one more build: the change is noticed, and noticed once.
    EXPECT_EQ(m_ledger->GetBuildCount(), builds + 1);
}

// ---- The graph ----

CStatisticsSeries* AddSeries(CLedgerHost& host, const std::string& name, std::vector<int32_t> values) {
    // Value i goes in as sample i. The host owns the series; the returned pointer stays good while
    // more are added, since the vector moves only the owning pointers. The caller still has to set
    // the sample count.
    auto series = std::make_unique<CStatisticsSeries>(name);
    for (size_t i = 0; i < values.size(); ++i) series->SetValue(values[i], static_cast<int32_t>(i));
    host.series.push_back(std::move(series));
    return host.series.back().get();
}

TEST_F(LedgerTest, TheGraphKeepsAPlaceForThePlayersDynastyAmongTwenty) {
    for (int32_t i = 0; i < 25; ++i) AddSeries(m_ledgerHost, "D" + std::to_string(i), {i});
    AddSeries(m_ledgerHost, "Oda", {3});
    m_ledgerHost.samples = 1;
    Open(CLedger::GRAPH_PAGE);
    ASSERT_EQ(m_ledger->GetRows().size(), CLedger::MAX_SERIES);
    // Oda is the 26th series added, far past the limit, yet takes the last place. The places
    // before it go to the others in order, so row 18 is D18 and D19 is dropped.
    EXPECT_EQ(m_ledger->GetRows().back().series->GetName(), "Oda");
    EXPECT_EQ(m_ledger->GetRows()[18].series->GetName(), "D18");
    // One flag for each listed series, not for each series the host has.
    EXPECT_EQ(m_ledger->CurrentPage().visible.size(), CLedger::MAX_SERIES);
}

TEST_F(LedgerTest, StepsSampleTheSeriesAndShortSeriesShowZero) {
    CStatisticsSeries* one = AddSeries(m_ledgerHost, "Oda", {7});
    m_ledgerHost.samples = 1;
    // With a single sample every step falls on it, so the first, a middle and the last step all
    // give 7, held in thousandths as 7000.
    for (int32_t step : {0, 17, 34}) EXPECT_EQ(m_ledger->GetStepValue(*one, step), 7000) << step;
    CStatisticsSeries* longer = AddSeries(m_ledgerHost, "Takeda", std::vector<int32_t>(70, 0));
    CStatisticsSeries* shorter = AddSeries(m_ledgerHost, "Ikko", {1, 2, 3});
    // The count is set by the longest series; the one with three values is now read against 70
    // samples.
    m_ledgerHost.samples = 70;
    (void)longer;
    // 70 samples over 35 steps are two to a step, so step 17 reads sample 34. The last step is the
    // exception: step 34 would give 68 but is tied to the newest sample, 69.
    struct {
        int32_t step;
        int32_t index;
    } const cases[] = {{0, 0}, {1, 2}, {17, 34}, {33, 66}, {34, 69}};
    for (const auto& c : cases) EXPECT_EQ(CLedger::SampleIndexOfStep(c.step, 70), c.index) << c.step;
    // Step 1 reads sample 2, the last of the three values, giving 3000. Step 2 reads sample 4,
    // which this series does not have, and gives 0.
    EXPECT_EQ(m_ledger->GetStepValue(*shorter, 1), 3000);
    EXPECT_EQ(m_ledger->GetStepValue(*shorter, 2), 0) << "beyond the series";
}

TEST_F(LedgerTest, AxisLabelsShowTheYearsOfFiveStepsAndTheTopAboveTheGreatestShare) {
    // One sample to a step, so the labels stand seven years apart: 1560 + 7 * i for labels 0 to 4.
    m_ledgerHost.samples = 35;
    const int32_t years[] = {1560, 1567, 1574, 1581, 1588};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(m_ledger->GetAxisLabel(i).integer, years[i]) << i;
    // No ruler: the victory share, 50 % + 2 of 100 provinces at the top.
    m_state->SetLandProvinceCount(100);
    EXPECT_EQ(m_ledger->GetAxisLabel(9).integer, 52);
    // Labels 5 to 9 belong to the share axis. The lowest is a fifth of the top, 52 / 5 = 10.4,
    // shown as 10.
    EXPECT_EQ(m_ledger->GetAxisLabel(5).integer, 10);
    EXPECT_DOUBLE_EQ(m_ledger->GetGraphMaximum(), 52.0);
}

TEST_F(LedgerTest, ALegendBoxOffHidesItsLineAcrossPageTurns) {
    AddSeries(m_ledgerHost, "Oda", {1, 2});
    AddSeries(m_ledgerHost, "Takeda", {2, 1});
    m_ledgerHost.samples = 2;
    Open(CLedger::GRAPH_PAGE);
    m_ledger->OnLegendCheckbox(1, false);
    // From the graph page this wraps to page 0 and the next call wraps back, so the flags must
    // outlive a change of page.
    m_ledger->OnNextPage();
    m_ledger->OnPrevPage();
    ASSERT_EQ(m_ledger->CurrentPage().visible.size(), 2u);
    EXPECT_EQ(m_ledger->CurrentPage().visible[0], 1);
    EXPECT_EQ(m_ledger->CurrentPage().visible[1], 0);
}

// ---- Cell kinds ----

TEST(LedgerValueTest, KindsFormatAndCompareAsTheirTableSays) {
    // Fills both number fields, so a case can show which of them its kind reads.
    auto number = [](int32_t kind, int32_t thousandths, int32_t integer) {
        CLedgerValue value;
        value.kind = kind;
        value.thousandths = thousandths;
        value.integer = integer;
        return value;
    };
    // Kinds 8, 9 and 10 read the thousandths: 12000 is 12, 2000 is 2, and 250 is a quarter, shown
    // as 25%. Kind 14 reads the integer. Kind 18 shows nothing although both fields are set.
    struct {
        CLedgerValue value;
        std::string text;
    } const formats[] = {
        {number(8, 12000, 0), "12"}, {number(9, 2000, 0), "2\xA4"}, {number(10, 250, 0), "25%"},
        {number(14, 0, -7), "-7"},   {number(18, 5, 5), ""},
    };
    for (const auto& c : formats) EXPECT_EQ(c.value.Format(), c.text) << c.value.kind;
    CLedgerValue nine, ten;
    nine.kind = ten.kind = 7;
    nine.text = "9";
    ten.text = "10";
    // The third argument picks the comparison. As kind 7 the texts count as numbers, 9 < 10; as
    // kind 5 the same pair goes by bytes, and '9' comes after '1'.
    EXPECT_TRUE(LedgerValueLess(nine, ten, 7)) << "numbers, not texts";
    EXPECT_FALSE(LedgerValueLess(nine, ten, 5)) << "texts byte-wise";
    // Taken as unsigned, -1 becomes 4294967295, so 5 is the smaller.
    EXPECT_TRUE(LedgerValueLess(number(16, 0, 5), number(16, 0, -1), 16)) << "unsigned";
    // 1 and 2 would be in order as integers, but such kinds compare as equal, so a sort on them
    // has nothing to go by.
    EXPECT_FALSE(LedgerValueLess(number(19, 0, 1), number(19, 0, 2), 19)) << "no kind above 17 is less";
}

}  // namespace
