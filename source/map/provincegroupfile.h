// ReadProvinceGroupFile: the reader of the files of named province groups (continents, regions).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "source/map/terrainmaps.h"

// Reads every top-level "key = { ... }" of the file into a new T made from the key, which reads its own
// block, and appends it to `groups`. A statement without a block is logged as malformed and skipped,
// so it cannot take the rest of the file for its contents. Each group read is listed in the setup log
// as "<title> #<n> name = <name> with <count>province assigned."; the parser's errors are logged under
// the source file name.
template <class T>
void ReadProvinceGroupFile(CParser& parser, std::vector<T*>& groups, const char* source, const char* noun,
                           const char* title) {
    int32_t number = 0;
    while (NextTopLevelStatement(parser)) {
        if (!IsBlockStatement(parser)) {
            Log(source, __LINE__, LOGCAT_ERROR)
                << "Malformed " << noun << " '" << parser.GetKeyToken().GetText() << "' in file "
                << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
            parser.SkipValue();
            LogParserErrors(parser, source, __LINE__);
            continue;
        }
        T* group = new T(parser.GetKeyToken().GetText());
        group->Read(parser);
        groups.push_back(group);
        Log(source, __LINE__, LOGCAT_SETUP)
            << title << " #" << number << " name = " << group->GetName() << " with "
            << group->GetProvinces().GetCount() << "province assigned." << std::endl;
        ++number;
        LogParserErrors(parser, source, __LINE__);
    }
    LogParserErrors(parser, source, __LINE__);
}
