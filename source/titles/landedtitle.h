// CLandedTitle: a rank over land (tiers 1 to 5, the clans at 4 and 5) with its holder, its place in the
// de jure and de facto hierarchies, its laws and names; the null landed title.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/objectref.h"
#include "source/characters/characterstypes.h"
#include "source/map/modifier.h"
#include "source/titles/nomination.h"
#include "source/titles/title.h"
#include "source/titles/titlerelations.h"

class CDiplomaticRelation;
class CLaw;
struct SRecordTable;

class CNamedModifier;

// A landed title: tier 1 baron, 2 count, 3 duke, 4 king, 5 emperor. Every landed title has a holder, a
// character or the null character. Its de jure liege is the title it is nested in in "landed_titles.txt";
// its de facto liege is the title whose holder it serves. Saved in the title database's block under its
// key. An absent liege link stands for the null landed title.
class CLandedTitle : public CTitle {
public:
    static constexpr int32_t TIER_BARON = 1;
    static constexpr int32_t TIER_COUNT = 2;
    static constexpr int32_t TIER_DUKE = 3;
    static constexpr int32_t TIER_KING = 4;
    // The top tier: the emperor clans.
    static constexpr int32_t TIER_EMPEROR = 5;
    // The succession laws.
    static constexpr int32_t LAW_PRIMOGENITURE = 0;
    static constexpr int32_t LAW_FEUDAL_ELECTIVE = 1;

    // A title with the key, the index in the landed list and the tier; its holder is the null character
    // and its colour a random hue seeded by the index.
    CLandedTitle(const std::string& key, int32_t index, int32_t tier);
    ~CLandedTitle() override;
    CLandedTitle(const CLandedTitle&) = delete;
    CLandedTitle& operator=(const CLandedTitle&) = delete;

    // The fields of the title's save block in their written order: liege, holder, laws, succession law,
    // nominations, candidates, succession-law date, previous holders (tiers 3 to 5), charters and kings'
    // peace, investiture, hereditary names, faction, relations, civil-war opponent, vassal order.
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // One key of the file or of a save block; a key with '_' as its second character is a nested
    // (de jure vassal) title. Unknown keys are logged with file and line by CTitle.
    void ReadField(CParser& parser, int keyId) override;
    // A block read alone links what it named at once (LinkReadCharacters, LinkReadLiege); within a whole
    // save (IsWorldBeingRead) the world's link pass does. Clan titles (tiers 4 and 5) take their display
    // name from the holder's dynasty once dynasties exist.
    void PostRead() override;
    // The world's link pass, once every block of a save is read: the holder, the previous holders and the
    // nominations the block named become characters of the world being read (GetCharacterById); the
    // holder's realm takes the title. An id that names no character is logged with the file and its line
    // and dropped. Then the block is forgotten.
    void LinkReadCharacters(const std::string& fileName);
    // The liege the block named, once every title has its holder: the link as it was saved (a title of a
    // tier above this one), not moved to the king title of an emperor clan's holder as a new link is.
    void LinkReadLiege();
    // Once every title has its liege (LinkReadLiege of all): the de facto vassals in the order the block
    // gave ("vassal_order", written when the running game's order is not the landed index order a load
    // links them in); an index that names no vassal of this title is logged with file and line and
    // passed over, and the vassals it does not name follow in their order.
    void ApplyReadVassalOrder(const std::string& fileName);
    // Forgets what the block named, unlinked (a refused read).
    void ForgetReadLinks() { m_read = SReadLinks(); }

    bool IsLandedTitle() const override { return true; }

    // The tier of a key: 3 for "d_", 5 for "e_", 4 for "k_", else 2 (also for keys without '_' second).
    static int32_t GetTierOfKey(const std::string& key);
    // True when the key's second character is '_' (a nested title in a title's block).
    static bool IsTitleKey(const std::string& key);

    // ---- Tier and texts ----

