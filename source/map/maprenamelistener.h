// CMapRenameListener: who is told when a province or a title takes another name.
#pragma once

#include <cstdint>

// The one listener of renames in the process (the drawn map, which writes names on the land). It is
// told from wherever a name changes, possibly from a worker thread: it must only take note.
class CMapRenameListener {
public:
    virtual ~CMapRenameListener() = default;
    virtual void OnProvinceRenamed(int32_t provinceId) = 0;
    virtual void OnTitleRenamed() = 0;

    // The listener (null: none); the caller keeps it alive while it is set.
    static void Set(CMapRenameListener* listener);
    static CMapRenameListener* Get();
    // Clears the listener only when it is this one.
    static void Clear(CMapRenameListener* listener);
    // Tell the listener, if any.
    static void NotifyProvince(int32_t provinceId);
    static void NotifyTitle();
};
