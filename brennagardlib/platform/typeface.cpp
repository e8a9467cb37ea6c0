// CTypeface: no typeface where the program has no font library.
#include "brennagardlib/platform/typeface.h"

namespace platform {

CTypeface::~CTypeface() = default;

#ifndef BRENNAGARD_WITH_FREETYPE
CTypeface* OpenTypeface(const std::string&, int32_t) { return nullptr; }
#endif

}  // namespace platform
