// CMap: adjacencies from the province bitmap, the adjacency cache and the adjacency table.
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <vector>

#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/fieldreader.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/byteorder.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/replacefile.h"
#include "source/map/map.h"
#include "source/map/provincetemplate.h"

namespace {

const char* const SOURCE = "map";

// The modification time of a file that can be opened for reading; false when it cannot be opened or
// its status cannot be read.
bool GetModificationTime(const std::string& path, std::filesystem::file_time_type& time) {
    // An unset path counts as unreadable, so in IsCacheStale a source whose path is still empty
    // makes the cache stale.
    if (path.empty()) return false;
    const std::string discPath = platform::DiscPath(path);
    std::FILE* file = std::fopen(discPath.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    std::error_code error;
    // Some systems let fopen open a directory for reading, so opening alone does not prove that
    // the path is a file.
    if (std::filesystem::is_directory(discPath, error)) return false;
    time = std::filesystem::last_write_time(discPath, error);
    return !error;
}

// The cache stores its numbers in little-endian order, so they are decoded explicitly and read the
// same on any host.
int32_t ReadInt32(const uint8_t* bytes) { return static_cast<int32_t>(LoadLittleEndian32(bytes)); }

}  // namespace

// The time of "cache/time" is the reference. The cache is fresh only if that file and all the
// sources listed below can be opened and no source is newer; in doubt the answer is stale.
bool CMap::IsCacheStale() const {
    std::filesystem::file_time_type reference;
    if (!GetModificationTime(GetCacheTimePath(), reference)) return true;
    const std::string* sources[] = {&GetDefaultMapPath(), &m_positionsPath, &m_terrainDefinitionPath,
                                    &m_provincesPath,     &m_terrainPath,   &m_definitionsPath,
                                    &m_adjacenciesPath,   &m_topologyPath};
    for (const std::string* source : sources) {
        std::filesystem::file_time_type time;
        // The comparison is strict: a source with exactly the reference time still counts as
        // unchanged.
        if (!GetModificationTime(*source, time) || time > reference) return true;
    }
    return false;
}

// The file holds, for each province from id 0 up, a 4-byte count followed by that many fixed-size
// records. Records go into the templates as they are read and are not taken back on failure, so
// after a false return the templates may already hold part of the cache.
bool CMap::ReadAdjacencyCache() {
    const std::string path = GetMapFilePath("cache/adjacencies.bin");
    try {
        CDiscFile file(path, CFile::MODE_BINARY, false, "");
        const int64_t size = file.GetSize();
        int64_t position = 0;
        // Counts the consumed bytes so that the check of each count knows how much is left. A
        // short read throws and ends in the handler below, which turns it into a false return.
        auto readExactly = [&](void* data, size_t count) {
            if (!file.Read(data, count)) {
                throw CFileException(__LINE__, SOURCE, "Unexpected end of file: " + path);
            }
            position += static_cast<int64_t>(count);
        };
        for (int32_t id = 0; id < m_maxProvinces && static_cast<size_t>(id) < m_templates.size(); ++id) {
            uint8_t countBytes[4];
            readExactly(countBytes, sizeof(countBytes));
            // The check multiplies in 64 bits because a damaged count near 2^31 times the record
            // size would overflow 32 bits and could pass as small.
            const int32_t count = ReadInt32(countBytes);
            // A count must fit in what is left of the file; anything else is a damaged cache.
            if (count < 0 || int64_t(count) * CAdjacency::RECORD_SIZE > size - position) {
                Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Adjacency cache " << path << ": province " << id
                                                    << " has a bad count " << count << "." << std::endl;
                return false;
            }
            for (int32_t k = 0; k < count; ++k) {
                uint8_t record[CAdjacency::RECORD_SIZE];
                readExactly(record, sizeof(record));
                const CAdjacency adjacency = CAdjacency::FromBytes(record);
                // The record's bytes are already consumed here, so skipping one bad neighbour
                // keeps the reader aligned on the next record and the rest of the cache usable.
                if (adjacency.m_neighbour < 0 || adjacency.m_neighbour >= GetTemplateCount()) {
                    Log(SOURCE, __LINE__, LOGCAT_ERROR)
                        << "Adjacency cache " << path << ": province " << id << " lists province "
                        << adjacency.m_neighbour << ", which does not exist; skipped." << std::endl;
                    continue;
                }
                m_templates[id]->AddAdjacency(adjacency);
            }
        }
    } catch (const CException& exception) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "File exception:\n" << exception.GetDescription() << std::endl;
        return false;
    }
    return true;
}

