// A log sink for tests: records every line as "<category> <file>: <text>".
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
