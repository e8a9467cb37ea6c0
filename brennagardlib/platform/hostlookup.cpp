// Host-name lookups through getaddrinfo and the loopback settings read from the environment.
#include "brennagardlib/platform/hostlookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001u;
constexpr long PORT_OFFSET_LIMIT = 30000;

// Leaves the address untouched when the text is not a full dotted address.
bool ParseDotted(const std::string& text, uint32_t& address) {
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
    address = ntohl(parsed.s_addr);
    return true;
}

}  // namespace

bool ResolveIPv4(const std::string& text, uint32_t& address) {
    if (text.empty()) return false;
    // A dotted text is answered here without asking the resolver.
    if (ParseDotted(text, address)) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // The result list is freed below, after the address was copied out of it.
    if (getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    bool resolved = false;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
        address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
        resolved = true;
        break;
    }
    freeaddrinfo(found);
    return resolved;
}

std::string FormatIPv4(uint32_t address) {
    return std::to_string((address >> 24) & 0xFF) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool GetBindOverride(uint32_t& address) {
    const char* value = std::getenv("BRENNAGARD_NET_BIND");
    return value && *value && ParseDotted(value, address);
}

uint32_t GetOwnIPv4() {
    uint32_t address = 0;
    // The override is read at each call, before the cached value, so it takes effect even after a
    // lookup.
    if (GetBindOverride(address)) return address;
    // The host name's address does not change while the program runs: looked up once.
    static std::once_flag once;
    static uint32_t own = LOOPBACK;
    // Threads arriving during the lookup wait for it. If it fails, own stays at the loopback
    // address, and the lookup is not tried again.
    std::call_once(once, [] {
        char name[256] = {};
        uint32_t found = 0;
        if (gethostname(name, sizeof(name) - 1) == 0 && ResolveIPv4(name, found)) own = found;
    });
    return own;
}

int32_t GetPortOffset() {
    const char* value = std::getenv("BRENNAGARD_NET_PORT_OFFSET");
    if (!value || !*value) return 0;
    char* end = nullptr;
    const long offset = std::strtol(value, &end, 10);
    // The whole text must be a number, so "12x" gives 0. An overflowing one comes back from strtol
    // as the largest or smallest long, which the range check turns into 0.
    if (*end != '\0' || offset < -PORT_OFFSET_LIMIT || offset > PORT_OFFSET_LIMIT) return 0;
    return static_cast<int32_t>(offset);
}

}  // namespace platform
