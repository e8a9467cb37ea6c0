// A generated world for the benchmarks that start the real application: the sample world's data with the
// generated 3,000-province map, a landed title for every land province under one realm and history files
// for a given number of characters, their provinces and titles; and the application started in a copy of
// it, its history run to the start date by the start itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "bench/benchhash.h"
#include "bench/benchlargemap.h"
#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/window.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/programstartup.h"
#include "source/application/qz_application.h"
#include "tests/support/sampleworld.h"

namespace benchworld {

namespace fs = std::filesystem;

constexpr int32_t kFirstYear = 1450;
constexpr int32_t kCountiesPerDuchy = 4;
constexpr int32_t kDuchiesPerKingdom = 10;
constexpr int32_t kDynasties = 10;

inline const char* const kTraits[] = {"brave", "craven", "patient", "wrathful",
                                      "poet",  "hunter", "strong",  "ill"};
inline const char* const kCastle[] = {"palisade", "stone_walls", "great_keep", "horse_ranch", "drill_yard"};
inline const char* const kTemples[] = {"shinto_shrine", "buddhist_temple", "christian_church"};
inline const char* const kCultures[] = {"Japanese", "Japanese", "Japanese", "minase_folk", "emishi"};

inline std::string Date(int32_t year, uint32_t hash) {
    return std::to_string(year) + "." + std::to_string(1 + hash % 12) + "." +
           std::to_string(1 + hash / 12 % 28);
}

inline void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The history of the generated world: characters 1 .. count, born from 1450 on at count / 100 a year over
// a century (odd ids men, even ids women), so that the man i - 20 years' births is twenty years older
// than the man i and his father.
class CGeneratedHistory {
public:
    explicit CGeneratedHistory(int32_t characters)
        : m_characters(characters), m_perYear(std::max(1, characters / 100)) {}

    int32_t BirthYear(int32_t id) const { return kFirstYear + (id - 1) / m_perYear; }

    // A man (odd id) born 20 to 40 years before the year, chosen by the hash; 0 when none is.
    int32_t ManBornBefore(int32_t year, uint32_t hash) const {
        const int32_t first = std::max(1, (year - 40 - kFirstYear) * m_perYear + 1);
        const int32_t last = std::min(m_characters, (year - 20 - kFirstYear) * m_perYear);
        if (last <= first) return 0;
        return (first + static_cast<int32_t>(hash % static_cast<uint32_t>(last - first))) | 1;
    }

    std::string CharacterFile(int32_t id) const {
        const uint32_t hash = BenchHash(static_cast<uint32_t>(id) * 7 + 1);
        const bool female = id % 2 == 0;
        const int32_t year = BirthYear(id);
        const std::string birth = Date(year, hash);
        std::ostringstream out;
        out << "name = \"Gen" << id << "\"\n";
        if (female) out << "female = yes\n";
        out << "dynasty = " << 1 + (female ? (id / 2 + 3) : id / 2) % kDynasties << "\n";
        out << "culture = " << kCultures[hash % 5] << "\n";
        // The father is a man twenty years older: for a son the man of his line, for a daughter another,
        // so that the man born beside her whom she marries is not her brother.
        const int32_t generation = 20 * m_perYear;
        const int32_t father = female ? id - generation - 3 : id - generation;
        if (father > 0) out << "father = " << father << "\nmother = " << father + 1 << "\n";
        out << "diplomacy = " << hash % 10 << "\nmartial = " << hash / 10 % 10
            << "\nintrigue = " << hash / 100 % 10 << "\nwealth = " << hash % 300 << ".0\n";
        out << birth << " = {\n\tbirth = " << birth << "\n}\n";
        // Traits through life, one taken away again in one case of four.
        const char* trait = kTraits[hash / 1000 % 8];
        out << Date(year + 16, hash >> 3) << " = {\n\tadd_trait = " << trait << "\n}\n";
        if (hash % 4 == 0) out << Date(year + 30, hash >> 5) << " = {\n\tremove_trait = " << trait << "\n}\n";
        // A man marries the woman born beside him at 20; she joins his court.
        const std::string wedding = Date(year + 20, hash >> 7);
        if (!female) {
            if (id + 1 <= m_characters) out << wedding << " = {\n\tadd_spouse = " << id + 1 << "\n}\n";
        } else {
            out << wedding << " = {\n\temployer = " << id - 1 << "\n}\n";
        }
        // A landless son serves his father from 16.
        if (!female && father > 0)
            out << Date(year + 16, hash >> 9) << " = {\n\temployer = " << father << "\n}\n";
        // Most die between 50 and 80; those dying after 1600 never die in history.
        const int32_t death = year + 50 + static_cast<int32_t>(hash / 7 % 30);
        if (death < 1600) {
            const std::string dead = Date(death, hash >> 11);
            out << dead << " = {\n\tdeath = " << dead << "\n}\n";
        }
        return out.str();
    }

