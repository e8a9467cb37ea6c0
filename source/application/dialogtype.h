// CDialogType lives with the dialogs of the in-game screen; the application's GUI makes it.
#pragma once

#include "source/ingame/dialogtype.h"
