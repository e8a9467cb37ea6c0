// CCasusBelliType: a casus-belli type's block and validity test; the shared null type.
#include "source/military/casusbellitype.h"

#include <atomic>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"

namespace {

// Reads a casus-belli type from its block, tests whether it may be used in given scopes, and keeps
// the shared null type. The constructor fills each condition and effect slot with an empty object,
// so the getters can dereference them before anything is read. ReadField dispatches by key, and
// the handlers find their slot by searching the same key arrays that produced their rows. The null
// type is made on demand and held in this pointer until it is destroyed.
std::atomic<CCasusBelliType*> g_nullType{nullptr};

}  // namespace

CCasusBelliType::CCasusBelliType(const std::string& key, int32_t index)
    : m_key(key), m_index(index), m_isValid(new CAndTrigger()), m_isValidTitle(new CAndTrigger()) {
    for (std::unique_ptr<CEffect>& block : m_blocks) block.reset(new CEffect());
    // m_flags has no initialiser in the class, so without this loop the flags would hold
    // indeterminate values.
    for (bool& flag : m_flags) flag = false;
    m_flags[FLAG_ALLOW_WHITEPEACE] = true;
}

CCasusBelliType::~CCasusBelliType() = default;

namespace {

// The effect-block keys in block order, and the flag keys in flag order.
constexpr int BLOCK_KEYS[CCasusBelliType::BLOCK_COUNT] = {TOKEN_ON_ADD,
                                                          TOKEN_ON_SUCCESS,
                                                          TOKEN_ON_FAIL,
                                                          TOKEN_ON_REVERSE_DEMAND,
                                                          TOKEN_ON_ADD_TITLE,
                                                          TOKEN_ON_SUCCESS_TITLE,
                                                          TOKEN_ON_FAIL_TITLE,
                                                          TOKEN_ON_REVERSE_DEMAND_TITLE,
                                                          TOKEN_ON_ATTACKER_LEADER_DEATH,
                                                          TOKEN_ON_DEFENDER_LEADER_DEATH,
                                                          TOKEN_ON_THIRDPARTY_DEATH};
// The order must follow EFlag, as the position is the flag's index. A flag added to the enum but
// not here compiles and leaves a zero key at the end.
constexpr int FLAG_KEYS[CCasusBelliType::FLAG_COUNT] = {
    TOKEN_IS_CLAIM_CB,      TOKEN_IS_PERMANENT, TOKEN_IS_INDEPENDENCE,
    TOKEN_ALLOW_WHITEPEACE, TOKEN_PERSONAL_WAR, TOKEN_ALLOW_OWNER_CHANGE_IF_CONTROLLED};

// The position of the key in the table.
template <size_t N>
int32_t IndexOf(const int (&keys)[N], int keyId) {
    for (size_t i = 0; i < N; ++i) {
        if (keys[i] == keyId) return static_cast<int32_t>(i);
    }
    // Callers index with the result unchecked, so they may be reached only for keys in their own
    // table.
    return -1;
}

}  // namespace

void CCasusBelliType::ReadCondition(CParser& parser) {
    // A block read again replaces the earlier one.
    std::unique_ptr<CAndTrigger>& condition =
        parser.GetKeyId() == TOKEN_IS_VALID ? m_isValid : m_isValidTitle;
    condition.reset(new CAndTrigger());
    parser.ReadObject(*condition);
}

void CCasusBelliType::ReadEffectBlock(CParser& parser) {
    // For TOKEN_ON_FAIL the position is 2, which is BLOCK_ON_FAIL. The assignment frees the block
    // held before.
    m_blocks[IndexOf(BLOCK_KEYS, parser.GetKeyId())] = CEffect::ReadBlock(parser);
}

void CCasusBelliType::ReadFlag(CParser& parser) {
    parser.ReadBool(m_flags[IndexOf(FLAG_KEYS, parser.GetKeyId())]);
}

void CCasusBelliType::ReadField(CParser& parser, int keyId) {
    typedef CCasusBelliType T;
    // Built once, on the first call, and shared by all types; the rows capture no object and get
    // the type being read as an argument.
    static const CKeyTable<T> KEYS = [] {
        std::vector<CKeyTable<T>::SRow> rows = {
            {TOKEN_NAME, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_name); }},
            {TOKEN_WAR_NAME, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_warName); }},
            {TOKEN_SPRITE, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_sprite); }},
            {TOKEN_IS_VALID, KEY_BLOCK, &T::ReadCondition},
            {TOKEN_IS_VALID_TITLE, KEY_BLOCK, &T::ReadCondition}};
        // Rows come from the arrays themselves, so a key added there is dispatched without a
        // change here.
        for (int key : BLOCK_KEYS) rows.push_back({key, KEY_BLOCK, &T::ReadEffectBlock});
        for (int key : FLAG_KEYS) rows.push_back({key, KEY_VALUE, &T::ReadFlag});
        return CKeyTable<T>(std::move(rows));
    }();
    KEYS.Dispatch(*this, parser, keyId);
}

bool CCasusBelliType::IsValidFor(const CEventScope* characterScope, const CEventScope* titleScope) const {
    bool valid = IsValid();
    // A block without children sets no condition, so its scope may be null. With children, a null
    // scope makes the answer false.
    if (!m_isValid->GetChildren().empty() && valid)
        valid = characterScope && m_isValid->Evaluate(*characterScope);
    if (m_isValidTitle->GetChildren().empty()) return valid;
    // With an is_valid_title block that has children and a null titleScope the answer is false,
    // even when the character condition held.
    return valid && titleScope && m_isValidTitle->Evaluate(*titleScope);
}

CCasusBelliType* GetNullCasusBelliType() {
    // Asked for on each call, so a record can be constructed before the databases have made their
    // null objects.
    CreateNullCasusBelliType();
    return g_nullType.load(std::memory_order_acquire);
}

void CreateNullCasusBelliType() {
    CreateOnce(g_nullType, [] { return new CNullCasusBelliType(); });
}

// Records keep plain pointers to this object, so none may use its type after this call.
void DestroyNullCasusBelliType() { DestroyOnce(g_nullType); }
