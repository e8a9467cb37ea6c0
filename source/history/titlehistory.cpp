// The landed-title history: its container, its dated blocks, the command reader and one command class
// per keyword (holder, liege, law, title flags), each applied forward and undone backward.
#include "source/history/titlehistory.h"

#include <memory>
#include <string>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

namespace {

const char* const SOURCE = "titlehistory";

// The base of the title commands: a leaf of the title kind acting on its landed title.
class CTitleCommand : public CHistory {
public:
    explicit CTitleCommand(CLandedTitle* owner) : m_owner(owner) {}
    bool IsTitleHistory() const override { return true; }

protected:
    CLandedTitle* m_owner;
};

// holder: gives the title to a character, or makes it unheld (id 0 or an unknown id).
class CHolderCommand : public CTitleCommand {
public:
    explicit CHolderCommand(CLandedTitle* owner)
        : CTitleCommand(owner), m_holder(GetNullCharacter()), m_previous(GetNullCharacter()) {}
    int GetKeyword() const override { return TOKEN_HOLDER; }
    void Read(CParser& parser) override {
        const int32_t id = StringToInt(parser.GetValueToken().GetText());
        m_holder = GetCharacterById(static_cast<uint32_t>(id));
        if (id != 0 && !m_holder->IsValid()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Invalid character " << id << "'<==  in " << parser.GetFileName() << " : "
                << parser.GetLineNumber() << std::endl;
        }
    }
    // An unheld title is written as holder = 0, so that a written history still makes it unheld.
    int Write(CWriter& writer) const override {
        const uint32_t id = m_holder->IsValid() ? m_holder->GetId().GetId() : 0;
        writer.WriteUnsigned(TOKEN_HOLDER, id);
        return writer.GetDepth();
    }
    void Execute(bool forward) override {
        if (!m_owner) return;
        if (forward) {
            m_previous = m_owner->GetHolder();
            m_owner->SetHolder(m_holder, false, false, false);
            if (m_previous->IsValid()) m_previous->GetDemesne().AddOldHolding(m_owner);
            return;
        }
        m_owner->SetHolder(m_previous, false, false, true);
        CCharacter* liege = m_owner->GetLiegeTitle()->GetHolder();
        if (m_previous->IsValid() && liege->IsValid() && liege != m_previous) m_previous->SetLiege(liege);
    }

private:
    CCharacter* m_holder;
    CCharacter* m_previous;
};

// liege: sets the de facto liege title (a key that names no title makes the title independent).
class CLiegeCommand : public CTitleCommand {
public:
    explicit CLiegeCommand(CLandedTitle* owner)
        : CTitleCommand(owner), m_liege(GetNullLandedTitle()), m_previous(GetNullLandedTitle()) {}
    int GetKeyword() const override { return TOKEN_LIEGE; }
    void Read(CParser& parser) override {
        m_liege = GetTitleDatabase()->GetLandedTitle(parser.GetValueToken().GetText());
        // A liege must rank above the title: the title itself, or one of its own tier or below, would
        // close a circle of lieges (the game never sets such a link). Logged, and the command dropped.
        if (m_owner && m_liege->IsValid() && m_liege->GetTier() <= m_owner->GetTier()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "The liege " << m_liege->GetTag() << " of title " << m_owner->GetTag()
                << " does not rank above it (a circle of lieges), dropped, in file " << parser.GetFileName()
                << " : " << parser.GetLineNumber() << std::endl;
            m_refused = true;
        }
    }
    // True when the liege read may not be the title's liege (the command is not kept).
    bool IsRefused() const { return m_refused; }
    // The null liege is written with the null title's key, so that a written history still makes the
    // title independent.
    int Write(CWriter& writer) const override {
        writer.WriteString(TOKEN_LIEGE, m_liege->GetTag());
        return writer.GetDepth();
    }
    void Execute(bool forward) override {
        if (!m_owner) return;
        if (forward) {
            m_previous = m_owner->GetLiegeTitle();
            SetLiege(m_liege);
        } else {
            SetLiege(m_previous);
        }
    }

private:
    // SetDeFactoLiege ignores the null title: making a title independent clears the link.
    void SetLiege(CLandedTitle* liege) {
        if (liege->IsValid()) {
            m_owner->SetDeFactoLiege(liege);
        } else {
            m_owner->ClearDeFactoLiege();
        }
    }

