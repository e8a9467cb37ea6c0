// CChecksum: a named pair of 32-bit sums that identifies a build and its data files.
#include "brennagardlib/core/checksum.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <set>
#include <system_error>
#include <vector>

#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"

namespace {

const char* const SOURCE = "checksum";

// The minimum value is written only above 0.
bool HasMinValue(const CPersistent& record) {
    return static_cast<const CChecksum&>(record).GetMinValue() > CFixedPoint();
}

const CRecordRegistration CHECKSUM_RECORD({"checksum", &CChecksum::Table, &MakeRecord<CChecksum>});

// The file sum is read in blocks of this size.
const size_t BLOCK_SIZE = 1024;

int32_t AddWrapped(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(const std::string& text) {
    std::string lowered = text;
    for (char& c : lowered) c = LowerAscii(c);
    return lowered;
}

// Matches the name against a pattern of "*" (any run of characters) and "?" (any one character),
// ignoring ASCII case. Iterative, with back-tracking to the last "*" only, so that no pattern costs
// more than the product of the two lengths.
bool MatchWildcard(const std::string& pattern, const std::string& name) {
    size_t p = 0;
    size_t n = 0;
    size_t starPattern = std::string::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (starPattern != std::string::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// The directory search's matching: a pattern ending in ".*" also takes names without an extension,
// so "*.*" matches every name.
bool MatchesFilePattern(const std::string& pattern, const std::string& name) {
    if (MatchWildcard(pattern, name)) return true;
    const size_t size = pattern.size();
    return size >= 2 && pattern.compare(size - 2, 2, ".*") == 0 &&
           MatchWildcard(pattern.substr(0, size - 2), name);
}

// The letter of one quarter of the display form.
char DisplayLetter(int32_t value) { return static_cast<char>('A' + std::abs(value % 26)); }

// The sum of every entry that the pattern matches (CChecksum::AddDirectory). `walked` holds the
// directories on disc already walked, so that a directory reached again through a link is not
// walked again and a link back to a parent cannot make the walk endless.
int32_t SumDirectory(const std::string& pattern, bool includeSubdirectories, std::set<std::string>& walked) {
    // The directory part runs up to and including the last separator; the rest is the name pattern.
    const size_t separator = pattern.find_last_of("\\/");
    const std::string directoryPart =
        separator == std::string::npos ? std::string() : pattern.substr(0, separator + 1);
    const std::string namePattern = pattern.substr(directoryPart.size());
    // The platform lists a directory named without its trailing separator; without a directory part
    // the working directory is searched.
    const std::string directory =
        directoryPart.empty() ? std::string(".") : directoryPart.substr(0, directoryPart.size() - 1);

    if (includeSubdirectories) {
        std::error_code error;
        const std::filesystem::path real =
            std::filesystem::canonical(platform::DiscPath(directory.empty() ? "/" : directory), error);
        if (!error && !walked.insert(real.string()).second) return 0;
    }

    int32_t total = 0;
    for (const platform::DirectoryEntry& entry : platform::ReadDirectory(directory)) {
        if (!MatchesFilePattern(namePattern, entry.m_name)) continue;
        if (entry.m_isDirectory) {
            if (includeSubdirectories) {
                const std::string lowered = LowerAscii(entry.m_name);
                if (lowered == "." || lowered == ".." || lowered == ".svn") continue;
                // A subdirectory is walked whole, whatever the name pattern of its parent.
                total = AddWrapped(total, SumDirectory(directoryPart + lowered + "\\*.*", true, walked));
            }
            // A directory taken for a file cannot be opened as one and adds 0.
            continue;
        }
        total = AddWrapped(total, CChecksum::ComputeFileChecksum(directoryPart + entry.m_name));
    }
    return total;
}

// Adds bytes to the two running sums of a file checksum.
void AddToSums(const unsigned char* bytes, size_t size, uint32_t& sum1, uint32_t& sum2) {
    for (size_t i = 0; i < size; ++i) {
        sum1 += bytes[i];
        if (sum1 > 65535) sum1 -= 65535;
        sum2 += sum1;
        if (sum2 > 65535) sum2 -= 65535;
    }
}

}  // namespace

CChecksum::CChecksum(const std::string& name) : m_name(name) {}

SRecordTable CChecksum::Table() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CChecksum::m_executable>(TOKEN_EXECUTABLE),
        RecordField<&CChecksum::m_data>(TOKEN_DATA),
        RecordField<&CChecksum::m_name>(TOKEN_NAME),
        RecordField<&CChecksum::m_minValue>(TOKEN_MIN_VALUE, &HasMinValue),
    };
    return RecordTable(FIELDS);
}

void CChecksum::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CChecksum::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, Table())) CDefinitionReader::ReadField(parser, keyId);
}

