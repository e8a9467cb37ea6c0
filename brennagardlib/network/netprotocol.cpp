// The session wire protocol: control headers, command packets and the payloads in the binary form.
#include "brennagardlib/network/netprotocol.h"

#include <exception>
#include <utility>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/checksum.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/platform/hostlookup.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/order.h"

namespace {

// Low byte first, shifted on an unsigned copy so that negative values split into bytes as well:
// 258 (0x102) becomes 02 01 00 00, and -1 becomes FF FF FF FF.
void PutLittleEndian(std::vector<uint8_t>& bytes, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

// Reads four bytes without a length check; ReadControlHeader has made sure of them. Each byte is
// widened to unsigned before its shift, so a top byte of 0x80 or more never shifts into a sign
// bit.
int32_t GetLittleEndian(const uint8_t* data) {
    const uint32_t bits = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                          static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    return static_cast<int32_t>(bits);
}

// A read-only binary parser over a copy of the bytes.
struct SPacketReader {
    SPacketReader(const uint8_t* data, size_t size, const std::string& sessionName)
        : bytes(std::vector<uint8_t>(data, data + size)),
          parser(new CBinaryLexer(new CMemoryFile(&bytes, false, CFile::MODE_BINARY, false), true),
                 sessionName, true) {}
    // Declared before the parser on purpose: the parser's memory file points at this buffer, so it
    // must be built first and destroyed last.
    CByteBuffer bytes;
    CParser parser;
};

}  // namespace

// The range 0 to 25 less the three gaps. A kind that passes is only a defined one; whether an
// endpoint accepts it from its peer is decided by the endpoint's own switch.
bool IsKnownNetMessageKind(int32_t kind) {
    return kind >= NETMSG_MACHINE_ID && kind <= NETMSG_VERSION_CHECK && kind != 6 && kind != 10 && kind != 22;
}

bool NetMessageCarriesPayload(int32_t kind) {
    return kind == NETMSG_CLIENT_TEXT || kind == NETMSG_GAME_STATE || kind == NETMSG_DATA;
}

// A null or empty payload gives the bare 8-byte header.
std::vector<uint8_t> MakeControlPacket(int32_t kind, int32_t value, const void* payload, size_t payloadSize) {
    std::vector<uint8_t> bytes;
    bytes.reserve(NET_CONTROL_HEADER_SIZE + payloadSize);
    PutLittleEndian(bytes, kind);
    PutLittleEndian(bytes, value);
    const uint8_t* first = static_cast<const uint8_t*>(payload);
    if (first && payloadSize > 0) bytes.insert(bytes.end(), first, first + payloadSize);
    return bytes;
}

// `control` keeps its old content on failure. Bytes after the header are not looked at; a payload
// starts at offset 8.
bool ReadControlHeader(const uint8_t* data, size_t size, SNetControl& control) {
    if (!data || size < NET_CONTROL_HEADER_SIZE) return false;
    control.kind = GetLittleEndian(data);
    control.value = GetLittleEndian(data + 4);
    return true;
}

void WriteCommandPacket(const CCommand& command, CByteBuffer& packet) {
    CWriter writer(new CMemoryFile(&packet, true, CFile::MODE_BINARY, false), true);
    writer.WriteObject(command.GetType(), command);
    writer.Flush();
}

// `problem` must be empty on entry: it doubles as the failure flag after the parse, so leftover
// text would turn a good packet into a null result.
std::unique_ptr<CCommand> ReadCommandPacket(const uint8_t* data, size_t size, const std::string& sessionName,
                                            std::string& problem) {
    if (!data || size == 0) {
        problem = "empty command packet";
        return nullptr;
    }
    // Kept outside the try block, so that commands read before an exception can still be reached
    // and freed.
    std::vector<CCommand*> commands;
    bool clean = false;
    try {
        SPacketReader reader(data, size, sessionName);
        CCommandFactory factory;
        ReadCommandList(reader.parser, commands, factory);
        clean = reader.parser.IsOk() && !reader.parser.IsEndOfInputReported();
    } catch (const std::exception& error) {
        problem = std::string("unreadable command packet: ") + error.what();
    }
    // Takes over every raw pointer before the first return below; from here each early exit frees
    // what was read.
    std::vector<std::unique_ptr<CCommand>> owned(commands.begin(), commands.end());
    if (!problem.empty()) return nullptr;
    // The count is tested before the parser's state, so a packet of an unknown type is reported as
    // that and not merely as malformed.
    if (owned.size() != 1) {
        problem = owned.empty() ? "no known command in the packet" : "more than one command in the packet";
        return nullptr;
    }
    if (!clean) {
        problem = "malformed command packet";
        return nullptr;
    }
    return std::move(owned.front());
}

// Skips other keys until the first version block, whose parse decides the result. When that block
// is faulty, `version` may already have been changed although false is returned.
bool ReadVersionPayload(const uint8_t* data, size_t size, CChecksum& version) {
    if (!data || size == 0) return false;
    try {
        SPacketReader reader(data, size, "UNNAMED_SESSION");
        while (reader.parser.Next()) {
            if (reader.parser.GetKeyId() == TOKEN_VERSION && reader.parser.IsValueBlock()) {
                reader.parser.ReadObject(version);
                return reader.parser.IsOk();
            }
            reader.parser.SkipValue();
        }
    } catch (const std::exception&) {
    }
    return false;
}

void WriteVersionPayload(const CChecksum& version, CByteBuffer& payload) {
    CWriter writer(new CMemoryFile(&payload, true, CFile::MODE_BINARY, false), true);
    writer.WriteObject(TOKEN_VERSION, version);
    writer.Flush();
}

void WriteTextPayload(const std::string& text, CByteBuffer& payload) {
    CWriter writer(new CMemoryFile(&payload, true, CFile::MODE_BINARY, false), true);
    writer.WriteQuotedString(text);
    writer.Flush();
}

// Takes the first token only and ignores what follows it. `text` is assigned only when that token
// is a string.
bool ReadTextPayload(const uint8_t* data, size_t size, std::string& text) {
    if (!data || size == 0) return false;
    try {
        CByteBuffer bytes(std::vector<uint8_t>(data, data + size));
        CBinaryLexer lexer(new CMemoryFile(&bytes, false, CFile::MODE_BINARY, false), true);
        if (!lexer.NextToken() || !lexer.GetToken().Is(TOKEN_STRING)) return false;
        text = lexer.GetToken().GetText();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string FormatPeer(uint32_t host, uint16_t port) {
    return platform::FormatIPv4(host) + ":" + std::to_string(port);
}
