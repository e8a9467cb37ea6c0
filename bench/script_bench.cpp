// Throughput of the script readers over a generated save-like text of about 50 MB: a plain byte scan
// (the machine's ceiling), the text lexer over memory and over a buffered disc file, the binary
// lexer over the same content in binary form, and the parser reading either form into a tree of
// serialisable objects; and the keyed reading of that text through a key table against a plain
// statement loop that switches on the key.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/buffereddiscfile.h"
#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"

namespace {

const size_t TARGET_SIZE = 50u * 1024u * 1024u;

// A small deterministic generator, so that every run lexes the same text.
class CRandom {
public:
    uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<uint32_t>(m_state >> 16);
    }
    uint32_t Below(uint32_t n) { return Next() % n; }

private:
    uint64_t m_state = 0x9E3779B97F4A7C15ull;
};

const char* const KEYS[] = {"name",  "owner", "controller", "culture", "religion", "base_tax", "manpower",
                            "value", "level", "strength",   "type",    "location", "tag",      "size"};
const char* const NAMES[] = {"Aldmere", "Brennagard", "Corvel", "Dunmoor",  "Eastwatch",
                             "Farholt", "Greystone",  "Harrow", "Ironvale", "Jarlsby"};

void Indent(std::string& out, int depth) { out.append(static_cast<size_t>(depth), '\t'); }

// Appends one statement; nested blocks down to `depth` 3.
void AppendStatement(std::string& out, CRandom& random, int depth, const std::vector<std::string>& words) {
    Indent(out, depth);
    const uint32_t kind = random.Below(depth < 3 ? 10 : 8);
    if (kind >= 8) {
        // A block: a dated history entry or a keyword block.
        if (kind == 8) {
            out += std::to_string(1444 + random.Below(300)) + "." + std::to_string(1 + random.Below(12)) +
                   "." + std::to_string(1 + random.Below(28));
        } else {
            out += KEYS[random.Below(14)];
        }
        out += "=\n";
        Indent(out, depth);
        out += "{\n";
        const uint32_t count = 2 + random.Below(6);
        for (uint32_t i = 0; i < count; ++i) AppendStatement(out, random, depth + 1, words);
        Indent(out, depth);
        out += "}\n";
        return;
    }
    out += KEYS[random.Below(14)];
    out += '=';
    switch (kind) {
        case 0:
        case 1:
            out += std::to_string(static_cast<int>(random.Below(200000)) - 1000);
            break;
        case 2:
            out += std::to_string(random.Below(1000)) + "." + std::to_string(100 + random.Below(900));
            break;
        case 3:
            out += random.Below(2) ? "yes" : "no";
            break;
        case 4:
            out += '"';
            out += NAMES[random.Below(10)];
            out += ' ';
            out += NAMES[random.Below(10)];
            out += '"';
            break;
        case 5:
            out += words[random.Below(static_cast<uint32_t>(words.size()))];
            break;
        case 6:
            out += std::to_string(1444 + random.Below(300)) + ".11.11";
            break;
        default:
            out += "{ ";
            for (uint32_t i = 0, n = 1 + random.Below(8); i < n; ++i)
                out += std::to_string(random.Below(5000)) + " ";
            out += "}";
            break;
    }
    out += '\n';
}

// The save-like text, built once.
const std::string& GetText() {
    static const std::string text = [] {
        CTokenRegistry::EnsureBuilt();
        // Dynamic words, as game objects register their names.
        std::vector<std::string> words;
        for (int i = 0; i < 300; ++i) {
            words.push_back("culture_" + std::to_string(i));
            CTokenRegistry::GetTokenId(words.back());
        }
        CRandom random;
        std::string out;
        out.reserve(TARGET_SIZE + 4096);
        out += "date=1444.11.11\nplayer=\"BRG\"\n";
        int province = 1;
        while (out.size() < TARGET_SIZE) {
            out += "province_" + std::to_string(province++) + "=\n{\n";
            for (int i = 0; i < 12; ++i) AppendStatement(out, random, 1, words);
            out += "}\n";
        }
        return out;
    }();
    return text;
}

CByteBuffer& GetTextBuffer() {
    static CByteBuffer buffer = [] {
        CByteBuffer bytes;
        bytes.Append(GetText().data(), GetText().size());
        return bytes;
    }();
    return buffer;
}

