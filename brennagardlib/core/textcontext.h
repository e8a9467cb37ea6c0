// The text context: the language and the grammatical form in which a localised text is resolved.
#pragma once

#include <cstdint>

// A plain value of four signed 32-bit integers, copied and never shared. `language` is the language
// index (0 is the key column, 1..13 the languages); `number` is 0 singular or 1 plural;
// `grammaticalCase` is 0 subject, 1 direct object or 2 indirect object; `gender` is 0 masculine,
// 1 feminine or 2 neuter. All zero: language 0, singular, subject, masculine.
class CTextContext {
public:
    // Language 0, singular, subject, masculine.
    CTextContext() = default;
    // The grammar selectors first and the language last; the language is stored first.
    CTextContext(int32_t number, int32_t grammaticalCase, int32_t gender, int32_t language)
        : language(language), number(number), grammaticalCase(grammaticalCase), gender(gender) {}

    // Field-by-field comparison.
    bool operator==(const CTextContext& other) const {
        return language == other.language && number == other.number &&
               grammaticalCase == other.grammaticalCase && gender == other.gender;
    }
    bool operator!=(const CTextContext& other) const { return !(*this == other); }

    int32_t language = 0;
    int32_t number = 0;
    int32_t grammaticalCase = 0;
    int32_t gender = 0;
};
