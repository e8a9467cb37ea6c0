// Condition and effect blocks: reading about 2 MB of generated blocks through the condition and effect
// readers against the plain parser over the same bytes, evaluating a tree of 20 blocks and scope keys
// on a character scope, and resolving and copying a scope.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchprovincetrigger.h"
#include "bench/benchtypicaltrigger.h"
#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"
#include "source/effects/scopekeyword.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

namespace {

const size_t TARGET_SIZE = 2u * 1024u * 1024u;

// A small deterministic generator, so that every run reads the same text.
class CBenchRandom {
public:
    uint32_t Below(uint32_t n) {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<uint32_t>(m_state >> 16) % n;
    }

private:
    uint64_t m_state = 0x9E3779B97F4A7C15ull;
};

const char* const SCOPE_KEYS[] = {"liege",    "father",        "mother", "spouse",
                                  "employer", "capital_scope", "from",   "root"};
const char* const CONDITION_BLOCKS[] = {"and", "or", "not", "hidden_tooltip"};

void Indent(std::string& out, int depth) { out.append(static_cast<size_t>(depth), '\t'); }

void AppendCondition(std::string& out, CBenchRandom& random, int depth) {
    Indent(out, depth);
    out += random.Below(3) == 0 ? SCOPE_KEYS[random.Below(8)] : CONDITION_BLOCKS[random.Below(4)];
    out += " = {\n";
    if (depth < 4) {
        const uint32_t count = random.Below(4);
        for (uint32_t i = 0; i < count; ++i) AppendCondition(out, random, depth + 1);
    }
    Indent(out, depth);
    out += "}\n";
}

void AppendEffect(std::string& out, CBenchRandom& random, int depth) {
    Indent(out, depth);
    const uint32_t kind = random.Below(depth < 4 ? 5 : 1);
    switch (kind) {
        case 0:
            out += std::string(SCOPE_KEYS[random.Below(6)]) + " = {\n";
            break;
        case 1:
            out += "if = {\n";
            Indent(out, depth + 1);
            out += "limit = {\n";
            AppendCondition(out, random, depth + 2);
            Indent(out, depth + 1);
            out += "}\n";
            break;
        case 2:
            out += "random = {\n" + std::string(static_cast<size_t>(depth + 1), '\t') + "chance = 25\n";
            break;
        case 3:
            out += "hidden_tooltip = {\n";
            break;
        default:
            out += "random_list = {\n";
            for (int entry = 0; entry < 3; ++entry) {
                Indent(out, depth + 1);
                out += std::to_string(10 + random.Below(50)) + " = {\n";
                if (random.Below(2) == 0) AppendEffect(out, random, depth + 2);
                Indent(out, depth + 1);
                out += "}\n";
            }
            Indent(out, depth);
            out += "}\n";
            return;
    }
    if (depth < 4) {
        const uint32_t count = random.Below(3);
        for (uint32_t i = 0; i < count; ++i) AppendEffect(out, random, depth + 1);
    }
    Indent(out, depth);
    out += "}\n";
}

// Top-level `trigger` and `effect` blocks, alternating, until the text has the target size.
const CByteBuffer& GetBlockText() {
    static const CByteBuffer buffer = [] {
        CBenchRandom random;
        std::string text;
        while (text.size() < TARGET_SIZE) {
            text += "trigger = {\n";
            for (int i = 0; i < 3; ++i) AppendCondition(text, random, 1);
            text += "}\neffect = {\n";
            for (int i = 0; i < 3; ++i) AppendEffect(text, random, 1);
            text += "}\n";
        }
        return CByteBuffer(std::vector<uint8_t>(text.begin(), text.end()));
    }();
    return buffer;
}

// The tables the readers need: the token registry, and a log that keeps nothing.
class CDiscardSink : public CLogSink {
public:
    void Write(uint32_t /*category*/, const std::string& /*file*/, int32_t /*line*/,
               const std::string& /*text*/) override {}
};

void Prepare() {
    CTokenRegistry::EnsureBuilt();
    static bool logged = (SetLogSink(new CDiscardSink()), true);
    (void)logged;
}

// The plain parser: every statement read, every block entered, nothing built.
class CPlainNode : public CPersistent {
public:
    void ReadField(CParser& parser, int /*keyId*/) override {
        if (parser.IsValueBlock()) {
            CPlainNode child;
            child.Read(parser);
            ++m_blocks;
        }
    }
    int64_t m_blocks = 0;
};

void BM_PlainParserOverBlocks(benchmark::State& state) {
    Prepare();
    CByteBuffer& buffer = const_cast<CByteBuffer&>(GetBlockText());
    for (auto _ : state) {
        CParser parser(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT, false), true),
                       "UNNAMED_SESSION", true);
        CPlainNode root;
        root.Read(parser);
        benchmark::DoNotOptimize(root.m_blocks);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(buffer.GetSize()));
}
BENCHMARK(BM_PlainParserOverBlocks)->Unit(benchmark::kMillisecond);