// The same token stream in binary form: every token of the text, written by the binary writer.
CByteBuffer& GetBinaryBuffer() {
    static CByteBuffer buffer = [] {
        CByteBuffer bytes;
        CMemoryFile input(&GetTextBuffer(), false, CFile::MODE_TEXT, false);
        CTextLexer lexer(&input, false);
        CMemoryFile output(&bytes, true, CFile::MODE_BINARY, false);
        CWriter writer(&output, false);
        while (lexer.NextToken()) writer.WriteToken(lexer.GetToken());
        writer.Flush();
        return bytes;
    }();
    return buffer;
}

// The temporary copy of the text on disc, once written (removed at exit).
std::string g_textPath;

const std::string& GetTextPath() {
    static const std::string path = [] {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() /
            ("brennagard_script_bench_" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".txt");
        std::ofstream out(file, std::ios::binary);
        out << GetText();
        g_textPath = file.string();
        return g_textPath;
    }();
    return path;
}

int64_t LexAll(CLexer& lexer) {
    int64_t tokens = 0;
    while (lexer.NextToken()) {
        benchmark::DoNotOptimize(lexer.GetToken().GetType());
        ++tokens;
    }
    return tokens;
}

// (a) The ceiling: one memchr over the whole text for a byte that is not in it.
void BM_MemchrCeiling(benchmark::State& state) {
    const std::string& text = GetText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::memchr(text.data(), 0x01, text.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MemchrCeiling)->Unit(benchmark::kMillisecond);

// (b) The text lexer over a memory file.
void BM_TextLexerMemory(benchmark::State& state) {
    CByteBuffer& buffer = GetTextBuffer();
    int64_t tokens = 0;
    for (auto _ : state) {
        CTextLexer lexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT, false), true);
        tokens = LexAll(lexer);
    }
    state.counters["tokens"] = static_cast<double>(tokens);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(buffer.GetSize()));
}
BENCHMARK(BM_TextLexerMemory)->Unit(benchmark::kMillisecond);

// (b) The text lexer over a buffered disc file (a file in the page cache).
void BM_TextLexerBufferedDisc(benchmark::State& state) {
    const std::string& path = GetTextPath();
    int64_t tokens = 0;
    for (auto _ : state) {
        CTextLexer lexer(path);
        tokens = LexAll(lexer);
    }
    state.counters["tokens"] = static_cast<double>(tokens);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(GetText().size()));
}
BENCHMARK(BM_TextLexerBufferedDisc)->Unit(benchmark::kMillisecond);

// (b) The text lexer over a plain disc file (as save games are loaded), read a block at a time.
void BM_TextLexerDiscFile(benchmark::State& state) {
    const std::string& path = GetTextPath();
    int64_t tokens = 0;
    for (auto _ : state) {
        CTextLexer lexer(new CDiscFile(path, CFile::MODE_TEXT, false, ""), true);
        tokens = LexAll(lexer);
    }
    state.counters["tokens"] = static_cast<double>(tokens);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(GetText().size()));
}
BENCHMARK(BM_TextLexerDiscFile)->Unit(benchmark::kMillisecond);

// (c) The binary lexer over the same token stream in binary form.
void BM_BinaryLexerMemory(benchmark::State& state) {
    CByteBuffer& buffer = GetBinaryBuffer();
    int64_t tokens = 0;
    for (auto _ : state) {
        CBinaryLexer lexer(new CMemoryFile(&buffer, false, CFile::MODE_BINARY, false), true);
        tokens = LexAll(lexer);
    }
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["text_bytes_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(GetText().size()),
                           benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(buffer.GetSize()));
}
BENCHMARK(BM_BinaryLexerMemory)->Unit(benchmark::kMillisecond);

// A small serialisable object of the parse benchmark: one per block of the text. Bare values of a list
// block arrive as keys without "=" and are collected as integers; every other value is read by its
// kind into a field (dates stay words).
class CBenchNode : public CPersistent {
public:
    // With keepTree false every nested block is read into this same object, so that no node is
    // allocated: what remains is the parser's own cost.
    explicit CBenchNode(bool keepTree = true) : m_keepTree(keepTree) {}

    void ReadField(CParser& parser, int keyId) override {
        const CToken& value = parser.GetValueToken();
        if (!parser.GetOperatorToken().Is(TOKEN_EQUALS)) {
            if (keyId == TOKEN_INT) {
                if (!m_keepTree && m_list.size() == 64) m_list.clear();
                m_list.push_back(parser.GetKeyToken().GetInt());
                return;
            }
            CPersistent::ReadField(parser, keyId);
            return;
        }
        if (value.Is(TOKEN_OPEN_BRACE)) {
            if (!m_keepTree) {
                parser.ReadObject(*this);
                return;
            }
            m_children.emplace_back(new CBenchNode);
            parser.ReadObject(*m_children.back());
            return;
        }
        switch (value.GetType()) {
            case TOKEN_INT: {
                const char* dot = std::strchr(value.GetText(), '.');
                if (!dot) {
                    int number = 0;
                    parser.ReadInt(number);
                    m_intSum += number;
                } else if (std::strchr(dot + 1, '.')) {
                    parser.ReadString(m_date);
                } else {
                    CFixedPoint number;
                    parser.ReadFixedPoint(number);
                    m_fixedSum += number.GetRaw();
                }
                break;
            }
            case TOKEN_YES:
            case TOKEN_NO:
                parser.ReadBool(m_flag);
                break;
            default:
                parser.ReadString(m_name);
                break;
        }
    }

