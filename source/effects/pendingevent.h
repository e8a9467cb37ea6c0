// CPendingEvent: an event waiting a number of days to fire on a character or a province, with copies of
// the ROOT, FROM and PREV scopes it was made with; its save form is the holder's `delayed_event` block.
#pragma once

#include <cstdint>
#include <memory>

#include "source/characters/eventscope.h"
#include "source/map/pendingeventlist.h"

class CEvent;
struct SRecordTable;

// The record keeps the event's number, not a pointer: it is looked up when the record fires, so that a
// reload of the events leaves nothing dangling. The record does not move once made (its scope points at
// its own copies), so it lives on the heap, owned by its holder's list.
class CPendingEvent : public CPendingEventRecord {
public:
    // A record read from a save: no event, 0 days, empty scopes.
    CPendingEvent();
    // Copies the scope and its ROOT, FROM and PREV (PREV only when it is another scope than the scope
    // itself) and links the copy of the scope to them.
    CPendingEvent(const CEvent& event, const CEventScope& scope, int32_t days);
    CPendingEvent(const CPendingEvent&) = delete;
    CPendingEvent& operator=(const CPendingEvent&) = delete;
    ~CPendingEvent() override;

    // The fields of the record in their written order: event (the number), days, scope, from_scope,
    // root_scope, and prev_scope only when the scope's PREV is its own copy.
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    bool CountDown() override;
    bool IsDueAtNextCountDown() const override { return m_days <= 1; }
    // Fires the event (FireEvent, first recipient) when it still exists.
    void Fire() override;
    // Resolves the characters of the scopes; false (logged) when no event carries the number.
    bool ResolveAfterLoad() override;

    int32_t GetEventNumber() const { return m_event; }
    int32_t GetDays() const { return m_days; }
    const CEventScope& GetScope() const { return m_scope; }

    // The maker of records read from saves (CPendingEventList::SetRecordMaker).
    static std::unique_ptr<CPendingEventRecord> Make();

private:
    // Links the scope to the root, from and previous scopes read.
    void Relink();

    int32_t m_event = -1;
    CEventScope m_scope;
    CEventScope m_root;
    CEventScope m_prev;
    CEventScope m_from;
    int32_t m_days = 0;
    bool m_hasPrev = false;
};
