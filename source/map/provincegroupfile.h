// ReadProvinceGroupFile: the reader of the files of named province groups (continents, regions).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

// What the reader of a province group file fills in.
template <class T>
struct SProvinceGroupReading {
    std::vector<T*>* m_groups;
    const char* m_source;
    const char* m_title;
    int32_t m_number = 0;
};

// Reads every top-level "key = { ... }" of the file into a new T made from the key, which reads its own
// block, and appends it to `groups`. A statement without a block is logged as "Malformed <noun> '<key>'"
// and skipped, so it cannot take the rest of the file for its contents. Each group read is listed in
// the setup log as "<title> #<n> name = <name> with <count>province assigned."; the parser's errors are
// logged under the source file name.
template <class T>
void ReadProvinceGroupFile(CParser& parser, std::vector<T*>& groups, const char* source, const char* noun,
                           const char* title) {
    typedef SProvinceGroupReading<T> SReading;
    // Every key names a group: the table has only its fallback.
    const CKeyTable<SReading> keys({},
                                   {KEY_BLOCK,
                                    [](SReading& reading, CParser& p) {
                                        T* group = new T(p.GetKeyToken().GetText());
                                        group->Read(p);
                                        reading.m_groups->push_back(group);
                                        Log(reading.m_source, __LINE__, LOGCAT_SETUP)
                                            << reading.m_title << " #" << reading.m_number
                                            << " name = " << group->GetName() << " with "
                                            << group->GetProvinces().GetCount() << "province assigned."
                                            << std::endl;
                                        ++reading.m_number;
                                    }},
                                   NamedWording(source, noun));
    SReading reading{&groups, source, title};
    keys.ReadFile(reading, parser, source);
}
