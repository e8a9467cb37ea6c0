// CTitleBlockMaker: the registration of the maker of the titles' script blocks.
#include "source/titles/titleblockmaker.h"

namespace {

const CTitleBlockMaker*& Registered() {
    static const CTitleBlockMaker* maker = nullptr;
    return maker;
}

}  // namespace

void CTitleBlockMaker::Register(const CTitleBlockMaker* maker) { Registered() = maker; }

const CTitleBlockMaker* CTitleBlockMaker::Get() { return Registered(); }
