#include "source/effects/pendingevent.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/effects/event.h"
#include "source/effects/eventmanager.h"

namespace {

// A copy's links still point where its source's did, perhaps at a scope that is gone: a copy stands
// alone.
void LinkToItself(CEventScope& scope) {
    scope.SetRoot(scope);
    scope.SetFrom(scope);
    scope.SetPrev(scope);
}

}  // namespace

CPendingEvent::CPendingEvent() {
    m_scope.SetRoot(m_root);
    m_scope.SetFrom(m_from);
}

CPendingEvent::CPendingEvent(const CEvent& event, const CEventScope& scope, int32_t days)
    : m_event(event.GetNumber()),
      m_scope(scope),
      m_root(scope.GetRoot()),
      m_prev(scope.GetPrev()),
      m_from(scope.GetFrom()),
      m_days(days),
      m_hasPrev(&scope.GetPrev() != &scope) {
    LinkToItself(m_root);
    LinkToItself(m_prev);
    LinkToItself(m_from);
    m_scope.SetRoot(m_root);
    m_scope.SetFrom(m_from);
    if (m_hasPrev) {
        m_scope.SetPrev(m_prev);
    } else {
        m_scope.SetPrev(m_scope);
    }
}

CPendingEvent::~CPendingEvent() = default;

std::unique_ptr<CPendingEventRecord> CPendingEvent::Make() { return std::make_unique<CPendingEvent>(); }

void CPendingEvent::WriteFields(CWriter& writer) const {
    writer.WriteInt(TOKEN_EVENT, m_event);
    writer.WriteInt(TOKEN_DAYS, m_days);
    writer.WriteObject(TOKEN_SCOPE, m_scope);
    writer.WriteObject(TOKEN_FROM_SCOPE, m_from);
    writer.WriteObject(TOKEN_ROOT_SCOPE, m_root);
    if (m_hasPrev) writer.WriteObject(TOKEN_PREV_SCOPE, m_prev);
}

void CPendingEvent::ReadField(CParser& parser, int keyId) {
    typedef CPendingEvent E;
    // Every statement of the record relinks the scope.
    static const CKeyTable<E> KEYS(
        {{TOKEN_EVENT, KEY_VALUE,
          [](E& e, CParser& p) {
              p.ReadInt(e.m_event);
              e.Relink();
          }},
         {TOKEN_DAYS, KEY_VALUE,
          [](E& e, CParser& p) {
              p.ReadInt(e.m_days);
              e.Relink();
          }},
         {TOKEN_SCOPE, KEY_ANY, [](E& e, CParser& p) { e.ReadScope(p, e.m_scope); }},
         {TOKEN_FROM_SCOPE, KEY_ANY, [](E& e, CParser& p) { e.ReadScope(p, e.m_from); }},
         {TOKEN_ROOT_SCOPE, KEY_ANY, [](E& e, CParser& p) { e.ReadScope(p, e.m_root); }},
         {TOKEN_PREV_SCOPE, KEY_ANY,
          [](E& e, CParser& p) {
              e.m_hasPrev = true;
              e.ReadScope(p, e.m_prev);
          }}},
        {KEY_ANY, [](E& e, CParser& p) { e.CPersistent::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CPendingEvent::ReadScope(CParser& parser, CEventScope& target) {
    // A block read into a scope resets its links.
    if (parser.ExpectBlockValue()) parser.ReadObject(target);
    Relink();
}

void CPendingEvent::Relink() {
    m_scope.SetRoot(m_root);
    m_scope.SetFrom(m_from);
    m_scope.SetPrev(m_hasPrev ? m_prev : m_scope);
}

bool CPendingEvent::CountDown() { return --m_days <= 0; }

void CPendingEvent::Fire() {
    // The scope was resolved at loading; a record made in this game holds live references already.
    const CEvent* event = FindEvent(m_event);
    if (event) CEventManager::GetInstance()->FireEvent(*event, m_scope, true, false);
}

bool CPendingEvent::ResolveAfterLoad() {
    m_scope.ResolveCharacterId();
    m_from.ResolveCharacterId();
    m_root.ResolveCharacterId();
    m_prev.ResolveCharacterId();
    if (FindEvent(m_event)) return true;
    Log("pendingevent", __LINE__, LOGCAT_ERROR)
        << "Dropped a delayed event: no event #" << m_event << " is loaded" << std::endl;
    return false;
}