    // Number of nodes of the tree below and including this one.
    int64_t CountNodes() const {
        int64_t count = 1;
        for (const std::unique_ptr<CBenchNode>& child : m_children) count += child->CountNodes();
        return count;
    }

private:
    std::vector<std::unique_ptr<CBenchNode>> m_children;
    std::vector<int> m_list;
    std::string m_name;
    std::string m_date;
    int64_t m_intSum = 0;
    int64_t m_fixedSum = 0;
    bool m_flag = false;
    bool m_keepTree;
};

// (d) The text parsed into a tree of serialisable objects, over a memory file.
void BM_ParseTextIntoObjects(benchmark::State& state) {
    CByteBuffer& buffer = GetTextBuffer();
    int64_t nodes = 0;
    int64_t errors = 0;
    for (auto _ : state) {
        CParser parser(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT, false), true),
                       "UNNAMED_SESSION", true);
        CBenchNode root;
        parser.ReadObject(root);
        errors = parser.GetErrorCount();
        nodes = root.CountNodes();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["errors"] = static_cast<double>(errors);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(buffer.GetSize()));
}
BENCHMARK(BM_ParseTextIntoObjects)->Unit(benchmark::kMillisecond);

// (d) The same reading without building a tree (every block read into one object): the parser's cost
// on top of the lexer's.
void BM_ParseTextStatementsOnly(benchmark::State& state) {
    CByteBuffer& buffer = GetTextBuffer();
    for (auto _ : state) {
        CParser parser(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT, false), true),
                       "UNNAMED_SESSION", true);
        CBenchNode root(false);
        parser.ReadObject(root);
        benchmark::DoNotOptimize(parser.GetErrorCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(buffer.GetSize()));
}
BENCHMARK(BM_ParseTextStatementsOnly)->Unit(benchmark::kMillisecond);

