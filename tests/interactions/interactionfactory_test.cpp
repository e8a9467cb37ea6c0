// The factory over every interaction keyword: the class it makes writes itself back under its keyword,
// answers with its name key and cost row, and starts between the null character and himself, new and
// unnumbered. A token that is no interaction keyword makes nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/interactions/interactionfactory.h"

namespace {

// Drives a table of keyword rows through CCharacterInteraction's static factory and compares each
// object it makes, and a clone of that object, with its row. The factory knows just the classes
// registered with it, so both tests register the types before the first Create call. Where a class
// reads one keyword and writes another, the row holds both, and its name key and cost row tell it
// from the class that shares the written keyword. The second test feeds the same factory numbers
// without a class and expects null.
struct SKeywordRow {
    int keyword;
    // The keyword GetType must answer, which need not be the one read: TOKEN_INVITE_TO_CLAN comes
    // back as TOKEN_JOIN_CLAN.
    int written;
    // Not derivable from the token: TOKEN_OFFER_ALLIANCE_INTERACTION goes with
    // EXCHANGE_HOSTAGE_INTERACTION, so the key is spelled out per row.
    const char* name;
    // Joining a clan and inviting to one write the same keyword but use rows 29 and 35, so a
    // mix-up of the two classes shows here.
    int costRow;
    // False while the class is not built: the factory must then make nothing for the keyword.
    bool built;
};

// One row per keyword read.
const SKeywordRow KEYWORDS[] = {
    // War and peace, vassals and hostages.
    {TOKEN_DECLARE_WAR_INTERACTION, TOKEN_DECLARE_WAR_INTERACTION, "DECLARE_WAR_INTERACTION", 11, true},
    {TOKEN_OFFER_PEACE_INTERACTION, TOKEN_OFFER_PEACE_INTERACTION, "OFFER_PEACE_INTERACTION", 12, true},
    {TOKEN_TRANSFER_VASSAL_INTERACTION, TOKEN_TRANSFER_VASSAL_INTERACTION, "TRANSFER_VASSAL_INTERACTION", 6,
     true},
    {TOKEN_OFFER_VASSALIZATION_INTERACTION, TOKEN_OFFER_VASSALIZATION_INTERACTION,
     "OFFER_VASSALIZATION_INTERACTION", 16, true},
    {TOKEN_OFFER_ALLIANCE_INTERACTION, TOKEN_OFFER_ALLIANCE_INTERACTION, "EXCHANGE_HOSTAGE_INTERACTION", 14,
     true},
    {TOKEN_CANCEL_ALLIANCE_INTERACTION, TOKEN_CANCEL_ALLIANCE_INTERACTION, "RETURN_HOSTAGE_INTERACTION", 15,
     true},

    // Clans and titles.
    {TOKEN_FORM_CLAN, TOKEN_FORM_CLAN, "FORM_CLAN_INTERACTION", 28, true},
    {TOKEN_JOIN_CLAN, TOKEN_JOIN_CLAN, "JOIN_CLAN_INTERACTION", 29, true},
    {TOKEN_INVITE_TO_CLAN, TOKEN_JOIN_CLAN, "ASK_JOIN_CLAN_INTERACTION", 35, true},
    {TOKEN_USURP_TITLE_INTERACTION, TOKEN_USURP_TITLE_INTERACTION, "USURP_CLAN_INTERACTION", 37, true},
    {TOKEN_REVOKE_TITLE_INTERACTION, TOKEN_REVOKE_TITLE_INTERACTION, "REVOKE_TITLE_INTERACTION", 8, true},
    {TOKEN_GRANT_LANDED_TITLE_INTERACTION, TOKEN_GRANT_LANDED_TITLE_INTERACTION,
     "GRANT_LANDED_TITLE_INTERACTION", 26, true},
    {TOKEN_PETITION_FOR_DAIMYO_TITLE, TOKEN_PETITION_FOR_DAIMYO_TITLE, "PETITION_FOR_DAIMYO_TITLE", 36, true},
    {TOKEN_APPOINT_TO_OFFICE_INTERACTION, TOKEN_APPOINT_TO_OFFICE_INTERACTION,
     "APPOINT_TO_OFFICE_INTERACTION", 27, true},

    // Marriages, seppuku, monastery, gifts, ambitions, negotiation and plots.
    {TOKEN_OFFER_MARRIGE_INTERACTION, TOKEN_OFFER_MARRIGE_INTERACTION, "OFFER_MARRIGE_INTERACTION", 20, true},
    {TOKEN_BREAK_BETROTHAL_INTERACTION, TOKEN_BREAK_BETROTHAL_INTERACTION, "BREAK_BETROTHAL_INTERACTION", 18,
     true},
    {TOKEN_DEMAND_SEPPUKU_INTERACTION, TOKEN_DEMAND_SEPPUKU_INTERACTION, "DEMAND_SEPPUKU_INTERACTION", 30,
     true},
    {TOKEN_RETIRE_TO_MONASTERY_INTERACTION, TOKEN_RETIRE_TO_MONASTERY_INTERACTION,
     "RETIRE_TO_MONASTERY_INTERACTION", 4, true},
    {TOKEN_SEND_GIFT_INTERACTION, TOKEN_SEND_GIFT_INTERACTION, "SEND_GIFT_INTERACTION", 13, true},
    {TOKEN_ABANDON_AMBITION_INTERACTION, TOKEN_ABANDON_AMBITION_INTERACTION, "ABANDON_AMBITION_INTERACTION",
     23, true},
    {TOKEN_MAKE_CHIEF_NEGOTIATOR_INTERACTION, TOKEN_MAKE_CHIEF_NEGOTIATOR_INTERACTION,
     "MAKE_CHIEF_NEGOTIATOR", 32, true},
    {TOKEN_DEMAND_NEGOTIATION_RIGHTS_INTERACTION, TOKEN_DEMAND_NEGOTIATION_RIGHTS_INTERACTION,
     "DEMAND_NEGOTIATION_RIGHTS", 33, true},
    {TOKEN_WITHDRAW_NEGOTIATION_RIGHTS_INTERACTION, TOKEN_WITHDRAW_NEGOTIATION_RIGHTS_INTERACTION,
     "WITHDRAW_NEGOTIATION_RIGHTS", 34, true},
    {TOKEN_INVITE_TO_PLOT, TOKEN_INVITE_TO_PLOT, "INVITE_TO_PLOT", 25, true},
};

TEST(InteractionFactoryTest, EveryKeywordMakesItsClassNewBetweenNullCharacters) {
    // Repeated in each test, so that either can run alone or in another order.
    RegisterInteractionTypes();
    // The loop checks just the rows it finds, so this count makes a dropped row fail. It has to
    // change together with the table.
    EXPECT_EQ(sizeof(KEYWORDS) / sizeof(KEYWORDS[0]), 24u);
    for (const SKeywordRow& row : KEYWORDS) {
        SCOPED_TRACE(GetTokenText(row.keyword));
        // The caller owns what Create returns; the unique_ptr frees it at the end of the row.
        std::unique_ptr<CCharacterInteraction> interaction(CCharacterInteraction::Create(row.keyword));
        if (!row.built) {
            EXPECT_EQ(interaction, nullptr) << "registered: mark its row built";
            continue;
        }
        // An assertion, because the lines below dereference the object. It ends the whole test, so
        // the rows after a null one stay unchecked.
        ASSERT_NE(interaction, nullptr);
        // Compared as texts, so that a failure prints the keywords and not two bare numbers.
        EXPECT_EQ(GetTokenText(interaction->GetType()), GetTokenText(row.written));
        EXPECT_EQ(interaction->GetName(), row.name);
        EXPECT_EQ(interaction->GetCostIndex(), row.costRow);
        // Made without parties, the object answers with the null character's id, so callers can
        // ask for an id without testing for a missing party.
        EXPECT_EQ(interaction->GetActorId(), GetNullCharacter()->GetId());
        EXPECT_EQ(interaction->GetRecipientId(), GetNullCharacter()->GetId());
        EXPECT_EQ(interaction->GetAnswer(), CCharacterInteraction::ANSWER_NEW);
        EXPECT_EQ(interaction->GetInteractionId(), -1);
        EXPECT_FALSE(interaction->HasWindow());
        // A copy is of the same class.
        std::unique_ptr<CCharacterInteraction> copy(interaction->Clone());
        EXPECT_EQ(copy->GetName(), row.name);
        // Held against the original and not the row, whose keyword may differ from the written
        // one.
        EXPECT_EQ(copy->GetType(), interaction->GetType());
    }
}

TEST(InteractionFactoryTest, OtherTokensMakeNothing) {
    RegisterInteractionTypes();
    const int tokens[] = {TOKEN_TYPE, TOKEN_CHARACTER_INTERACTION_COMMAND,
                          TOKEN_IMPRISON_CHARACTER_INTERACTION, 0, -1};
    // The result can stay a raw pointer, since null leaves nothing to free. The bare number is
    // printed because 0 and -1 need not have a keyword text.
    for (int token : tokens) EXPECT_EQ(CCharacterInteraction::Create(token), nullptr) << token;
}

}  // namespace
