// Log sinks for tests: one records every line as "<category> <file>: <text>", one keeps its parts.
#pragma once

#include <string>
#include <vector>

#include "brennagardlib/core/log.h"

class CRecordingLogSink : public CLogSink {
public:
    explicit CRecordingLogSink(std::vector<std::string>* lines) : m_lines(lines) {}
    void Write(uint32_t category, const std::string& file, int32_t, const std::string& text) override {
        m_lines->push_back(std::to_string(category) + " " + file + ": " + text);
    }

private:
    std::vector<std::string>* m_lines;
};

// One recorded log line with its parts.
struct SLogLine {
    uint32_t m_category;
    std::string m_file;
    int32_t m_line;
    std::string m_text;
};

// The texts of the recorded lines of one category, in order.
inline std::vector<std::string> TextsOfCategory(const std::vector<SLogLine>& lines, uint32_t category) {
    std::vector<std::string> texts;
    for (const SLogLine& line : lines) {
        if (line.m_category == category) texts.push_back(line.m_text);
    }
    return texts;
}

// The number of recorded lines whose text contains the text.
inline int CountLinesContaining(const std::vector<SLogLine>& lines, const std::string& text) {
    int count = 0;
    for (const SLogLine& line : lines) {
        if (line.m_text.find(text) != std::string::npos) ++count;
    }
    return count;
}

// Records every line with its category, file, line and text.
class CLineSink : public CLogSink {
public:
    explicit CLineSink(std::vector<SLogLine>* lines) : m_lines(lines) {}
    void Write(uint32_t category, const std::string& file, int32_t line, const std::string& text) override {
        m_lines->push_back({category, file, line, text});
    }

private:
    std::vector<SLogLine>* m_lines;
};
