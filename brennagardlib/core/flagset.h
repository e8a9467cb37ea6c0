// CFlagSet: a set of options named by the enumerators of an enum whose values are single bits, passed
// as one argument instead of a row of booleans.
#pragma once

#include <cstdint>

template <typename E>
class CFlagSet {
public:
    // The empty set.
    constexpr CFlagSet() = default;
    // The set of the one option.
    constexpr CFlagSet(E flag) : m_bits(static_cast<uint32_t>(flag)) {}

    // True when the option is in the set.
    constexpr bool Has(E flag) const { return (m_bits & static_cast<uint32_t>(flag)) != 0; }
    // The set with the option added when on, else taken out.
    constexpr CFlagSet With(E flag, bool on) const {
        return CFlagSet(on ? m_bits | static_cast<uint32_t>(flag) : m_bits & ~static_cast<uint32_t>(flag));
    }
    constexpr bool IsEmpty() const { return m_bits == 0; }

    constexpr CFlagSet operator|(CFlagSet other) const { return CFlagSet(m_bits | other.m_bits); }
    constexpr bool operator==(CFlagSet other) const { return m_bits == other.m_bits; }
    constexpr bool operator!=(CFlagSet other) const { return m_bits != other.m_bits; }

private:
    constexpr explicit CFlagSet(uint32_t bits) : m_bits(bits) {}

    uint32_t m_bits = 0;
};

// Lets two options of the enum be joined with | into a set (write it after the enum, at namespace scope).
#define BRENNAGARD_FLAG_SET_OPERATORS(E) \
    constexpr CFlagSet<E> operator|(E a, E b) { return CFlagSet<E>(a) | b; }
