// The buffered read-only disc file.
#include "brennagardlib/core/buffereddiscfile.h"

#include "brennagardlib/core/exception.h"
#include "brennagardlib/platform/discpath.h"

CBufferedDiscFile::CBufferedDiscFile(const std::string& path, int mode, bool, const std::string& extraMode)
    : CFile(path, mode) {
    // Always read in binary, so that a reader sees every byte as it is on the disc.
    m_utf16 = false;
    m_stream = std::fopen(platform::DiscPath(path).c_str(), ("rb" + extraMode).c_str());
    if (!m_stream) throw CFileException(__LINE__, "discfile", "Could not open file: " + path);
}

CBufferedDiscFile::~CBufferedDiscFile() {
    if (m_stream) std::fclose(m_stream);
}

int CBufferedDiscFile::Refill() {
    // A short fill leaves the position below the buffer size, so the file is read to its end once.
    if (m_position == BUFFER_SIZE) {
        m_valid = static_cast<int>(std::fread(m_buffer, 1, BUFFER_SIZE, m_stream));
        m_position = 0;
    }
    if (m_position < m_valid) {
        m_lastChar = m_buffer[m_position++];
    } else {
        m_lastChar = END_OF_FILE;
    }
    return m_lastChar;
}

bool CBufferedDiscFile::HasMore() {
    if (HasPendingChar() || m_position < m_valid) return true;
    return !std::feof(m_stream) && !std::ferror(m_stream);
}