int32_t CChecksum::ComputeBytesChecksum(const uint8_t* bytes, size_t size) {
    uint32_t sum1 = 0;
    uint32_t sum2 = 0;
    AddToSums(bytes, size, sum1, sum2);
    return static_cast<int32_t>(sum1 * 65536u + sum2);
}

int32_t CChecksum::ComputeFileChecksum(const std::string& path) {
    std::FILE* file = std::fopen(platform::DiscPath(path).c_str(), "rb");
    if (!file) return 0;
    uint32_t sum1 = 0;
    uint32_t sum2 = 0;
    unsigned char block[BLOCK_SIZE];
    for (;;) {
        const size_t read = std::fread(block, 1, BLOCK_SIZE, file);
        AddToSums(block, read, sum1, sum2);
        if (read < BLOCK_SIZE) break;
    }
    std::fclose(file);
    return static_cast<int32_t>(sum1 * 65536u + sum2);
}

void CChecksum::AddFile(const std::string& path) { m_data = AddWrapped(m_data, ComputeFileChecksum(path)); }

void CChecksum::AddDirectory(const std::string& pattern, bool includeSubdirectories) {
    std::set<std::string> walked;
    m_data = AddWrapped(m_data, SumDirectory(pattern, includeSubdirectories, walked));
}

void CChecksum::AddGameData() {
    // The rows of the data checksum: a data directory, its patterns (or single files) inside the
    // directory, each with its leading separator. Within a row the game's inputs come first, then
    // the mod's; in extend mode both are taken, so a file in both places counts twice.
    struct SRow {
        int m_index;
        std::vector<const char*> m_inputs;
        bool m_files;
    };
    static const SRow rows[] = {
        {CDirectorySettings::DIR_COMMON, {"\\*.txt"}, false},
        {CDirectorySettings::DIR_EVENTS, {"\\*.txt"}, false},
        {CDirectorySettings::DIR_DECISIONS, {"\\*.txt"}, false},
        {CDirectorySettings::DIR_HISTORY,
         {"\\characters\\*.txt", "\\diplomacy\\*.txt", "\\provinces\\*.txt", "\\titles\\*.txt",
          "\\wars\\*.txt"},
         false},
        {CDirectorySettings::DIR_MAP, {"\\default.map", "\\cache\\time"}, true},
    };

    // The modes and directories of every row are read before anything is added. Without settings (no
    // start-up has made them) the game's directories are used alone.
    const CDirectorySettings& settings = CDirectorySettings::GetInstanceOrDefaults();
    struct SSources {
        std::string m_game;
        std::string m_mod;
    };
    std::vector<SSources> sources;
    for (const SRow& row : rows) {
        const int mode = settings.GetMode(row.m_index);
        sources.push_back(
            {mode != CDirectorySettings::MODE_REPLACE ? settings.GetDirectoryName(row.m_index) : "",
             mode != CDirectorySettings::MODE_GAME ? settings.GetModDirectoryName(row.m_index) : ""});
    }

    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < std::size(rows); ++i) {
        for (const std::string& directory : {sources[i].m_game, sources[i].m_mod}) {
            if (directory.empty()) continue;
            for (const char* input : rows[i].m_inputs) {
                if (rows[i].m_files) {
                    AddFile(directory + input);
                } else {
                    AddDirectory(directory + input, false);
                }
            }
        }
    }
    // The running program's own file, wherever it was started from: the data checksum then tells
    // builds apart whatever the program file is called.
    const std::string executable = CSystem::GetInstance()->GetExecutablePath();
    if (!executable.empty()) AddFile(executable);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Log(SOURCE, __LINE__, LOGCAT_TIMING)
        << "Creating checksum for all files took " << static_cast<float>(seconds) << " seconds." << std::endl;
}

std::string CChecksum::ToString() const {
    const int32_t sum = AddWrapped(m_executable, m_data);
    std::string text = m_name + " (";
    for (int shift = 0; shift <= 12; shift += 4) {
        // Arithmetic shift: the sign is kept, so -1 stays -1.
        const int32_t shifted = sum < 0 ? ~(~sum >> shift) : sum >> shift;
        text += DisplayLetter(shifted);
    }
    text += ")";
    return text;
}

bool CChecksum::IsEqual(const CChecksum& other) const {
    return m_executable == other.m_executable && m_data == other.m_data && m_name == other.m_name;
}
