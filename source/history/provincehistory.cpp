// The province history: its container, its dated blocks, the command reader and one command class per
// keyword, each applied forward and undone backward.
#include "source/history/provincehistory.h"

#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/eventscope.h"
#include "source/effects/effect.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/province.h"
#include "source/map/technology.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

namespace {

const char* const SOURCE = "provincehistory";
// The caller numbers of the draw that seeds an event record's scope.
constexpr int32_t DRAW_EVENT_RECORD = 51;

// The base of the province commands: a leaf of the province kind acting on its province.
class CProvinceCommand : public CHistory {
public:
    explicit CProvinceCommand(CProvince* owner) : m_owner(owner) {}
    bool IsProvinceHistory() const override { return true; }

protected:
    CProvince* m_owner;
};

// revolt_risk: sets the stored revolt risk. The previous value is remembered whole: undoing gives the
// province exactly the risk it had (remembering only whole points would lose the fraction).
class CRevoltRiskCommand : public CProvinceCommand {
public:
    using CProvinceCommand::CProvinceCommand;
    int GetKeyword() const override { return TOKEN_REVOLT_RISK; }
    void Read(CParser& parser) override { parser.ReadFixedPoint(m_value); }
    int Write(CWriter& writer) const override {
        writer.WriteFixedPoint(TOKEN_REVOLT_RISK, m_value);
        return writer.GetDepth();
    }
    void Execute(bool forward) override {
        if (!m_owner) return;
        if (forward) {
            m_previous = m_owner->GetStoredRevoltRisk();
            m_owner->SetRevoltRisk(m_value);
        } else {
            m_owner->SetRevoltRisk(m_previous);
        }
    }

private:
    CFixedPoint m_value;
    CFixedPoint m_previous;
};

// culture: sets the province's culture (an unknown name gives the null culture).
class CCultureCommand : public CProvinceCommand {
public:
    explicit CCultureCommand(CProvince* owner)
        : CProvinceCommand(owner),
          m_culture(CCultureDatabase::GetInstance()->GetDefaultCulture()),
          m_previous(m_culture) {}
    int GetKeyword() const override { return TOKEN_CULTURE; }
    void Read(CParser& parser) override {
        m_culture = CCultureDatabase::GetInstance()->FindCulture(parser.GetValueToken().GetText());
    }
    int Write(CWriter& writer) const override {
        writer.WriteKeyword(TOKEN_CULTURE, m_culture->GetTokenId());
        return writer.GetDepth();
    }
    void Execute(bool forward) override {
        if (!m_owner) return;
        if (forward) {
            m_previous = m_owner->GetCulture();
            m_owner->SetCulture(m_culture);
        } else {
            m_owner->SetCulture(m_previous);
        }
    }

private:
    CCulture* m_culture;
    CCulture* m_previous;
};

// castle (also read as building): adds a building to the province's castle, without refresh or events.
class CBuildingCommand : public CProvinceCommand {
public:
    CBuildingCommand(CProvince* owner, CBuilding* building) : CProvinceCommand(owner), m_building(building) {}
    int GetKeyword() const override { return TOKEN_CASTLE; }
    int Write(CWriter& writer) const override {
        writer.WriteString(TOKEN_CASTLE, m_building->GetKey());
        return writer.GetDepth();
    }
    void Execute(bool forward) override {
        if (!m_owner) return;
        if (forward) {
            m_owner->GetCastle().AddBuilding(m_building, false, false);
        } else {
            m_owner->GetCastle().RemoveBuilding(m_building, false, false);
        }
    }

private:
    CBuilding* m_building;
};

// title: makes a landed title the province's county title (an unknown key gives the null title).
class CCountyTitleCommand : public CProvinceCommand {
public:
    explicit CCountyTitleCommand(CProvince* owner)
        : CProvinceCommand(owner), m_title(GetNullLandedTitle()), m_previous(GetNullLandedTitle()) {}
    int GetKeyword() const override { return TOKEN_TITLE; }
    void Read(CParser& parser) override {
        m_title = GetTitleDatabase()->GetLandedTitle(parser.GetValueToken().GetText());
    }
    int Write(CWriter& writer) const override {
        writer.WriteString(TOKEN_TITLE, m_title->GetTag());
        return writer.GetDepth();
    }
    void Execute(bool forward) override {
        if (!m_owner) return;
        if (forward) {
            m_previous = m_owner->GetCountyTitle();
            m_owner->SetCountyTitle(m_title);
        } else {
            m_owner->SetCountyTitle(m_previous);
        }
    }

private:
    CLandedTitle* m_title;
    CLandedTitle* m_previous;
};

// tech_change: sets the level of one technology. The advance is logged only when the province's
// record took the level: a level above the maximum or a name outside the table changes nothing and
// is not logged as an advance.
class CTechChangeCommand : public CProvinceCommand {
public:
    using CProvinceCommand::CProvinceCommand;
    int GetKeyword() const override { return TOKEN_TECH_CHANGE; }
    // Other keys are passed over without a message.
    void ReadField(CParser& parser, int keyId) override {
        if (!ReadRecordField(parser, keyId, *this, Table())) parser.SkipValue();
    }
    // tech_change = { technology level }: under its own key, so that the written history reads back
    // (the two keys alone are no province commands).
    void WriteFields(CWriter& writer) const override { WriteRecordFields(writer, *this, Table()); }
    static SRecordTable Table() {
        static constexpr SRecordField FIELDS[] = {
            RecordField<&CTechChangeCommand::m_technology>(TOKEN_TECHNOLOGY),
            RecordField<&CTechChangeCommand::m_level>(TOKEN_LEVEL),
        };
        return RecordTable(FIELDS);
    }
    int Write(CWriter& writer) const override {
        writer.WriteKey(TOKEN_TECH_CHANGE);
        return CProvinceCommand::Write(writer);
    }
    void Execute(bool forward) override {
        if (!m_owner) return;
        CTechnology& record = m_owner->GetTechnology();
        const int32_t index = FindTechnology(m_technology);
        if (forward) {
            m_previous = static_cast<int32_t>(record.GetLevel(index));
            record.SetLevel(index, static_cast<uint32_t>(m_level));
            const bool taken = index >= 0 && index < record.GetLevelCount() &&
                               record.GetLevel(index) == static_cast<uint32_t>(m_level);
            if (!taken) return;
            Log(SOURCE, __LINE__, LOGCAT_GAME)
                << m_owner->GetName() << " advanced tech (hist) '" << GetTechnologyName(index)
                << "' to level " << m_level << std::endl;
        } else {
            record.SetLevel(index, static_cast<uint32_t>(m_previous));
        }
    }

private:
    std::string m_technology;
    int32_t m_level = 0;
    int32_t m_previous = 0;
};

// effect: runs an effect block on the province, after every other command of its date (pass 1); it
// is never undone and writes nothing.
class CProvinceEffectCommand : public CProvinceCommand {
public:
    using CProvinceCommand::CProvinceCommand;
    int GetKeyword() const override { return TOKEN_EFFECT; }
    int GetPass() const override { return 1; }
    void Read(CParser& parser) override { m_effect = CEffect::ReadBlock(parser); }
    int Write(CWriter& writer) const override { return writer.GetDepth(); }
    void Execute(bool forward) override {
        if (!forward || !m_owner || !m_effect) return;
        CEventScope scope(0);
        scope.SetProvince(m_owner->GetId());
        m_effect->Execute(scope);
    }

private:
    std::unique_ptr<CEffect> m_effect;
};

// event: the record of an event option taken in the province. Executing it changes nothing; it keeps
// the event's id, the option and the scope, and writes them back. Its scope's seed is one draw of the
// shared generator, taken while the file is read.
class CEventRecordCommand : public CProvinceCommand {
public:
    explicit CEventRecordCommand(CProvince* owner) : CProvinceCommand(owner) {
        m_scope.Reset(static_cast<uint32_t>(GetGameRandom(DRAW_EVENT_RECORD, 0)));
    }
    int GetKeyword() const override { return TOKEN_EVENT; }
    // Other keys are passed over without a message.
    void ReadField(CParser& parser, int keyId) override {
        typedef CEventRecordCommand E;
        static const CKeyTable<E> KEYS(
            {{TOKEN_EVENT, KEY_ANY, [](E& e, CParser& p) { p.ReadId(e.m_event); }},
             {TOKEN_OPTION, KEY_VALUE, [](E& e, CParser& p) { e.m_option = p.GetValueToken().GetInt(); }},
             {TOKEN_SCOPE, KEY_BLOCK,
              [](E& e, CParser& p) {
                  p.ReadObject(e.m_scope);
                  e.m_scope.ResolveCharacterId();
              }}},
            KEY_IGNORED);
        KEYS.Dispatch(*this, parser, keyId);
    }
    // Only when an event is set: event = { event = { id type } option = n scope = { ... } }.
    int Write(CWriter& writer) const override {
        if (m_event.IsNull()) return writer.GetDepth();
        writer.WriteKey(TOKEN_EVENT);
        writer.BeginBlock();
        writer.WriteId(TOKEN_EVENT, m_event);
        writer.WriteInt(TOKEN_OPTION, m_option);
        writer.WriteObject(TOKEN_SCOPE, m_scope);
        return writer.EndBlock();
    }

private:
    CId m_event;
    int32_t m_option = 0;
    CEventScope m_scope;
};

typedef SHistoryCommands<CProvince> SProvinceCommands;

// A command of a single value. A block in its place is logged and skipped, and the command added as made.
void AddValueCommand(SProvinceCommands& target, CParser& parser, std::unique_ptr<CHistory> command) {
    if (parser.ExpectScalarValue()) command->Read(parser);
    target.m_receiver.AddAtOwnDate(command.release());
}

// A command whose value is a block read by the command itself; a single value in its place is logged
// and the command added as made.
void AddBlockCommand(SProvinceCommands& target, CParser& parser, std::unique_ptr<CHistory> command) {
    if (parser.ExpectBlockValue()) command->Read(parser);
    target.m_receiver.AddAtOwnDate(command.release());
}

// A building or castle of the province, named by its key; an unknown key is logged and no command made.
void AddBuildingCommand(SProvinceCommands& target, CParser& parser) {
    const std::string key = parser.GetValueToken().GetText();
    CBuilding* building = CBuildingDatabase::GetInstance()->FindBuilding(key);
    if (!building || !building->IsValid()) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Unknown building ==>'" << key << "'<==  for province: " << parser.GetFileName() << " : "
            << parser.GetLineNumber() << std::endl;
        return;
    }
    target.m_receiver.AddAtOwnDate(new CBuildingCommand(target.m_owner, building));
}

}  // namespace

