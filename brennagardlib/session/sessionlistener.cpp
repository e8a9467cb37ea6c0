// CSessionListener and CSessionListenerList: the out-of-line destructors that anchor their vtables.
#include "brennagardlib/session/sessionlistener.h"

CSessionListener::~CSessionListener() = default;

CSessionListenerList::~CSessionListenerList() = default;
