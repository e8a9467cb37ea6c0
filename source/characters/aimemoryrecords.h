// The entries of the AI's memory as they stand in a save: a numbered value (a province's conquest value,
// a character's standing), a keyed value (a building wished for in a province) and a title's value.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/script/persistent.h"

// "id" and "value". Other keys are passed over without a message.
class CAIIdValue : public CPersistent {
public:
    CAIIdValue() = default;
    CAIIdValue(int32_t id, int32_t value) : m_id(id), m_value(value) {}
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    int32_t m_id = 0;
    int32_t m_value = 0;
};

// "key" (a quoted name), "id" and "value". Other keys are passed over without a message.
class CAIKeyedValue : public CPersistent {
public:
    CAIKeyedValue() = default;
    CAIKeyedValue(int32_t id, const std::string& key, int32_t value) : m_id(id), m_key(key), m_value(value) {}
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    int32_t m_id = 0;
    std::string m_key;
    int32_t m_value = 0;
};

// "id" (the landed title's key, quoted) and "value". The key is looked up by whoever enters the entry;
// a new record names "---". Other keys are passed over without a message.
class CAITitleValue : public CPersistent {
public:
    CAITitleValue() = default;
    CAITitleValue(const std::string& key, int32_t value) : m_key(key), m_value(value) {}
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    std::string m_key = "---";
    int32_t m_value = 0;
};
