// A GUI on the null back end for the benchmarks of screens and views: graphics at 1280 x 720 that record
// their calls, with window types read from the sample interface files.
#pragma once

#include <initializer_list>
#include <string>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "tests/support/scriptmemoryio.h"

namespace benchnullgui {

struct SNullGui {
    // The files of data/interface/ are read in order and their types resolved.
    explicit SNullGui(std::initializer_list<const char*> files)
        : prepared(Prepare(settings)),
          graphics(nullptr, settings, new platform::CNullRenderSystem()),
          gui(&graphics) {
        for (const char* file : files)
            gui.GetTypeRegistry().ReadFile(std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/" + file);
        gui.ResolveTypes();
    }

    CGraphicsSettings settings;
    bool prepared;
    CGraphics graphics;
    CGui gui;

private:
    static bool Prepare(CGraphicsSettings& settings) {
        settings.Read(*TextParser("size={ x=1280 y=720 } fullScreen=no"));
        platform::CNullRenderSystem probed;
        settings.DetectAdapter(&probed);
        return true;
    }
};

}  // namespace benchnullgui