    CLandedTitle* m_liege;
    CLandedTitle* m_previous;
    bool m_refused = false;
};

// law, set_title_flag, clr_title_flag: one text. A law is added to the title's law names (the title
// turns them into its laws at the start of a game); the flags are kept and written back only.
class CTextCommand : public CTitleCommand {
public:
    CTextCommand(CLandedTitle* owner, int keyword) : CTitleCommand(owner), m_keyword(keyword) {}
    int GetKeyword() const override { return m_keyword; }
    void Read(CParser& parser) override { m_text = parser.GetValueToken().GetText(); }
    int Write(CWriter& writer) const override {
        writer.WriteString(m_keyword, m_text);
        return writer.GetDepth();
    }
    void Execute(bool forward) override {
        if (!m_owner || m_keyword != TOKEN_LAW) return;
        if (forward) {
            m_owner->AddHistoricalLaw(m_text);
        } else {
            m_owner->RemoveHistoricalLaw(m_text);
        }
    }

private:
    int m_keyword;
    std::string m_text;
};

// A law or a title flag set or cleared: the command keeps its key.
void AddTextCommand(SHistoryCommands<CLandedTitle>& target, CParser& parser) {
    target.Add(parser, std::make_unique<CTextCommand>(target.m_owner, parser.GetKeyId()));
}

}  // namespace

CTitleHistory::CTitleHistory(CLandedTitle* owner) : m_owner(owner) {}

CTitleHistory::~CTitleHistory() = default;

int CTitleHistory::GetKeyword() const { return TOKEN_LANDED_TITLE; }

void CTitleHistory::WriteFields(CWriter& writer) const { WriteEntries(writer); }

void CTitleHistory::ReadField(CParser& parser, int keyId) {
    if (IsDateKeyText(parser.GetKeyToken().GetText())) {
        ReadDatedBlock(parser, new CTitleHistoryBlock(m_owner));
        return;
    }
    ReadCommand(parser, keyId, *this, m_owner);
}

void CTitleHistory::ReadCommand(CParser& parser, int keyId, CHistory& receiver, CLandedTitle* owner) {
    typedef SHistoryCommands<CLandedTitle> T;
    static const CKeyTable<T> KEYS(
        {{TOKEN_HOLDER, KEY_VALUE,
          [](T& t, CParser& p) { t.Add(p, std::make_unique<CHolderCommand>(t.m_owner)); }},
         {TOKEN_LIEGE, KEY_VALUE,
          [](T& t, CParser& p) {
              auto command = std::make_unique<CLiegeCommand>(t.m_owner);
              command->Read(p);
              if (!command->IsRefused()) t.m_receiver.AddAtOwnDate(command.release());
          }},
         {TOKEN_LAW, KEY_VALUE, &AddTextCommand},
         {TOKEN_SET_TITLE_FLAG, KEY_VALUE, &AddTextCommand},
         {TOKEN_CLR_TITLE_FLAG, KEY_VALUE, &AddTextCommand}},
        {KEY_ANY,
         [](T&, CParser& p) { ReportUnknownCommand(p, "'<==  for Country" + p.GetFileName(), SOURCE); }});
    T target{receiver, owner};
    KEYS.Dispatch(target, parser, keyId);
}

int CTitleHistoryBlock::GetKeyword() const { return TOKEN_LANDED_TITLE; }

void CTitleHistoryBlock::WriteFields(CWriter& writer) const { WriteEntries(writer); }

void CTitleHistoryBlock::ReadField(CParser& parser, int keyId) {
    CTitleHistory::ReadCommand(parser, keyId, *this, m_owner);
}