// The condition and effect readers: each top-level block built into its tree and deleted.
void BM_ReadConditionAndEffectBlocks(benchmark::State& state) {
    Prepare();
    CByteBuffer& buffer = const_cast<CByteBuffer&>(GetBlockText());
    int64_t blocks = 0;
    for (auto _ : state) {
        CParser parser(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT, false), true),
                       "UNNAMED_SESSION", true);
        while (parser.NextTopLevelStatement()) {
            if (!parser.IsBlockStatement()) continue;
            if (parser.GetKeyId() == TOKEN_TRIGGER) {
                CAndTrigger trigger;
                trigger.Read(parser);
            } else {
                CEffect effect;
                effect.Read(parser);
            }
            ++blocks;
        }
    }
    benchmark::DoNotOptimize(blocks);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(buffer.GetSize()));
}
BENCHMARK(BM_ReadConditionAndEffectBlocks)->Unit(benchmark::kMillisecond);

// A small world: a lord with a clan, his vassal and the vassal's father; the scope is the vassal's.
class CBenchWorld {
public:
    CBenchWorld() {
        Prepare();
        InitIdRegistry(0, 0);
        CreateGameState();
        m_lord = Add(1);
        m_vassal = Add(2);
        m_father = Add(3);
        CLandedTitle* clan = GetTitleDatabase()->CreateLandedTitle("k_bench", 4);
        clan->AssignHolder(m_lord);
        m_lord->GetDemesne().AddTitle(clan);
        m_lord->SetClan(clan);
        m_vassal->SetClan(clan);
        m_vassal->SetFather(m_father);
        m_lord->GetDemesne().AddVassal(m_vassal);
        m_vassal->SetLiege(m_lord);
    }
    ~CBenchWorld() {
        DestroyGameState();
        DestroyTitleDatabase();
    }
    CCharacter* GetVassal() const { return m_vassal; }

    static CCharacter* Add(uint32_t id) {
        CCharacter* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, id));
        character->SetBirthDate(CDate("1560.1.1"));
        GetGameState()->GetCharacterManager().AddLiving(character);
        return character;
    }

private:
    CCharacter* m_lord;
    CCharacter* m_vassal;
    CCharacter* m_father;
};

CCharacter* CBenchWorldAdd(uint32_t id) { return CBenchWorld::Add(id); }

// 20 nodes: the root and block, or, not and hidden_tooltip blocks nested with liege, father and root
// scope keys; it holds, so every node is visited but those after an or's first true child.
const char* const TREE =
    "and = {\n"
    "  not = { or = { } }\n"
    "  liege = { and = { not = { } hidden_tooltip = { } } }\n"
    "  father = { not = { or = { } } and = { } }\n"
    "  or = { and = { } liege = { } }\n"
    "  root = { hidden_tooltip = { and = { } } }\n"
    "}\n";

void BM_EvaluateTreeOnCharacterScope(benchmark::State& state) {
    CBenchWorld world;
    CByteBuffer bytes(std::vector<uint8_t>(TREE, TREE + std::char_traits<char>::length(TREE)));
    CParser parser(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT, false), true),
                   "UNNAMED_SESSION", true);
    CAndTrigger tree;
    tree.Read(parser);
    CEventScope scope(1);
    scope.SetCharacter(world.GetVassal());
    bool result = false;
    for (auto _ : state) {
        result = tree.Evaluate(scope);
        benchmark::DoNotOptimize(result);
    }
    state.counters["holds"] = result ? 1 : 0;
}
BENCHMARK(BM_EvaluateTreeOnCharacterScope);

