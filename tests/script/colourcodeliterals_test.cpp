// Game texts are single-byte: a colour code is the byte 0xA7 followed by its letter. A string literal that
// holds the character written in UTF-8 (the two bytes C2 A7) puts a stray byte before the code, which the
// text renderer shows as a glyph. This test walks the C++ sources of the tree and refuses the two-byte form
// inside string and character literals (comments may write the character as it reads).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string kTwoByteSection = "\xC2\xA7";

// The 1-based lines of the text whose string or character literals (raw strings included) hold the
// two-byte form; comments are passed over.
std::vector<int> LinesWithTwoByteCodes(const std::string& text) {
    std::vector<int> lines;
    int line = 1;
    auto flag = [&lines, &line]() {
        if (lines.empty() || lines.back() != line) lines.push_back(line);
    };
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (text.compare(i, 2, "//") == 0) {
            while (i < n && text[i] != '\n') ++i;
        } else if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? n : end + 2;
            for (; i < stop; ++i) line += text[i] == '\n';
        } else if (c == 'R' && i + 1 < n && text[i + 1] == '"' &&
                   (i == 0 ||
                    !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))) {
            const size_t open = text.find('(', i + 2);
            if (open == std::string::npos) return lines;
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t end = text.find(close, open);
            const size_t stop = end == std::string::npos ? n : end + close.size();
            for (; i < stop; ++i) {
                if (text.compare(i, 2, kTwoByteSection) == 0) flag();
                line += text[i] == '\n';
            }
        } else if (c == '"' ||
                   (c == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1]))))) {
            // A digit separator (1'000) is no character literal: it follows a digit.
            ++i;
            while (i < n && text[i] != c && text[i] != '\n') {
                if (text[i] == '\\') {
                    i += 2;
                    continue;
                }
                if (text.compare(i, 2, kTwoByteSection) == 0) flag();
                ++i;
            }
            ++i;
        } else {
            ++i;
        }
    }
    return lines;
}

TEST(ColourCodeLiteralsTest, TheScannerFindsTheTwoByteFormInLiteralsOnly) {
    struct SCase {
        const char* name;
        std::string text;
        std::vector<int> lines;
    };
    const std::vector<SCase> cases = {
        {"plain literal", "auto a = \"\xC2\xA7Y\";\n", {1}},
        {"second line", "int x = 1;\nauto a = \"x\" + std::string(\"\xC2\xA7W\");\n", {2}},
        {"character literal", "char c = '\xC2\xA7';\n", {1}},
        {"raw string", "auto a = R\"(\n\xC2\xA7G)\";\n", {2}},
        {"line comment", "// \"\xC2\xA7Y\" is yellow\nint x;\n", {}},
        {"block comment", "/* \"\xC2\xA7Y\"\n \xC2\xA7W */ auto a = \"\\xA7Y\";\n", {}},
        {"the single byte", "auto a = \"\\xA7Y\" \"\xA7W\";\n", {}},
        {"escaped quote before it", "auto a = \"\\\"\xC2\xA7R\";\n", {1}},
        {"digit separator", "int n = 1'000; auto a = \"\xC2\xA7R\";\n", {1}},
    };
    for (const SCase& c : cases) EXPECT_EQ(LinesWithTwoByteCodes(c.text), c.lines) << c.name;
}

TEST(ColourCodeLiteralsTest, NoSourceOfTheTreeWritesTheTwoByteFormInALiteral) {
    const std::filesystem::path root(BRENNAGARD_SOURCE_DIR);
    std::vector<std::string> offenders;
    int scanned = 0;
    for (const char* directory : {"brennagardlib", "source", "tests", "bench", "fuzz"}) {
        if (!std::filesystem::is_directory(root / directory)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / directory)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            ++scanned;
            for (int line : LinesWithTwoByteCodes(text))
                offenders.push_back(std::filesystem::relative(entry.path(), root).string() + ":" +
                                    std::to_string(line));
        }
    }
    EXPECT_GT(scanned, 100);
    std::string list;
    for (const std::string& offender : offenders) list += "\n  " + offender;
    EXPECT_TRUE(offenders.empty()) << "write the colour code as \"\\xA7\" in these literals:" << list;
}

}  // namespace
