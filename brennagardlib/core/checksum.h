// CChecksum: a named pair of 32-bit sums that identifies a build and its data files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/persistent.h"

struct SRecordTable;

// A checksum of the executable and of the data, with the name it is known by (the game's version
// text). Serialisable, so it travels in network messages; two sides compare theirs with IsEqual.
// Sums wrap around in 32 bits.
class CChecksum : public CPersistent {
public:
    // Executable 0, data 0, minimum value 0.
    explicit CChecksum(const std::string& name = std::string());

    // Statements "executable", "data", "name" and, when above 0, "minValue".
    void WriteFields(CWriter& writer) const override;
    // The four keys of WriteFields; any other key is reported as unexpected and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // The field table of the four keys.
    static SRecordTable Table();

    // The sum of one file: two running sums modulo 65535 over its bytes, the first in the upper and
    // the second in the lower 16 bits. 0 for a file that cannot be opened (and for an empty one).
    static int32_t ComputeFileChecksum(const std::string& path);
    // The same sum over bytes in memory: equal to ComputeFileChecksum of a file holding them.
    static int32_t ComputeBytesChecksum(const uint8_t* bytes, size_t size);

    // Adds the sum of the file to the data sum.
    void AddFile(const std::string& path);
    // Adds the sum of every directory entry that the pattern matches to the data sum. The pattern is
    // a directory part ending in "\" and a last component with the wildcards "*" and "?", matched
    // without regard to case ("common\*.txt"; "*.*" matches every name). With subdirectories
    // included, every subdirectory but ".", ".." and ".svn" is walked with "*.*".
    void AddDirectory(const std::string& pattern, bool includeSubdirectories);
    // Adds the application's data to the data sum, row by row: the "*.txt" files of common, events,
    // decisions and of the five history folders ("characters", "diplomacy", "provinces", "titles",
    // "wars"; no subdirectories), the map files "default.map" and "cache\time" (each row from the
    // game's directory unless the mod replaces it, then from the mod's unless there is no mod for it),
    // and last the running program's own file. Missing files add 0. Logs the time taken (Timing).
    void AddGameData();

    // The display form: the name, " (", four capital letters from the sum of executable and data,
    // ")", as in "1.0 (AAAA)".
    std::string ToString() const;
    // True when executable, data and name (exactly) are equal; the minimum value is not compared.
    bool IsEqual(const CChecksum& other) const;

    void SetExecutable(int32_t value) { m_executable = value; }
    void SetData(int32_t value) { m_data = value; }
    void SetName(const std::string& name) { m_name = name; }
    void SetMinValue(const CFixedPoint& value) { m_minValue = value; }
    int32_t GetExecutable() const { return m_executable; }
    int32_t GetData() const { return m_data; }
    const std::string& GetName() const { return m_name; }
    const CFixedPoint& GetMinValue() const { return m_minValue; }

private:
    int32_t m_executable = 0;
    int32_t m_data = 0;
    std::string m_name;
    CFixedPoint m_minValue;
};
