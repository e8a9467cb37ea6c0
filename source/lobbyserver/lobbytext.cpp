// EscapeForLog: outside text made safe for a log line.
#include "source/lobbyserver/lobbytext.h"

#include <cstdio>

// Copies the text byte by byte; doubling backslashes keeps a typed \x0A, shown as \\x0A, distinct
// from a real line break, shown as \x0A.
std::string EscapeForLog(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Four characters and the terminating null.
            char hex[5];
            std::snprintf(hex, sizeof(hex), "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}
