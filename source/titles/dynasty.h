// CDynasty: a family name shared by characters, with its culture, prestige, colour, members and its two
// clan titles; the null dynasty.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/objectref.h"
#include "source/characters/characterstypes.h"
#include "source/titles/coatofarms.h"
#include "source/titles/titlestypes.h"

class CCulture;
struct SRecordTable;

// A dynasty (id type 46). Static dynasties come from the dynasties file and the "clans" list of the
// culture "Japanese"; generated ones are made in play. The dynasty database owns both kinds.
class CDynasty : public CIdHolder {
public:
    // The name of a dynasty that never gets clan titles.
    static constexpr const char* NO_DYNASTY = "NO_DYNASTY";

    // An unnamed dynasty of the default culture without id; its clan titles are the null landed title.
    CDynasty();
    // A dynasty with the name and culture (null: the default culture). With newId it takes the next
    // dynasty id and, unless named NO_DYNASTY, its clan titles.
    CDynasty(const std::string& name, CCulture* culture, bool newId);
    ~CDynasty() override;
    CDynasty(const CDynasty&) = delete;
    CDynasty& operator=(const CDynasty&) = delete;

    // The fields of the save record in their written order.
    static SRecordTable Table();
    // name; culture (when valid); prestige (when not 0); coat_of_arms (when set); civil_war (when it
    // resolves); is_civil_war (when set). Colour, flags, members and clan titles are not saved.
    void WriteFields(CWriter& writer) const override;
    // name, color, culture, prestige, coat_of_arms (its missing colours chosen, then registered),
    // civil_war, is_civil_war; other keys are reported.
    void ReadField(CParser& parser, int keyId) override;
    // Creates the clan titles when the emperor clan title is not valid yet.
    void PostRead() override;
    // Registers the id (shared ids of type 46 are logged by the registry).
    void SetId(const CId& id) override;
    // Takes the next dynasty id: the dynasty id counter plus one.
    void AssignNewId() override;

    virtual bool IsValid() const { return true; }
    // The stored name.
    const std::string& GetName() const { return m_name; }
    // A copy of the name; the null dynasty answers the localised text of its name.
    virtual std::string GetNameText() const { return m_nameText.empty() ? m_name : m_nameText; }
    std::string GetDisplayName() const { return GetNameText(); }
    void SetName(const std::string& name) { m_name = name; }
    // A text shown in place of the name (a rebel dynasty shows its rebel type's title); not saved, so
    // the stored name stays the key the rebel types find it by.
    void SetNameText(const std::string& text) { m_nameText = text; }

    CCulture* GetCulture() const { return m_culture; }
    void SetCulture(CCulture* culture);
    CFixedPoint GetPrestige() const { return m_prestige; }
    void SetPrestige(CFixedPoint prestige) { m_prestige = prestige; }
    bool IsStatic() const { return m_static; }
    void SetStatic(bool value) { m_static = value; }
    bool IsRebel() const { return m_rebel; }
    void SetRebel(bool value) { m_rebel = value; }
    bool IsCivilWar() const { return m_isCivilWar; }
    void SetIsCivilWar(bool value) { m_isCivilWar = value; }

    // The clan colour (read in place) and whether it is set.
    const CColor& GetColor() const { return m_color; }
    bool HasColor() const { return m_colorSet; }
    void SetColor(const CColor& color);

    // ---- Coat of arms ----

    const CCoatOfArms& GetCoatOfArms() const { return m_coatOfArms; }
    // True when the template is 0 or more and there is a layer.
    bool HasCoatOfArms() const { return m_coatOfArms.IsSet(); }
    // Takes the arms (the colour from them when the dynasty has neither arms nor colour yet); a dynasty of
    // a civil-war split shows them with the rebel emblem, registered under its own id.
    void SetCoatOfArms(const CCoatOfArms& arms);
    // Registers the arms with the manager under the dynasty's id (the atlas fields are the table's).
    void RegisterCoatOfArms();

    // ---- Civil war ----

    // The counterpart of a civil-war split, through the id registry; the null dynasty when none.
    CDynasty* GetCivilWarDynasty();
    // True when the civil_war reference names a dynasty at all (without looking it up): false means that
    // GetCivilWarDynasty gives the null dynasty.
    bool HasCivilWarReference() const { return m_civilWar.HasId(); }
    // Points the civil_war reference at a valid dynasty, else clears it.
    void SetCivilWarDynasty(CDynasty* other);

    // ---- Members ----

