// CEffectFactory: the table of every effect keyword, its statement form and the class that serves it.
#pragma once

#include <cstdint>
#include <memory>

class CEffect;

// Whether a keyword's right-hand side is a block (its own statements) or a single token.
enum class EffectForm : uint8_t { BLOCK, VALUE };

// One keyword of the table. A keyword whose class is not built yet has no maker: the reader treats it
// as an unknown key.
struct SEffectKeyword {
    int32_t m_token;
    EffectForm m_form;
    // Makes a new object for the keyword token (several keywords share one class).
    std::unique_ptr<CEffect> (*m_make)(int token);
};

class CEffectFactory {
public:
    // The row of the keyword token; null when the token is no effect keyword.
    static const SEffectKeyword* Find(int token);
    // A new effect for the keyword token; null when it is no keyword or its class is not built yet.
    static std::unique_ptr<CEffect> Create(int token);
    // Every row, in the order of the table (for the registry-wide tests).
    static const SEffectKeyword* GetTable(int& count);
};
