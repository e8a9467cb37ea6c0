// The fatal end of the map graphics.
#include "source/mapgraphics/mapfatal.h"

#include <ostream>
#include <utility>

#include "brennagardlib/core/fatalexit.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/window.h"

namespace {

const char* const SOURCE = "mapfatal";

std::function<void(const std::string&)>& Handler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

}  // namespace

void MapFatalError(const std::string& text) {
    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS) << "ERROR: " << text << std::endl;
    if (Handler()) {
        Handler()(text);
        return;
    }
    platform::MessageBox(nullptr, text, "ERROR", platform::MB_OK);
    // Through the program's entry, which shuts down in order (the logs keep this line).
    FatalExit(1);
}

void SetMapFatalHandler(std::function<void(const std::string&)> handler) { Handler() = std::move(handler); }