    int32_t GetTier() const { return m_tier; }
    bool IsEmperorTier() const { return m_tier == TIER_EMPEROR; }
    bool IsKingTier() const { return m_tier == TIER_KING; }
    // The title's full name: a held clan title (the two highest tiers) is "e_clan" or "k_clan" with its
    // holder's dynasty's name; any other title its tier's prefix text and the display name, or for a
    // short-named or landless title the display name alone.
    std::string GetName() const;
    // What the holder is called by the title: its own title text when set, else the tier's word for the
    // character (for the holder when none is given).
    std::string GetTitledName(const CCharacter* character = nullptr) const;
    // The tier's deed word for the holder ("<tier>_deed") and the display name.
    std::string GetDeedText() const;
    // How the holder is addressed: its own form of address when set, else the tier's "<tier>_foa" word.
    std::string GetFormOfAddress() const;
    // The localised key followed by "_adj".
    std::string GetAdjective() const;
    // Entry n modulo the count of the male (female) names; a fixed fallback name when there are none.
    std::string GetMaleName(int32_t n) const;
    std::string GetFemaleName(int32_t n) const;
    const std::vector<std::string>& GetMaleNames() const { return m_maleNames; }
    const std::vector<std::string>& GetFemaleNames() const { return m_femaleNames; }

    // ---- Province and colours ----

    // The province of the county; 0 for none.
    int32_t GetProvince() const { return m_province; }
    // Sets the province; above 0 the display name becomes that province's name.
    void SetProvince(int32_t provinceId);
    // The map colour; the clans' colours from their holder's dynasty come with the dynasties.
    const CColor& GetColor() const { return m_color; }
    void SetColor(const CColor& color) { m_color = color; }
    bool IsColorRead() const { return m_colorRead; }
    // The colours of `color`, `color2` and a third without key.
    const CColor& GetColors(int32_t which) const { return m_colors[which >= 0 && which < 3 ? which : 0]; }

    // ---- Holder ----

    // The holder; the null character when nobody holds the title.
    CCharacter* GetHolder() const { return m_holder ? m_holder : GetNullCharacter(); }
    // Makes the character the holder and keeps the holder reference in step; null stands for the null
    // character. The demesnes are not told: callers that move a title between realms do that.
    void AssignHolder(CCharacter* holder);
    // A copy of the holder reference.
    CObjectRef GetHolderRef() const { return m_holderRef; }
    // The previous holders read, in order.
    const std::vector<CCharacter*>& GetPreviousHolders() const { return m_previous; }
    // Every change of holder goes through here: moves the title between realms and keeps the realm
    // structure consistent (duchies, vassals, clan relations, landless old holders). A null clan leader
    // or old liege stands for the old holder's own.
    void SetHolder(CCharacter* holder, bool notify, bool inherited, bool refreshRealm,
                   CCharacter* clanLeader = nullptr, CCharacter* oldLiege = nullptr);
    // The rebel splits his own clan off this clan title and fights it.
    void StartCivilWar(CCharacter* rebel);

    // ---- Lieges and vassals ----

    // The de facto liege, the null landed title when absent.
    CLandedTitle* GetLiegeTitle() const;
    // The de jure liege, the null landed title when absent.
    CLandedTitle* GetDeJureLiege() const;
    // Climbs de facto lieges while the next is valid; the last title reached.
    CLandedTitle* GetTopLiegeTitle();
    // The title itself at tier 5 or more; else climbs de jure lieges while the next is valid and the
    // current tier is below 5.
    CLandedTitle* GetTopDeJureTitle();
    const std::vector<CLandedTitle*>& GetDeJureVassals() const { return m_deJureVassals; }
    const std::vector<CLandedTitle*>& GetDeFactoVassals() const { return m_deFactoVassals; }
    // Appends the title to the de jure vassals and makes this title its de jure liege.
    void AddDeJureVassal(CLandedTitle* title);
    // Appends the title to the de facto vassals unless it is there.
    void AddDeFactoVassal(CLandedTitle* title);
    // Serves the new liege, which must be valid and of a higher tier (else nothing changes); a title
    // below tier 4 placed under an emperor clan hangs under its holder's first king-tier title, if any.
    void SetDeFactoLiege(CLandedTitle* liege);
    // Moves every de facto vassal below the target's tier under the target (under its holder's first
    // king-tier title for titles below tier 4 when the target is an emperor clan).
    void MoveVassalsTo(CLandedTitle* target);
    // Places the title under the title its holder's primary title points to (see the .cpp).
    void RecomputeDeFactoLiege();
    // Serves no title any more (a fallen realm's duchy); the old liege's vassal list lets it go.
    void ClearDeFactoLiege();

