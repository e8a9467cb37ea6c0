// CLexer: file ownership, line and name access and the registry set-up shared by both lexers.
#include "brennagardlib/script/lexer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/file.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/tokenregistry.h"

CLexer::CLexer(CFile* file, bool ownsFile)
    : m_file(file), m_ownsFile(ownsFile), m_memoryFile(dynamic_cast<CMemoryFile*>(file)) {
    // A disc file opened for reading hands out its C stream, which can be read a block at a time.
    if (m_file != nullptr && m_memoryFile == nullptr && dynamic_cast<CDiscFile*>(m_file) != nullptr &&
        !m_file->IsWriting()) {
        m_stream = m_file->GetHandle();
    }
    m_heldBack = false;
    InitRegistry();
}

CLexer::~CLexer() {
    if (m_ownsFile) delete m_file;
}

int CLexer::GetLineNumber() const {
    if (m_whole) return LineOfWholeText(m_wholePos, m_wholeHeld);
    if (m_countsOwnLines && m_aheadStarted) return m_aheadLine - (m_aheadLineHeld ? 1 : 0);
    return m_file ? m_file->GetLine() : 0;
}

int CLexer::LineOfWholeText(size_t position, bool held) const {
    if (position > m_wholeCountedTo) {
        m_wholeNewlines +=
            static_cast<int32_t>(CountNewlines(m_whole + m_wholeCountedTo, m_whole + position));
    } else {
        m_wholeNewlines -=
            static_cast<int32_t>(CountNewlines(m_whole + position, m_whole + m_wholeCountedTo));
    }
    m_wholeCountedTo = position;
    return 1 + m_wholeNewlines - (held ? 1 : 0);
}

size_t CLexer::CountNewlines(const unsigned char* begin, const unsigned char* end) {
#if defined(__SSE2__)
    // Sixteen bytes at a time: each byte lane of `lanes` counts down by one for every newline at its
    // place, for up to 255 blocks, and is then added up into the count.
    size_t count = 0;
    const unsigned char* p = begin;
    const __m128i newline = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const size_t blocks = std::min<size_t>(static_cast<size_t>(end - p) / 16, 255);
        __m128i lanes = _mm_setzero_si128();
        for (size_t i = 0; i < blocks; ++i, p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, newline));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
    for (; p < end; ++p) count += *p == '\n' ? 1 : 0;
    return count;
#else
    constexpr uint64_t ONES = 0x0101010101010101ull;
    constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t PAIRS = 0x00FF00FF00FF00FFull;
    size_t count = 0;
    const unsigned char* p = begin;
    while (end - p >= 8) {
        // Up to 255 blocks of eight bytes: each byte of the sum counts the newlines at its place.
        const size_t blocks = std::min<size_t>(static_cast<size_t>(end - p) / 8, 255);
        uint64_t sum = 0;
        for (size_t i = 0; i < blocks; ++i, p += 8) {
            uint64_t block;
            std::memcpy(&block, p, 8);
            // A byte of `x` is zero where the text has a newline; its high bit is set in `zero` exactly
            // there.
            const uint64_t x = block ^ (ONES * '\n');
            const uint64_t zero = ~(((x & LOW7) + LOW7) | x | LOW7);
            sum += zero >> 7;
        }
        // The eight byte counts added up through 16-bit lanes (at most 2,040, no carry between lanes).
        const uint64_t lanes = (sum & PAIRS) + ((sum >> 8) & PAIRS);
        count += static_cast<size_t>((lanes * 0x0001000100010001ull) >> 48);
    }
    for (; p < end; ++p) count += *p == '\n' ? 1 : 0;
    return count;
#endif
}

uint32_t CLexer::FillAhead() {
    const uint32_t rest = m_aheadEnd - m_aheadPos;
    if (rest > 0 && m_aheadPos > 0) std::memmove(m_ahead, m_ahead + m_aheadPos, rest);
    m_aheadPos = 0;
    m_aheadEnd = rest;
    if (!HasReadAhead()) return rest;
    if (!m_aheadStarted) {
        m_aheadStarted = true;
        const int c = m_file->ReadChar();
        m_aheadLine = m_file->GetLine();
        if (c < 0) return rest;
        m_ahead[m_aheadEnd++] = static_cast<unsigned char>(c);
    }
    const uint32_t room = READ_AHEAD_SIZE - m_aheadEnd;
    if (m_stream != nullptr) {
        m_aheadEnd += static_cast<uint32_t>(std::fread(m_ahead + m_aheadEnd, 1, room, m_stream));
        return m_aheadEnd;
    }
    const int64_t available = m_memoryFile->GetSize() - m_memoryFile->GetPosition();
    if (available <= 0) return m_aheadEnd;
    const uint32_t count = available < static_cast<int64_t>(room) ? static_cast<uint32_t>(available) : room;
    if (count > 0 && m_file->Read(m_ahead + m_aheadEnd, count)) m_aheadEnd += count;
    return m_aheadEnd;
}

const std::string& CLexer::GetFileName() const { return m_file ? m_file->GetName() : m_wholeName; }

void CLexer::InitRegistry() {
    CTokenRegistry::EnsureBuilt();
    m_token.Reset(0);
}
