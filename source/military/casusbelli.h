// CCasusBelli: one casus-belli type bound to the characters, the title and the date it concerns.
#pragma once

#include <string>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/persistent.h"
#include "source/titles/titlestypes.h"

class CCasusBelliType;
struct SRecordTable;

// A casus-belli record: its type (the null type by default), the actor, the recipient, an optional
// third party, an optional landed title and a date. A war holds one; nothing sets its fields yet.
class CCasusBelli : public CPersistent {
public:
    // The null type, the null character for every party, the null landed title, year 1 January 1.
    CCasusBelli();
    ~CCasusBelli() override;
    CCasusBelli(const CCasusBelli& other);
    CCasusBelli& operator=(const CCasusBelli& other);

    // The fields of the record in their written order: casus_belli (the type's index), actor, recipient,
    // thirdparty (a valid one only), landed_title (a valid one only, by index), date.
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // The keys above; a character id that resolves to nobody keeps the reference, a title index past the
    // end gives the null landed title. Other keys are reported.
    void ReadField(CParser& parser, int keyId) override;

    CCasusBelliType* GetType() const { return m_type; }
    void SetType(CCasusBelliType* type);
    const CNamedObjectRef& GetActor() const { return m_actor; }
    const CNamedObjectRef& GetRecipient() const { return m_recipient; }
    const CNamedObjectRef& GetThirdParty() const { return m_thirdParty; }
    CLandedTitle* GetLandedTitle() const { return m_landedTitle; }
    CDate GetDate() const { return m_date; }

    // The localised display name of the type (empty when the type has no name key).
    std::string GetName() const;

private:
    // Reads "actor", "recipient" or "thirdparty" into the reference.

    CCasusBelliType* m_type;
    CNamedObjectRef m_actor;
    CNamedObjectRef m_recipient;
    CNamedObjectRef m_thirdParty;
    CLandedTitle* m_landedTitle;
    CDate m_date;
};
