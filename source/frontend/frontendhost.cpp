// The out-of-line destructors of the front end's interfaces.
#include "source/frontend/frontendhost.h"

#include "source/frontend/frontendview.h"

CFrontEndHost::~CFrontEndHost() = default;

CFrontEndView::~CFrontEndView() = default;
