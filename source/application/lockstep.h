// What kalrun needs to play one game on several machines: the address options, the command log the
// host writes and a lone machine plays again, and the orders files that post commands on given days.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/session/nethost.h"

class CCommand;

// "ADDR:PORT" with a dotted IPv4 address (or a host name) and a port from 1 to 65535.
bool ParseHostAndPort(const std::string& text, std::string& address, int32_t& port);

// Writes the commands the host executes, in order: each as a 4-byte little-endian length and the
// command's packet in the binary token form, as it travels to the clients.
class CCommandLogWriter {
public:
    // False when the file cannot be written.
    bool Open(const std::string& path);
    // One command's packet as it went to the other machines.
    void Write(const uint8_t* data, size_t size);

private:
    std::ofstream m_file;
};

// Reads the entries of a command log (each a command's packet); false with the reason when an entry is
// cut short or too large. The entries read before a bad one are kept.
bool ReadCommandLog(const std::string& path, std::vector<std::vector<uint8_t>>& entries, std::string& error);

// The orders of one machine: lines "<day> <command in script text>", e.g. "3 startgame = { }"; blank
// lines and lines starting with "#" are skipped. A line that does not read is logged with file and
// line and skipped.
bool ReadOrdersFile(const std::string& path, std::multimap<int32_t, std::string>& orders, std::string& error);
// The command of one order's text, or null (logged) when it reads as none.
std::unique_ptr<CCommand> MakeOrder(const std::string& text, const std::string& sessionName);

// The endpoint of a machine that plays a command log alone: it releases the logged commands in their
// order, as a client receives them from its host, and drops what this machine posts (its host would
// have ordered it, and the log holds what the host made of it). Each command is read when its turn
// comes, as a client reads it on arrival: what it refers to is found in the world of that moment.
class CCommandLogPlayer : public CNetHost {
public:
    explicit CCommandLogPlayer(std::vector<std::vector<uint8_t>> entries);
    void PostCommand(std::unique_ptr<CCommand> command) override;
    // Releases the next logged commands: up to the next daily tick and that tick, so that the run's
    // frames see the days come one by one.
    void Update(bool hold) override;
    int32_t FindHost(double seconds) override;
    void FlushCommands() override {}
    bool Connect(bool rejoin, int32_t value) override;
    // True once every logged command was released.
    bool IsDone() const { return m_next >= m_entries.size(); }
    // Entries that did not read as a command (logged).
    int32_t GetBadEntries() const { return m_bad; }

private:
    std::vector<std::vector<uint8_t>> m_entries;
    int32_t m_bad = 0;
    size_t m_next = 0;
};
