// The lobby server's handling of outside text in its log lines.
#pragma once

#include <string>

// The text as a log line may show it: printable bytes as they are, a backslash doubled, every other
// byte (line breaks, control characters) as \xHH, so a name cannot forge or break a line.
std::string EscapeForLog(const std::string& text);