    // ---- Line of succession ----

    // The first candidate, the null character when there is none.
    CCharacter* GetHeir() const;
    // Appends the character unless he is a candidate already.
    void AddCandidate(CCharacter* character);
    void AddCandidates(const std::vector<CCharacter*>& characters);
    void RemoveCandidate(CCharacter* character);
    void ClearCandidates();
    const std::vector<CCharacter*>& GetCandidates() const { return m_candidates; }
    // The nominations, at most one per voter, in order of their first nomination.
    const std::vector<CNomination>& GetNominations() const { return m_nominations; }
    // The voter's nominee; the null character when he nominated nobody.
    CCharacter* GetNomineeOf(const CCharacter* voter) const;
    // True when some nomination names the character as nominee.
    bool IsNominee(const CCharacter* character) const;
    // A valid, living nominee replaces the voter's choice or is appended; any other withdraws it.
    void SetNomination(CCharacter* voter, CCharacter* nominee);
    // Drops every nomination when the holder is not a valid living character, else those whose voter may
    // not vote or whose nominee may not stand.
    void PruneNominations();

    // ---- Elective succession (landedtitlecandidates.cpp) ----

    // Under feudal elective succession: a living, landed character who is the holder, or whose liege is
    // the holder and whose primary title is of count tier or higher.
    bool CanVote(const CCharacter* character) const;
    // Under feudal elective succession: a living man of the holder's dynasty, not the holder, whose
    // primary title is below the emperor tier, and who is the holder's son, or a landed vassal of the
    // holder with a primary title of count tier or higher.
    bool IsCandidate(const CCharacter* character) const;
    // Under feudal elective succession: appends the holder's living children in child-list order, then
    // his living direct vassals not yet in the list.
    void CollectElectionParticipants(std::vector<CCharacter*>& participants) const;

    // ---- Laws ----

    int32_t GetSuccessionLaw() const { return m_successionLaw; }
    void SetSuccessionLawValue(int32_t law) { m_successionLaw = law; }
    // Sets the law; when the law decision of its keyword ("succ_" + keyword) exists, it replaces the
    // first succession law of the list and stands at the front.
    void SetSuccessionLaw(int32_t law);
    // Appends the law unless it is in force; a succession law first removes every succession law.
    void AddLaw(CLaw* law);
    // Removes the law from the list.
    void RemoveLaw(const CLaw* law);
    bool HasLaw(const CLaw* law) const;
    // Once at the start of a game: the historical laws (unknown names logged), a succession law when
    // none came (primogeniture before feudal elective), and the first level of every law family that
    // the title lacks.
    void ApplyHistoricalLaws();
    CDate GetSuccessionLawDate() const { return m_successionLawDate; }
    void SetSuccessionLawDate(CDate date) { m_successionLawDate = date; }
    // The laws in force, in order.
    const std::vector<CLaw*>& GetLaws() const { return m_laws; }
    // Appends a law without any check (as a file or save does).
    void AppendLaw(CLaw* law) { m_laws.push_back(law); }
    const std::vector<std::string>& GetHistoricalLaws() const { return m_historicalLaws; }
    void AddHistoricalLaw(const std::string& name) { m_historicalLaws.push_back(name); }
    // Removes the first equal entry.
    void RemoveHistoricalLaw(const std::string& name);
    const std::vector<std::string>& GetHereditary() const { return m_hereditary; }
    // On: appends the name unless it is there; off: removes it.
    void SetHereditary(const std::string& name, bool on);
    // Tier 5 only: the sum of the modifiers of the de jure laws in the law list, in list order.
    void RecalculateLawModifier();
    // Adds each law of the list that RecalculateLawModifier does not sum to the set, in list order.
    void AddOtherLawModifiers(CModifier& set) const;
    const CModifier& GetModifier() const { return m_modifier; }
    const CNamedModifier* GetStaticModifier() const { return m_staticModifier; }

    // ---- Flags and numbers of the file ----

