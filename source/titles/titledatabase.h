// CTitleDatabase: the one database that owns the landed titles, finds them by key and index, and saves them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"
#include "source/titles/titlestypes.h"

// Owns every landed title, in index order (index 0 is the shared null landed title). A lookup by key
// finds the title entered last under that key; a failed lookup answers the null landed title. The
// game state saves it under "title": one block per title with a valid holder, keyed by the title's key.
class CTitleDatabase : public CPersistent {
public:
    CTitleDatabase();
    // Deletes every title it made (not the shared null landed title).
    ~CTitleDatabase() override;
    CTitleDatabase(const CTitleDatabase&) = delete;
    CTitleDatabase& operator=(const CTitleDatabase&) = delete;

    // Writes every valid landed title that has a valid holder, in index order, as its key and its block.
    void WriteFields(CWriter& writer) const override;
    // The key names a landed title; a valid one reads its block. Any other key's value is skipped whole.
    void ReadField(CParser& parser, int keyId) override;

    // A new landed title with the key, the tier and the next index, entered under its key.
    CLandedTitle* CreateLandedTitle(const std::string& key, int32_t tier);
    // The title entered last under the key, else the null landed title.
    CLandedTitle* GetLandedTitle(const std::string& key) const;
    // The title at the index, else the null landed title.
    CLandedTitle* GetLandedTitleByIndex(int32_t index) const;
    // The landed titles in index order, the null landed title first.
    const std::vector<CLandedTitle*>& GetLandedTitles() const { return m_landed; }
    // Every landed title back to the state of a new game (no holder).
    void ResetLandedTitles();
    // Deletes every landed title but the null one.
    void Clear();

private:
    std::vector<CLandedTitle*> m_landed;
};

// The title database, created on first use.
CTitleDatabase* GetTitleDatabase();
// Deletes the title database; the next GetTitleDatabase makes an empty one.
void DestroyTitleDatabase();