    // Holder changes of a title at four dates around the start date.
    std::string TitleFile(const std::string& liege, uint32_t seed) const {
        std::ostringstream out;
        out << "law = succ_primogeniture\n";
        if (!liege.empty()) out << "liege = " << liege << "\n";
        const int32_t years[] = {1500, 1530, 1555, 1563};
        for (int32_t k = 0; k < 4; ++k) {
            const uint32_t hash = BenchHash(seed * 4 + static_cast<uint32_t>(k));
            const int32_t holder = ManBornBefore(years[k], hash);
            if (holder > 0) out << Date(years[k], hash) << " = {\n\tholder = " << holder << "\n}\n";
        }
        return out.str();
    }

    // Turns the copy of the sample world in `root` into the generated world.
    void Generate(const fs::path& root) const {
        const fs::path large = benchmap::LargeMap().GetRoot() / "map";
        fs::remove_all(root / "map");
        fs::copy(large, root / "map", fs::copy_options::recursive);
        fs::copy(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "map" / "terrain", root / "map" / "terrain",
                 fs::copy_options::recursive);
        std::ifstream sampleTitles(root / "common" / "landed_titles.txt", std::ios::binary);
        const std::string sample((std::istreambuf_iterator<char>(sampleTitles)),
                                 std::istreambuf_iterator<char>());
        WriteText(root / "common" / "landed_titles.txt", LandedTitles(sample));
        const fs::path history = root / "history";
        fs::remove_all(history);
        for (int32_t id = 1; id <= m_characters; ++id)
            WriteText(history / "characters" / (std::to_string(id) + " - Gen" + std::to_string(id) + ".txt"),
                      CharacterFile(id));
        for (int32_t id = 1; id < benchmap::kSeaStart; ++id) {
            WriteText(
                history / "provinces" / (std::to_string(id) + " - Province " + std::to_string(id) + ".txt"),
                ProvinceFile(id));
            WriteText(history / "titles" / (County(id) + ".txt"),
                      TitleFile(Duchy(id), static_cast<uint32_t>(id)));
            if ((id - 1) % kCountiesPerDuchy == 0)
                WriteText(history / "titles" / (Duchy(id) + ".txt"),
                          TitleFile(Kingdom(id), 100000 + static_cast<uint32_t>(id)));
            if ((id - 1) % (kCountiesPerDuchy * kDuchiesPerKingdom) == 0)
                WriteText(history / "titles" / (Kingdom(id) + ".txt"),
                          TitleFile("e_gen", 200000 + static_cast<uint32_t>(id)));
        }
        WriteText(history / "titles" / "e_gen.txt", TitleFile("", 300000));
        WriteText(history / "global" / "gen.txt", "1540.1.1 = { }\n");
    }

    // The county of province `id`, its duchy and kingdom.
    static std::string County(int32_t id) { return "c_p" + std::to_string(id); }
    static std::string Duchy(int32_t id) { return "d_g" + std::to_string((id - 1) / kCountiesPerDuchy); }
    static std::string Kingdom(int32_t id) {
        return "k_g" + std::to_string((id - 1) / kCountiesPerDuchy / kDuchiesPerKingdom);
    }