    bool IsClanLeaderTitle() const { return m_clanLeader; }
    bool IsRebel() const { return m_rebel; }
    bool IsPirate() const { return m_pirate; }
    bool IsLandless() const { return m_landless; }
    bool IsPrimary() const { return m_primary; }
    bool IsIndependent() const { return m_independent; }
    bool HasShortName() const { return m_shortName; }
    bool HasKingInvestiture() const { return m_kingInvestiture; }
    bool HasHeadInvestiture() const { return m_headInvestiture; }
    // Crown (king) or church (head) investiture; both false is free investiture.
    void SetInvestiture(bool king, bool head) {
        m_kingInvestiture = king;
        m_headInvestiture = head;
    }
    bool HasKingsPeace() const { return m_kingsPeace; }
    bool HasCrownCityChartersOnly() const { return m_crownCityChartersOnly; }
    void SetKingsPeace(bool on) { m_kingsPeace = on; }
    void SetCrownCityChartersOnly(bool on) { m_crownCityChartersOnly = on; }
    int32_t GetCapital() const { return m_capital; }
    int32_t GetArmy() const { return m_army; }
    int32_t GetNavy() const { return m_navy; }
    const std::string& GetTitleText() const { return m_titleText; }
    const std::string& GetFormOfAddressKey() const { return m_formOfAddress; }
    // The civil-war opponent; the null landed title when none.
    CLandedTitle* GetCivilWarOpponent() const;
    // A valid title becomes the opponent; anything else clears it.
    void SetCivilWarOpponent(CLandedTitle* opponent) {
        m_civilWarOpponent = opponent && opponent->IsValid() ? opponent : nullptr;
    }

    // ---- Templates and reset ----

    // Takes the template's de jure place and vassals, tier, colours (not the colour itself), holder,
    // succession law, historical laws, modifiers, texts, flags, hereditary names, army, navy and capital.
    void CopyFrom(const CLandedTitle& source);
    // Back to the state of a new game: no holder, lieges, vassals, laws, opponent or flags of play; the
    // succession law feudal elective.
    void Reset();

    // ---- Clan relations (tier 5 only; defined in titlerelations.cpp) ----

    // The title's relation table; the shared empty table when it has none.
    CTitleRelations* GetRelationTable() const;
    // Gives a valid title of tier 5 an empty table unless it has one.
    void EnsureRelationTable();
    // The relation with the title; the shared default relation when there is none.
    CDiplomaticRelation* GetRelationWith(const CLandedTitle* title) const;
    // Makes sure both titles have tables (tier 5 only), then the relation, created when needed; the
    // shared default relation when this title has no table.
    CDiplomaticRelation* GetOrCreateRelationWith(CLandedTitle* title);
    // Tier 5 only: makes sure of the table and rebuilds its enemies.
    void RefreshEnemies();
    // True when the title has a table with enemies.
    bool HasEnemies() const;
    // Dissolves and deletes every relation of the table, then the table itself.
    void DestroyRelationTable();
    // Reads "faction" into the title's table.
    void ReadFaction(CParser& parser);
    // Reads one "relation" block into its parties' tables; a relation that enters neither is dropped and
    // logged with file and line.
    void ReadRelation(CParser& parser);

    // What play changes of a title and Reset clears: kept aside while a save is read, so that a save
    // that fails to load leaves the title as it was.
    struct SPlayState {
        CCharacter* m_holder;
        CLandedTitle* m_deFactoLiege;
        std::vector<CLandedTitle*> m_deFactoVassals;
        CLandedTitle* m_civilWarOpponent;
        CModifier m_modifier;
        int32_t m_successionLaw;
        std::vector<CCharacter*> m_candidates;
        std::vector<CLaw*> m_laws;
        std::vector<std::string> m_hereditary;
        bool m_flags[4];
        CDate m_successionLawDate;
        std::vector<CCharacter*> m_previous;
        std::vector<CNomination> m_nominations;
    };
    SPlayState GetPlayState() const;
    // Puts the state back; the holder's demesne is not told (it kept the title).
    void SetPlayState(const SPlayState& state);

private:
    // Reads a nested title's block and enters it as a de jure vassal.
    void ReadNestedTitle(CParser& parser);
    // Reads the key of the de facto liege, or of the civil-war opponent; a key that names no landed title
    // is logged with file and line and dropped.
    void ReadLiege(CParser& parser);
    void ReadCivilWarOpponent(CParser& parser);
    // The landed title the value names, else null (logged, as the title's `what`).
    CLandedTitle* ReadTitleKey(CParser& parser, const char* what) const;
    // The character of the world being read under the id, or null (logged as dropped).
    CCharacter* FindReadCharacter(const SReadId& id, const char* what, const std::string& fileName) const;
    // Sets the liege link and the vassal lists (SetDeFactoLiege and MoveVassalsTo share it).
    void ChangeLiege(CLandedTitle* liege);
    // The first title of tier 4 held by the title's holder; null when none.
    CLandedTitle* FindHeldKingTitle() const;

