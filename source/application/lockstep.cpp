// kalrun's multiplayer helpers: host and port options, the command log and the orders files.
#include "source/application/lockstep.h"

#include <ostream>
#include <sstream>
#include <utility>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"

namespace {

// Reads and writes a binary log of commands and reads a text file of orders by day. The log is a
// plain run of entries, each a four-byte size followed by that many bytes, so writer and reader
// have to agree on it. CCommandLogPlayer feeds the entries back to a session one day at a time,
// while MakeOrder turns script text into a single command.
const char* const SOURCE = "lockstep";

// A logged command larger than this is taken for a broken log.
constexpr uint32_t MAX_LOGGED_COMMAND = 16 * 1024 * 1024;

}  // namespace

bool ParseHostAndPort(const std::string& text, std::string& address, int32_t& port) {
    // The last colon splits the text, so the address may hold colons itself: "a:b:80" gives "a:b"
    // and 80.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    const std::string digits = text.substr(colon + 1);
    // At most five digits and nothing else, so stoi can neither throw nor overflow; 99999 still
    // gets this far and fails the range check below, with address and port already written.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    port = std::stoi(digits);
    address = text.substr(0, colon);
    return port >= 1 && port <= 65535;
}

bool CCommandLogWriter::Open(const std::string& path) {
    m_file.open(platform::DiscPath(path), std::ios::binary | std::ios::trunc);
    return static_cast<bool>(m_file);
}

void CCommandLogWriter::Write(const uint8_t* data, size_t bytes) {
    if (!m_file) return;
    const uint32_t size = static_cast<uint32_t>(bytes);
    // The size goes out lowest byte first whatever the machine's own byte order: 300 is written as
    // 2C 01 00 00. ReadCommandLog puts it together the same way.
    const char length[4] = {static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF),
                            static_cast<char>((size >> 16) & 0xFF), static_cast<char>((size >> 24) & 0xFF)};
    m_file.write(length, 4);
    m_file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Handed to the system after each entry, so a program that dies later does not lose it in the
    // stream's buffer.
    m_file.flush();
}

bool ReadCommandLog(const std::string& path, std::vector<std::vector<uint8_t>>& entries, std::string& error) {
    std::ifstream in(platform::DiscPath(path), std::ios::binary);
    if (!in) {
        error = "cannot read the command log " + path;
        return false;
    }
    for (size_t entry = 1;; ++entry) {
        unsigned char length[4];
        if (!in.read(reinterpret_cast<char*>(length), 4)) {
            // No byte at all means the file ended between two entries; one to three bytes mean a
            // cut-off size.
            if (in.gcount() == 0) return true;
            error = "the command log " + path + " ends inside entry " + std::to_string(entry);
            return false;
        }
        const uint32_t size = static_cast<uint32_t>(length[0]) | static_cast<uint32_t>(length[1]) << 8 |
                              static_cast<uint32_t>(length[2]) << 16 | static_cast<uint32_t>(length[3]) << 24;
        // The limit is checked before allocating, so a garbled size cannot ask for gigabytes.
        // Entries read before a broken one stay in the list although the result is false.
        std::vector<uint8_t> bytes(size <= MAX_LOGGED_COMMAND ? size : 0);
        if (size > MAX_LOGGED_COMMAND ||
            !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
            error = "the command log " + path + " is broken at entry " + std::to_string(entry);
            return false;
        }
        entries.push_back(std::move(bytes));
    }
}

bool ReadOrdersFile(const std::string& path, std::multimap<int32_t, std::string>& orders,
                    std::string& error) {
    std::ifstream in(platform::DiscPath(path), std::ios::binary);
    if (!in) {
        error = "cannot read the orders file " + path;
        return false;
    }
    std::string line;
    for (int32_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line.substr(first));
        int32_t day = 0;
        std::string rest;
        if (!(fields >> day) || day < 1 || !std::getline(fields, rest) ||
            rest.find_first_not_of(" \t") == std::string::npos) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Bad order in " << path << " line " << number << ": \""
                                                << line << "\" skipped" << std::endl;
            continue;
        }
        const std::string text = rest.substr(rest.find_first_not_of(" \t"));
        // Read once now, so that a line that holds no command is named with its file and line.
        if (!MakeOrder(text, "InitialSession")) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Bad order in " << path << " line " << number << ": \""
                                                << line << "\" skipped" << std::endl;
            continue;
        }
        // Orders of the same day keep their order in the file, since a multimap adds equal keys at
        // the end. The text is stored, not the command made for the check.
        orders.emplace(day, text);
    }
    return true;
}

std::unique_ptr<CCommand> MakeOrder(const std::string& text, const std::string& sessionName) {
    CByteBuffer bytes(std::vector<uint8_t>(text.begin(), text.end()));
    CParser parser(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT, false), true), sessionName,
                   true);
    std::vector<CCommand*> read;
    CCommandFactory factory;
    ReadCommandList(parser, read, factory);
    // The raw pointers get owners before the check, so that the commands are freed on the refusing
    // path too.
    std::vector<std::unique_ptr<CCommand>> owned(read.begin(), read.end());
    if (owned.size() != 1 || !parser.IsOk()) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "The order \"" << text << "\" is no one command; skipped" << std::endl;
        return nullptr;
    }
    return std::move(owned.front());
}

CCommandLogPlayer::CCommandLogPlayer(std::vector<std::vector<uint8_t>> entries)
    : m_entries(std::move(entries)) {}

// A posted command is freed on return and not queued, so the replay keeps to the log.
void CCommandLogPlayer::PostCommand(std::unique_ptr<CCommand> /*command*/) {}

void CCommandLogPlayer::Update(bool /*hold*/) {
    const std::string name = m_session ? m_session->GetName() : std::string();
    while (m_next < m_entries.size()) {
        // m_next moves on before the entry is read, so a bad entry is passed for good and the
        // message counts from 1.
        const std::vector<uint8_t>& entry = m_entries[m_next++];
        std::string problem;
        std::unique_ptr<CCommand> command = ReadCommandPacket(entry.data(), entry.size(), name, problem);
        if (!command) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Entry " << m_next << " of the command log skipped: " << problem << std::endl;
            ++m_bad;
            continue;
        }
        const bool tick = command->GetType() == TOKEN_DAILY_TICK;
        m_ready.push_back(std::move(command));
        // A daily tick closes the batch: with A, tick, B, tick the first call readies A and a
        // tick, the next B and a tick.
        if (tick) break;
    }
    // The session's tick rises once a call, even when no entries are left.
    if (m_session) m_session->SetSessionTick(m_session->GetSessionTick() + 1);
}

int32_t CCommandLogPlayer::FindHost(double /*seconds*/) { return 0; }

bool CCommandLogPlayer::Connect(bool /*rejoin*/, int32_t /*value*/) { return true; }
