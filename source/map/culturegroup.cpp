// CCultureGroup: reading a group's cultures.
#include "source/map/culturegroup.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/map/culture.h"

namespace {

// Reads a culture group by making one culture per key, letting it read its own block and listing
// it in file order for the database to take over.
const char* const NULL_GROUP_KEY = "noculturegroup";

}  // namespace

CCultureGroup::CCultureGroup(const std::string& key, int32_t index)
    : m_key(key), m_name(key == NULL_GROUP_KEY ? std::string() : LocalizeKey(key)), m_index(index) {}

CCultureGroup::~CCultureGroup() = default;

void CCultureGroup::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CCultureGroup> KEYS(
        {},
        {KEY_BLOCK,
         [](CCultureGroup& group, CParser& p) {
             const CToken& key = p.GetKeyToken();
             CCulture* const culture =
                 new CCulture(&group, std::string(key.GetText(), static_cast<size_t>(key.GetLength())));
             culture->Read(p);
             // The list holds plain pointers; ownership passes to the database when it registers
             // them after the group has been read.
             group.AddCulture(culture);
         }},
        KeyWording());
    KEYS.Dispatch(*this, parser, keyId);
}

void CCultureGroup::PostRead() {}

bool CCultureGroup::IsValid() const { return true; }

// Index 0 matches the place the database gives this group, ahead of those read from the file.
CNullCultureGroup::CNullCultureGroup() : CCultureGroup(NULL_GROUP_KEY, 0) {}

bool CNullCultureGroup::IsValid() const { return false; }
