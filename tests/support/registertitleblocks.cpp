// Linked into every test program that reads titles: registers the script readers' maker of the titles'
// condition and effect blocks before the first test runs, as the program does when it loads its data.
#include "source/effects/scripttitleblockmaker.h"

namespace {

const bool g_titleBlocksRegistered = (RegisterTitleBlockMaker(), true);

}  // namespace