CProvinceHistory::CProvinceHistory(CProvince* owner) : m_owner(owner) {}

CProvinceHistory::~CProvinceHistory() = default;

int CProvinceHistory::GetKeyword() const { return TOKEN_PROVINCE; }

void CProvinceHistory::WriteFields(CWriter& writer) const { WriteEntries(writer); }

void CProvinceHistory::ReadField(CParser& parser, int keyId) {
    if (IsDateKeyText(parser.GetKeyToken().GetText())) {
        ReadDatedBlock(parser, new CProvinceHistoryBlock(m_owner));
        return;
    }
    ReadCommand(parser, keyId, *this, m_owner);
}

void CProvinceHistory::ReadCommand(CParser& parser, int keyId, CHistory& receiver, CProvince* owner) {
    typedef SProvinceCommands T;
    static const CKeyTable<T> KEYS(
        {{TOKEN_REVOLT_RISK, KEY_ANY,
          [](T& t, CParser& p) { AddValueCommand(t, p, std::make_unique<CRevoltRiskCommand>(t.m_owner)); }},
         {TOKEN_CULTURE, KEY_ANY,
          [](T& t, CParser& p) { AddValueCommand(t, p, std::make_unique<CCultureCommand>(t.m_owner)); }},
         {TOKEN_BUILDING, KEY_VALUE, &AddBuildingCommand},
         {TOKEN_CASTLE, KEY_VALUE, &AddBuildingCommand},
         {TOKEN_TITLE, KEY_ANY,
          [](T& t, CParser& p) { AddValueCommand(t, p, std::make_unique<CCountyTitleCommand>(t.m_owner)); }},
         {TOKEN_TECH_CHANGE, KEY_ANY,
          [](T& t, CParser& p) { AddBlockCommand(t, p, std::make_unique<CTechChangeCommand>(t.m_owner)); }},
         {TOKEN_EFFECT, KEY_ANY,
          [](T& t, CParser& p) {
              AddBlockCommand(t, p, std::make_unique<CProvinceEffectCommand>(t.m_owner));
          }},
         {TOKEN_EVENT, KEY_ANY,
          [](T& t, CParser& p) { AddBlockCommand(t, p, std::make_unique<CEventRecordCommand>(t.m_owner)); }}},
        {KEY_ANY,
         [](T&, CParser& p) { ReportUnknownCommand(p, "'<==  for province: " + p.GetFileName(), SOURCE); }});
    T target{receiver, owner};
    KEYS.Dispatch(target, parser, keyId);
}

int CProvinceHistoryBlock::GetKeyword() const { return TOKEN_PROVINCE; }

void CProvinceHistoryBlock::WriteFields(CWriter& writer) const { WriteEntries(writer); }

void CProvinceHistoryBlock::ReadField(CParser& parser, int keyId) {
    CProvinceHistory::ReadCommand(parser, keyId, *this, m_owner);
}