// Writes the layout ReadAdjacencyCache expects, in template order, so the two must change
// together. The data goes to a temporary file first, and a failed write returns before the file at
// the path is touched.
bool CMap::WriteAdjacencyCache(const std::string& path) const {
    const std::string temporary = path + ".tmp";
    try {
        CDiscFile file(temporary, CFile::MODE_BINARY, true, "");
        for (const CProvinceTemplate* provinceTemplate : m_templates) {
            file.WriteLong(provinceTemplate->GetAdjacencyCount());
            for (const CAdjacency& adjacency : provinceTemplate->GetAdjacencies()) {
                uint8_t record[CAdjacency::RECORD_SIZE];
                adjacency.ToBytes(record);
                file.WriteData(record, sizeof(record));
            }
        }
        if (!file.Flush()) return false;
    } catch (const CException& exception) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "File exception:\n" << exception.GetDescription() << std::endl;
        return false;
    }
    // The file object went out of scope with the try block, so its destructor has run before the
    // temporary file takes the place of the old one.
    return platform::ReplaceFile(temporary, path);
}

// Needs the pixel lists and the pixel template table from ComputeBoundingBoxes, so it has to run
// before ReleaseLoadData frees the lists. Two provinces become land neighbours when a pixel of one
// touches a pixel of the other horizontally or vertically; diagonal contact does not count.
void CMap::BuildAdjacenciesFromBitmap() {
    const int32_t width = GetBitmapWidth();
    const int32_t height = GetBitmapHeight();
    // A table of another size than the bitmap would be indexed wrongly, so the search is then
    // skipped and only the log lines are written.
    const bool hasTable = m_pixelTemplates.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
    static const int32_t directions[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // Neighbours already dealt with for the current province, so that a long shared border costs
    // one HasNeighbour test and not one per pixel.
    std::vector<int32_t> handled;
    for (int32_t i = 1; i < GetTemplateCount() && hasTable; ++i) {
        CProvinceTemplate* own = m_templates[i];
        handled.clear();
        for (const CPoint& pixel : own->GetPixels()) {
            for (const auto& direction : directions) {
                const int32_t x = pixel.m_x + direction[0];
                const int32_t y = pixel.m_y + direction[1];
                // The rule does not wrap east to west.
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                CProvinceTemplate* other =
                    m_pixelTemplates[static_cast<size_t>(x) +
                                     static_cast<size_t>(y) * static_cast<size_t>(width)];
                if (!other) continue;
                const int32_t n = other->GetId();
                // Id 0 never takes part in a link, and pixels inside the province itself are no
                // border.
                if (n == 0 || n == i) continue;
                bool seen = false;
                for (int32_t h : handled) {
                    if (h == n) {
                        seen = true;
                        break;
                    }
                }
                if (seen) continue;
                // Both directions are added together, so testing one side is enough. If 5 touches
                // 7, the pass for 5 adds 5 to 7 and 7 to 5; the pass for 7 then finds 7 listed in
                // 5 and adds nothing.
                if (!other->HasNeighbour(i)) {
                    other->AddAdjacency(CAdjacency(CAdjacency::TYPE_LAND, i, 0));
                    own->AddAdjacency(CAdjacency(CAdjacency::TYPE_LAND, n, 0));
                }
                handled.push_back(n);
            }
        }
    }
    for (int32_t i = 0; i < GetTemplateCount(); ++i) {
        const CProvinceTemplate* provinceTemplate = m_templates[i];
        CLogStream line = Log(SOURCE, __LINE__, LOGCAT_SETUP);
        line << "Adjacencies for " << i << " ==> ";
        if (provinceTemplate->GetAdjacencyCount() == 0) line << "NONE";
        for (const CAdjacency& adjacency : provinceTemplate->GetAdjacencies())
            line << adjacency.m_neighbour << " ";
        line << std::endl;
    }
}

// Columns are from, to, type, through, x1, y1, x2, y2, after one header line; a negative first
// field ends the table. File exceptions are not caught here and reach the caller.
void CMap::ReadAdjacencyTable() {
    CDiscFile file(m_adjacenciesPath, CFile::MODE_TEXT, false, "");
    CFieldReader reader(file);
    reader.SkipLines(1);
    int32_t from = 0;
    bool haveFrom = reader.ReadInt(from);
    while (haveFrom && from >= 0) {
        if (from == 0) {
            // An empty line reads as 0; the next field starts the next row. A row that does start with
            // 0 is passed over whole, so that its other columns are not read as a row of their own.
            if (!reader.IsAtLineStart() && !reader.IsAtEnd()) reader.SkipLines(1);
            haveFrom = reader.ReadInt(from);
            continue;
        }
        int32_t to = 0, through = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::string typeText;
        // The read stands before "&& complete" in the lines that follow, so each column is still
        // read after an earlier one failed.
        bool complete = reader.ReadInt(to);
        complete = (reader.ReadField(typeText) || !typeText.empty()) && complete;
        complete = reader.ReadInt(through) && complete;
        complete = reader.ReadInt(x1) && complete;
        complete = reader.ReadInt(y1) && complete;
        complete = reader.ReadInt(x2) && complete;
        complete = reader.ReadInt(y2) && complete;
        if (!complete) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Adjacency table " << m_adjacenciesPath << ": the row of " << from
                << " is cut off by the end of the file; ignored." << std::endl;
            // haveFrom is still true here, so the message about a missing end row is not logged as
            // well.
            break;
        }
        // Any type text other than the three below, including one in different case, leaves the
        // link as land.
        int32_t type = CAdjacency::TYPE_LAND;
        if (typeText == "river")
            type = CAdjacency::TYPE_RIVER;
        else if (typeText == "sea")
            type = CAdjacency::TYPE_SEA;
        else if (typeText == "impassable")
            type = CAdjacency::TYPE_IMPASSABLE;

        CProvinceTemplate* fromTemplate = GetProvinceTemplate(from);
        CProvinceTemplate* toTemplate = GetProvinceTemplate(to);
        if (!fromTemplate || !toTemplate) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Adjacency table " << m_adjacenciesPath << ": row " << from << " to " << to
                << " names a province that does not exist; skipped." << std::endl;
        } else if (fromTemplate->HasNeighbour(to)) {
            // An existing link is retyped on both sides and keeps its points; x1 to y2 are not
            // used. A row 5, 7, river turns a land link between 5 and 7 into a river link in both
            // templates.
            for (int32_t j = 0; j < fromTemplate->GetAdjacencyCount(); ++j) {
                if (fromTemplate->GetNeighbour(j) == to)
                    fromTemplate->SetAdjacencyTypeAndThrough(j, type, through);
            }
            for (int32_t j = 0; j < toTemplate->GetAdjacencyCount(); ++j) {
                if (toTemplate->GetNeighbour(j) == from)
                    toTemplate->SetAdjacencyTypeAndThrough(j, type, through);
            }
        } else {
            // A new link gives each side its own point: the from province gets (x1, y1) and the to
            // province (x2, y2).
            fromTemplate->AddAdjacency(CAdjacency(type, to, through, CPoint(x1, y1)));
            toTemplate->AddAdjacency(CAdjacency(type, from, through, CPoint(x2, y2)));
        }
        // Drops extra columns after the eighth. Without the line-start test, a row that ended
        // exactly there would cost the next row.
        if (!reader.IsAtLineStart() && !reader.IsAtEnd()) reader.SkipLines(1);
        haveFrom = reader.ReadInt(from);
    }
    if (!haveFrom) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Adjacency table " << m_adjacenciesPath << " ends without a row whose first field is negative."
            << std::endl;
    }
}
