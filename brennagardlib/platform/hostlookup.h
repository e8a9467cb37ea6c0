// Host-name lookups for the network endpoints: names and dotted texts to IPv4 addresses, the machine's
// own address, and the loopback settings the tests run under.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Resolves a dotted IPv4 text or a host name to its first IPv4 address (a.b.c.d as a << 24 | ... | d);
// false when it names none. An empty text names none.
bool ResolveIPv4(const std::string& text, uint32_t& address);

// The address as dotted text ("a.b.c.d").
std::string FormatIPv4(uint32_t address);

// The address the environment's BRENNAGARD_NET_BIND names (a dotted IPv4 address), which then stands
// for the machine's own address: what "localhost" binds, what a client host binds and where the local
// network search starts. False when it is not set or names no address.
bool GetBindOverride(uint32_t& address);

// The machine's own IPv4 address: BRENNAGARD_NET_BIND when set, else the first IPv4 address of the
// machine's host name (looked up once per process); 127.0.0.1 when neither yields one.
uint32_t GetOwnIPv4();

// BRENNAGARD_NET_PORT_OFFSET (0 when unset or not a number between -30000 and 30000): added to every
// port an endpoint binds or reaches, so that tests running side by side keep apart.
int32_t GetPortOffset();

}  // namespace platform