void BM_ResolveAndCopyScope(benchmark::State& state) {
    CBenchWorld world;
    CEventScope scope(1);
    scope.SetCharacter(world.GetVassal());
    const CScopeKeyword liege(CToken(TOKEN_LIEGE, "liege"));
    for (auto _ : state) {
        CEventScope resolved = scope.ResolveScopeKeyword(liege);
        CEventScope copy(resolved);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ResolveAndCopyScope);

// 1,000 characters: 100 lords with 9 courtiers each. Per lord, the tooltip and then the execution of a
// block of character effects with an any_courtier whose limit holds for every courtier.
const char* const CHARACTER_EFFECTS =
    "change_martial = 1 wealth = -5 honor = 1 health = 0.1\n"
    "any_courtier = { limit = { NOT = { check_variable = { which = rebuked value = 5 } } }\n"
    "  honor = -1 change_diplomacy = 1 }\n";

void BM_CharacterEffectsWithACourtOf1000(benchmark::State& state) {
    Prepare();
    InitIdRegistry(0, 0);
    CreateGameState();
    std::vector<CCharacter*> lords;
    uint32_t id = 1;
    for (int lord = 0; lord < 100; ++lord) {
        CCharacter* master = CBenchWorldAdd(id++);
        for (int i = 0; i < 9; ++i) {
            CCharacter* courtier = CBenchWorldAdd(id++);
            courtier->SetEmployer(master);
            courtier->SetHost(master);
        }
        lords.push_back(master);
    }
    CByteBuffer bytes(std::vector<uint8_t>(
        CHARACTER_EFFECTS, CHARACTER_EFFECTS + std::char_traits<char>::length(CHARACTER_EFFECTS)));
    CParser parser(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT, false), true),
                   "UNNAMED_SESSION", true);
    CEffect block;
    block.Read(parser);
    size_t text = 0;
    for (auto _ : state) {
        for (CCharacter* lord : lords) {
            CEventScope scope(1);
            scope.SetCharacter(lord);
            text += block.GetTooltip(scope).size();
            scope.RestartRandom();
            block.Execute(scope);
        }
    }
    benchmark::DoNotOptimize(text);
    state.counters["characters"] = static_cast<double>(id - 1);
    DestroyGameState();
    DestroyTitleDatabase();
}
BENCHMARK(BM_CharacterEffectsWithACourtOf1000)->Unit(benchmark::kMillisecond);

// 10,000 characters: 1,000 lords, each of his own house, with a wife and 8 courtiers at his court, of
// whom 5 are his children by her (of his house) and 3 are strangers of no house. Every character asks
// his own and his liege's opinion (the liege of a courtier is his lord, a lord is his own) and whether
// he is of one house with and a sibling of ROOT (himself); the thresholds hold, so every condition is
// asked of every character, and the 5,000 children (siblings of themselves) pass.
const char* const RELATION_TRIGGER =
    "opinion = { who = liege value = -100 }\n"
    "their_opinion = { who = liege value = -100 }\n"
    "dynasty = root\n"
    "sibling = root\n";

void BM_OpinionsTowardsTheLiegeWithHouseAndSiblingsOf10000(benchmark::State& state) {
    Prepare();
    InitIdRegistry(0, 0);
    CreateGameState();
    std::vector<std::unique_ptr<CDynasty>> houses;
    std::vector<CCharacter*> characters;
    uint32_t id = 1;
    for (int lord = 0; lord < 1000; ++lord) {
        houses.push_back(std::make_unique<CDynasty>("House" + std::to_string(lord), nullptr, false));
        CCharacter* master = CBenchWorldAdd(id++);
        master->SetDynasty(houses.back().get(), CId());
        CCharacter* wife = CBenchWorldAdd(id++);
        wife->SetFemale(true);
        characters.push_back(master);
        characters.push_back(wife);
        for (int i = 0; i < 8; ++i) {
            CCharacter* courtier = CBenchWorldAdd(id++);
            if (i < 5) {
                courtier->SetBirthDate(CDate((std::to_string(1580 + i) + ".1.1").c_str()));
                courtier->SetFather(master);
                courtier->SetMother(wife);
                courtier->SetDynasty(houses.back().get(), CId());
                master->InsertChildByBirthDate(courtier);
                wife->InsertChildByBirthDate(courtier);
            }
            courtier->SetEmployer(master);
            courtier->SetHost(master);
            characters.push_back(courtier);
        }
        wife->SetEmployer(master);
        wife->SetHost(master);
    }
    CAndTrigger trigger;
    provincetrigger::ReadTrigger(RELATION_TRIGGER, trigger);
    int64_t held = 0;
    for (auto _ : state) {
        held = 0;
        for (CCharacter* character : characters) {
            CEventScope scope(1);
            scope.SetCharacter(character);
            scope.SetRoot(scope);
            held += trigger.Evaluate(scope) ? 1 : 0;
        }
        benchmark::DoNotOptimize(held);
    }
    state.counters["characters"] = static_cast<double>(characters.size());
    state.counters["held"] = static_cast<double>(held);
    DestroyGameState();
    DestroyTitleDatabase();
}
BENCHMARK(BM_OpinionsTowardsTheLiegeWithHouseAndSiblingsOf10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