// (d) The same token stream in binary form parsed into the same tree.
void BM_ParseBinaryIntoObjects(benchmark::State& state) {
    CByteBuffer& buffer = GetBinaryBuffer();
    int64_t nodes = 0;
    for (auto _ : state) {
        CParser parser(new CBinaryLexer(new CMemoryFile(&buffer, false, CFile::MODE_BINARY, false), true),
                       "UNNAMED_SESSION", true);
        CBenchNode root;
        parser.ReadObject(root);
        nodes = root.CountNodes();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["text_bytes_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(GetText().size()),
                           benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(buffer.GetSize()));
}
BENCHMARK(BM_ParseBinaryIntoObjects)->Unit(benchmark::kMillisecond);

// What the keyed readers add up: every plain value by its kind, as the parse benchmark reads them.
struct SKeyedSums {
    int64_t m_ints = 0;
    int64_t m_fixed = 0;
    int64_t m_texts = 0;
    int64_t m_flags = 0;
    int64_t m_bare = 0;
};

// Reads the plain value of a known key by its kind.
void ReadKeyedValue(SKeyedSums& sums, CParser& parser) {
    const CToken& value = parser.GetValueToken();
    switch (value.GetType()) {
        case TOKEN_INT: {
            const char* dot = std::strchr(value.GetText(), '.');
            if (!dot) {
                int number = 0;
                parser.ReadInt(number);
                sums.m_ints += number;
            } else if (std::strchr(dot + 1, '.')) {
                ++sums.m_texts;
            } else {
                CFixedPoint number;
                parser.ReadFixedPoint(number);
                sums.m_fixed += number.GetRaw();
            }
            break;
        }
        case TOKEN_YES:
        case TOKEN_NO: {
            bool flag = false;
            parser.ReadBool(flag);
            sums.m_flags += flag ? 1 : 0;
            break;
        }
        default:
            ++sums.m_texts;
            break;
    }
}

// The plain statement loop: a switch on the key id, nested blocks read by recursion.
void ReadKeyedPlain(SKeyedSums& sums, CParser& parser, bool topLevel) {
    for (;;) {
        if (topLevel) {
            if (!parser.NextTopLevelStatement()) break;
        } else {
            if (parser.AtBlockEnd()) {
                parser.ConsumeBlockEnd();
                break;
            }
            parser.Next();
        }
        switch (parser.GetKeyId()) {
            case TOKEN_NAME:
            case TOKEN_OWNER:
            case TOKEN_CONTROLLER:
            case TOKEN_CULTURE:
            case TOKEN_RELIGION:
            case TOKEN_BASE_TAX:
            case TOKEN_MANPOWER:
            case TOKEN_VALUE:
            case TOKEN_LEVEL:
            case TOKEN_STRENGTH:
            case TOKEN_TYPE:
            case TOKEN_LOCATION:
            case TOKEN_TAG:
            case TOKEN_SIZE:
                if (parser.IsValueBlock()) {
                    ReadKeyedPlain(sums, parser, false);
                } else {
                    ReadKeyedValue(sums, parser);
                }
                break;
            default:
                // Open keys (provinces, dates) and the bare values of lists.
                if (parser.IsValueBlock()) {
                    ReadKeyedPlain(sums, parser, false);
                } else {
                    ++sums.m_bare;
                }
                break;
        }
    }
}

// The same reading declared as a key table.
const CKeyTable<SKeyedSums>& GetKeyedTable();

void ReadKnownKey(SKeyedSums& sums, CParser& parser) {
    if (parser.IsValueBlock()) {
        GetKeyedTable().ReadBlock(sums, parser);
    } else {
        ReadKeyedValue(sums, parser);
    }
}

void ReadOpenKey(SKeyedSums& sums, CParser& parser) {
    if (parser.IsValueBlock()) {
        GetKeyedTable().ReadBlock(sums, parser);
    } else {
        ++sums.m_bare;
    }
}

const CKeyTable<SKeyedSums>& GetKeyedTable() {
    static const CKeyTable<SKeyedSums> KEYS({{TOKEN_NAME, KEY_ANY, &ReadKnownKey},
                                             {TOKEN_OWNER, KEY_ANY, &ReadKnownKey},
                                             {TOKEN_CONTROLLER, KEY_ANY, &ReadKnownKey},
                                             {TOKEN_CULTURE, KEY_ANY, &ReadKnownKey},
                                             {TOKEN_RELIGION, KEY_ANY, &ReadKnownKey},
                                             {TOKEN_BASE_TAX, KEY_ANY, &ReadKnownKey},
                                             {TOKEN_MANPOWER, KEY_ANY, &ReadKnownKey},
                                             {TOKEN_VALUE, KEY_ANY, &ReadKnownKey},
                                             {TOKEN_LEVEL, KEY_ANY, &ReadKnownKey},
                                             {TOKEN_STRENGTH, KEY_ANY, &ReadKnownKey},
                                             {TOKEN_TYPE, KEY_ANY, &ReadKnownKey},
                                             {TOKEN_LOCATION, KEY_ANY, &ReadKnownKey},
                                             {TOKEN_TAG, KEY_ANY, &ReadKnownKey},
                                             {TOKEN_SIZE, KEY_ANY, &ReadKnownKey}},
                                            {KEY_ANY, &ReadOpenKey});
    return KEYS;
}

// Reads the keyed text with `read` on every iteration.
void RunKeyedRead(benchmark::State& state, void (*read)(SKeyedSums& sums, CParser& parser)) {
    CByteBuffer& buffer = GetTextBuffer();
    SKeyedSums sums;
    for (auto _ : state) {
        CParser parser(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT, false), true),
                       "UNNAMED_SESSION", true);
        sums = SKeyedSums();
        read(sums, parser);
        benchmark::DoNotOptimize(sums);
    }
    state.counters["values"] = static_cast<double>(sums.m_ints + sums.m_bare + sums.m_texts);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(buffer.GetSize()));
}

// (e) The keyed text read by the plain statement loop: the reference of the key table's overhead.
void BM_KeyedReadPlainLoop(benchmark::State& state) {
    RunKeyedRead(state, [](SKeyedSums& sums, CParser& parser) { ReadKeyedPlain(sums, parser, true); });
}
BENCHMARK(BM_KeyedReadPlainLoop)->Unit(benchmark::kMillisecond);

// (e) The same reading through the key table.
void BM_KeyedReadKeyTable(benchmark::State& state) {
    RunKeyedRead(state, [](SKeyedSums& sums, CParser& parser) {
        GetKeyedTable().ReadFile(sums, parser, "script_bench");
    });
}
BENCHMARK(BM_KeyedReadKeyTable)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_textPath.empty()) std::filesystem::remove(g_textPath);
    return 0;
}
