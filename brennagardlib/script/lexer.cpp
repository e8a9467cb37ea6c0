// CLexer: file ownership, line and name access and the registry set-up shared by both lexers.
#include "brennagardlib/script/lexer.h"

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
            static_cast<int32_t>(std::count(m_whole + m_wholeCountedTo, m_whole + position, '\n'));
    } else {
        m_wholeNewlines -=
            static_cast<int32_t>(std::count(m_whole + position, m_whole + m_wholeCountedTo, '\n'));
    }
    m_wholeCountedTo = position;
    return 1 + m_wholeNewlines - (held ? 1 : 0);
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
