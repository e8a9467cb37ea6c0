// A host of the in-game screen for tests: the quiet single-player game, but in 1570 (the year the saving
// tests' schedules and names count from); tests override what they watch.
#pragma once

#include "tests/support/quietgameidlerhost.h"

class CStubIdlerHost : public CQuietGameIdlerHost {
public:
    int32_t GetYear() const override { return 1570; }
};