    static std::string ProvinceFile(int32_t id) {
        const uint32_t hash = BenchHash(static_cast<uint32_t>(id) * 13 + 5);
        std::ostringstream out;
        out << "culture = " << kCultures[hash % 5] << "\ntitle = " << County(id)
            << "\nrevolt_risk = " << hash % 20
            << "\nbuilding = palisade\nbuilding = " << kTemples[hash / 5 % 3] << "\n";
        out << Date(1500 + static_cast<int32_t>(hash % 40), hash >> 4)
            << " = {\n\tbuilding = stone_walls\n}\n";
        out << Date(1545 + static_cast<int32_t>(hash % 14), hash >> 6)
            << " = {\n\tbuilding = " << kCastle[2 + hash / 3 % 3] << "\n\trevolt_risk = " << hash / 20 % 10
            << "\n}\n";
        if (hash % 3 == 0) out << Date(1550, hash >> 8) << " = {\n\tculture = Japanese\n}\n";
        return out.str();
    }

    // The sample world's landed titles with a county for every land province of the large map, four to a
    // duchy and ten duchies to a kingdom, under one realm; the clan templates of the sample world stay.
    static std::string LandedTitles(const std::string& sample) {
        std::ostringstream out;
        out << "e_gen = {\n\tcolor = { 180 40 40 }\n";
        for (int32_t id = 1; id < benchmap::kSeaStart; ++id) {
            const bool firstOfDuchy = (id - 1) % kCountiesPerDuchy == 0;
            const bool firstOfKingdom = (id - 1) % (kCountiesPerDuchy * kDuchiesPerKingdom) == 0;
            if (firstOfKingdom)
                out << "\t" << Kingdom(id) << " = {\n\t\tcolor = { 90 90 " << id % 200 << " }\n";
            if (firstOfDuchy) out << "\t\t" << Duchy(id) << " = {\n";
            out << "\t\t\t" << County(id) << " = { color = { " << id % 250 << " 100 100 } }\n";
            const bool lastOfDuchy = id % kCountiesPerDuchy == 0 || id == benchmap::kSeaStart - 1;
            const bool lastOfKingdom =
                id % (kCountiesPerDuchy * kDuchiesPerKingdom) == 0 || id == benchmap::kSeaStart - 1;
            if (lastOfDuchy) out << "\t\t}\n";
            if (lastOfKingdom) out << "\t}\n";
        }
        out << "}\n";
        // The templates of the clan titles begin at their comment in the sample file.
        const size_t templates = sample.find("e_clanleader = {");
        if (templates != std::string::npos) out << sample.substr(sample.rfind("\n#", templates));
        return out.str();
    }

private:
    int32_t m_characters;
    int32_t m_perYear;
};

// The application started in a copy of the sample world (made into the generated world of `characters`
// characters unless 0), its history run to the start date by the start itself. One world at a time: the
// game state is global.
class CStartedWorld {
public:
    CStartedWorld(const std::string& name, int32_t characters) {
        m_previous = fs::current_path();
        if (characters > 0) benchmap::LargeMap();
        m_folder = fs::temp_directory_path() / ("brennagard_" + name);
        fs::remove_all(m_folder);
        CopySampleWorld(m_folder);
        if (characters > 0) CGeneratedHistory(characters).Generate(m_folder);
        fs::current_path(m_folder);
        InitIdRegistry(0, 0);
        m_system = new CWinSystem;
        CSystem::SetInstance(m_system);
        // The history logs a line per file and per character: kept out of the figures' output.
        SetLogSink(nullptr);
        platform::InitWindowSystem(platform::EWindowBackend::Headless);
        CreateDirectorySettings();
        m_application = std::make_unique<CApplication>(m_system, &m_settings);
        LoadApplication(*m_application);
    }
    ~CStartedWorld() {
        m_application.reset();
        DestroyGameState();
        platform::ShutdownWindowSystem();
        CDirectorySettings::DestroyInstance();
        CDefines::DestroyInstance();
        NDefines::ResetToInitialValues();
        CSystem::ReleaseInstance();
        fs::current_path(m_previous);
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
    CStartedWorld(const CStartedWorld&) = delete;
    CStartedWorld& operator=(const CStartedWorld&) = delete;

    CApplication& GetApplication() { return *m_application; }
    const fs::path& GetFolder() const { return m_folder; }

private:
    fs::path m_previous;
    fs::path m_folder;
    CWinSystem* m_system = nullptr;
    CGameSettings m_settings;
    std::unique_ptr<CApplication> m_application;
};

}  // namespace benchworld