    // Appends the character to the living or the dead list unless he is there already.
    void AddMember(CCharacter* character, bool living);
    // Removes the character from both lists.
    void RemoveMember(CCharacter* character);
    // Empties both lists.
    void ClearMembers();
    // Moves the character from his previous dynasty (may be null) into this one: the living list when he
    // is living today, else the dead list. The character's own dynasty reference is the caller's.
    void TakeMember(CCharacter* character, CDynasty* previous);
    const std::vector<CCharacter*>& GetLivingList() const { return m_living; }
    // After the characters of a save have joined: the living list takes the order the save gave, its
    // members named there first, in that order (see the living_order field of the .cpp); the others
    // follow in the order they joined. An id that names no member of the list is logged and skipped.
    void ApplyReadLivingOrder(const std::string& fileName);
    const std::vector<CCharacter*>& GetDeadList() const { return m_dead; }
    // The entries of the living list that are living today.
    int32_t CountLivingMembers() const;
    // Over the living members of the living list, the held landed titles of the tier.
    int32_t CountMemberTitlesOfTier(int32_t tier) const;
    // Fills the clans vector with the clan of every living member of the living list, once each.
    void CollectClans();
    const std::vector<CLandedTitle*>& GetClans() const { return m_clans; }

    // The character who stands for the dynasty: the king clan title's holder, else the best scored
    // living member (see RepresentativeScore); the null character when nobody qualifies.
    CCharacter* GetRepresentative() const;
    // A member's score for GetRepresentative: the age + 500 when male + 700 when of age + 1000 when he
    // holds a title + wealth / 200 (wealth in whole units).
    static int32_t RepresentativeScore(int32_t ageYears, bool male, int32_t majorityYears, bool landed,
                                       int32_t wealth);
    // When no entry of the living list is living: empties both lists, prestige 0, and vacates the clan
    // titles that have a holder.
    void CheckExtinct();

    // ---- State of play ----
    // A static dynasty outlives games and loads; these keep its prestige and civil-war link and mark, the
    // state a game changes, apart from what its file gave.

    // Keeps the prestige and the civil-war link and mark as read from the dynasties file.
    void KeepFileState();
    // A new game: the prestige and the civil-war link and mark as the dynasties file gave them.
    void RestoreFileState();
    // Before a save's block is read over the dynasty: the values its writer leaves out (prestige 0, no
    // civil-war link, no mark), so that the block alone says what the saved game had.
    void ClearSavedState();

    // ---- Clan titles ----

    CLandedTitle* GetKingClanTitle() const { return m_kingClanTitle; }
    CLandedTitle* GetEmperorClanTitle() const { return m_emperorClanTitle; }
    void SetKingClanTitle(CLandedTitle* title) { m_kingClanTitle = title; }
    void SetEmperorClanTitle(CLandedTitle* title) { m_emperorClanTitle = title; }
    // Makes the two clan titles from the templates e_clanleader and k_clanleader, keyed with "_" and the
    // dynasty id. Nothing is made for a template the title database does not hold.
    void CreateClanTitles();

private:
    // The coat_of_arms block: read over cleared arms, missing colours chosen, registered.
    void ReadCoatOfArms(CParser& parser);
    // The colour of the first layer's second colour, when the dynasty has no colour yet.
    void TakeColorFromArms(const CCoatOfArms& arms);

    std::string m_name;
    CNamedObjectRef m_civilWar;
    bool m_isCivilWar = false;
    CFixedPoint m_prestige;
    // What the dynasties file gave of the above (KeepFileState).
    CNamedObjectRef m_fileCivilWar;
    bool m_fileIsCivilWar = false;
    CFixedPoint m_filePrestige;
    CCulture* m_culture;
    std::vector<CCharacter*> m_living;
    std::vector<CCharacter*> m_dead;
    // The ids of the living list's order as a save gave it, until ApplyReadLivingOrder.
    std::vector<int> m_readLivingOrder;
    // The line of the save the order was read at, for the log.
    int m_readLivingOrderLine = 0;
    // Which of the two lists hold each member (MEMBER_LIVING, MEMBER_DEAD), so that adding one is no
    // search and removing one who is not a member costs nothing. Only looked up, never walked.
    std::unordered_map<const CCharacter*, uint8_t> m_memberLists;
    CLandedTitle* m_kingClanTitle;
    CLandedTitle* m_emperorClanTitle;
    bool m_static = false;
    bool m_rebel = false;
    // The clan colour; unset (m_colorSet false) until read or given.
    CColor m_color;
    bool m_colorSet = false;
    std::string m_nameText;
    std::vector<CLandedTitle*> m_clans;
    CCoatOfArms m_coatOfArms;
};

// The null dynasty: answers IsValid false and the localised text of its (empty) name.
class CNullDynasty : public CDynasty {
public:
    CNullDynasty();
    bool IsValid() const override { return false; }
    std::string GetNameText() const override;
};

// Makes the null dynasty ({46, 0}, default culture, clan titles the null landed title) unless it exists.
void CreateNullDynasty();
// GetNullDynasty, the null dynasty made on first use, is declared in titlestypes.h.
// Deletes the null dynasty (at shutdown and between tests).
void DestroyNullDynasty();

// The dynasty id counter shared by all dynasties.
int32_t GetDynastyIdCounter();
void SetDynastyIdCounter(int32_t value);
// The dynasty id a clan title's key names ("e_clanleader_7", "k_clanleader_7": 7); 0 for any other key.
int32_t ClanTitleDynastyNumber(const std::string& key);
