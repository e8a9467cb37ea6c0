#include "source/effects/pendingevent.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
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

namespace {

const CPendingEvent& Self(const CPersistent& record) { return static_cast<const CPendingEvent&>(record); }

const CRecordRegistration PENDING_EVENT_RECORD({"pending event", &CPendingEvent::Table,
                                                &MakeRecord<CPendingEvent>});

}  // namespace

SRecordTable CPendingEvent::Table() {
    typedef CPendingEvent E;
    struct SPrevScopeField {
        static void Read(CParser& p, CPendingEvent& r) {
            E& e = r;
            e.m_hasPrev = true;
            if (p.ExpectBlockValue()) p.ReadObject(e.m_prev);
        }
        static void Write(CWriter& w, int key, const CPendingEvent& r) { w.WriteObject(key, r.m_prev); }
        static void Fill(CPendingEvent& r, const CId&) { r.m_hasPrev = true; }
    };
    static constexpr SRecordField FIELDS[] = {
        RecordField<&E::m_event>(TOKEN_EVENT),
        RecordField<&E::m_days>(TOKEN_DAYS),
        // The scopes are read into the record's own copies, which keep their place.
        RecordObject<&E::m_scope>(TOKEN_SCOPE),
        RecordObject<&E::m_from>(TOKEN_FROM_SCOPE),
        RecordObject<&E::m_root>(TOKEN_ROOT_SCOPE),
        // Only when the scope's PREV is a scope of its own; reading it makes it so.
        RecordCustom<SPrevScopeField>(TOKEN_PREV_SCOPE, RECORD_FORM_ANY,
                                      [](const CPersistent& r) { return Self(r).m_hasPrev; }),
    };
    return RecordTable(FIELDS);
}

void CPendingEvent::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CPendingEvent::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CPendingEvent>())) {
        CPersistent::ReadField(parser, keyId);
        return;
    }
    // A block read into a scope resets its links: every statement of the record relinks the scope.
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