    bool m_clanLeader = false;
    bool m_rebel = false;
    bool m_pirate = false;
    CLandedTitle* m_deJureLiege = nullptr;
    std::vector<CLandedTitle*> m_deJureVassals;
    CLandedTitle* m_deFactoLiege = nullptr;
    std::vector<CLandedTitle*> m_deFactoVassals;
    int32_t m_province = 0;
    int32_t m_tier;
    CColor m_color;
    bool m_colorRead = false;
    CColor m_colors[3];
    CCharacter* m_holder = nullptr;
    CObjectRef m_holderRef;
    int32_t m_successionLaw = LAW_PRIMOGENITURE;
    // The line of succession, rebuilt every day by the holder's realm pass. The title history comes
    // with the history subsystem.
    std::vector<CCharacter*> m_candidates;
    std::vector<CNomination> m_nominations;
    std::vector<CLaw*> m_laws;
    std::vector<std::string> m_historicalLaws;
    CModifier m_modifier;
    const CNamedModifier* m_staticModifier = nullptr;
    std::string m_titleText;
    std::string m_formOfAddress;
    bool m_shortName = false;
    bool m_kingInvestiture = false;
    bool m_headInvestiture = false;
    bool m_kingsPeace = false;
    bool m_crownCityChartersOnly = false;
    std::vector<std::string> m_hereditary;
    bool m_landless = false;
    bool m_primary = false;
    bool m_independent = false;
    int32_t m_army = 0;
    int32_t m_navy = 0;
    int32_t m_capital = 0;
    CDate m_successionLawDate;
    std::vector<CCharacter*> m_previous;
    std::vector<std::string> m_maleNames;
    std::vector<std::string> m_femaleNames;
    // ---- Clan relations (tier 5) ----
    std::unique_ptr<CTitleRelations, STitleRelationsDeleter> m_relations;
    CLandedTitle* m_civilWarOpponent = nullptr;
    // ---- What a save's block named, kept until the world's link pass ----
    struct SReadLinks {
        SReadId m_holder;
        bool m_hasHolder = false;
        std::vector<SReadId> m_previous;
        std::vector<CNomination> m_nominations;
        std::vector<SReadId> m_candidates;
        CLandedTitle* m_liege = nullptr;
        // The landed indices of the de facto vassals in their saved order, and the line of the list.
        std::vector<int> m_vassalOrder;
        int32_t m_vassalOrderLine = 0;
    };
    SReadLinks m_read;
};

// The null landed title: key "---", index 0, tier 2, answers IsValid false; its de jure liege is itself.
class CNullLandedTitle : public CLandedTitle {
public:
    CNullLandedTitle();
    bool IsValid() const override { return false; }
};

// The play state of every landed title of the database when it was made; Restore puts it back.
class CLandedTitlesSnapshot {
public:
    CLandedTitlesSnapshot();
    void Restore() const;

private:
    std::vector<std::pair<CLandedTitle*, CLandedTitle::SPlayState>> m_states;
};

// Creates the shared null landed title unless it exists.
void CreateNullLandedTitle();
// The shared null landed title, created on first use.
CLandedTitle* GetNullLandedTitle();

// The succession law's keyword in saves and law names: "primogeniture", "feudal_elective", else "none".
const char* GetSuccessionLawKeyword(int32_t law);
// The localised text of the succession law's keyword ("primogeniture", "feudal_elective", else "none").
std::string GetSuccessionLawText(int32_t law);
// "baron", "count", "duke", "king", "emperor" for tiers 1..5; empty otherwise.
std::string GetTierName(int32_t tier);
// "barony_of", "county_of", "duchy_of", "kingdom_of", "empire_of" for tiers 1..5; empty otherwise.
std::string GetTierPrefix(int32_t tier);
