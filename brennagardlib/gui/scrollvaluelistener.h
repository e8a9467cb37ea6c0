// CScrollValueListener: what a scrollbar tells the screens and groups that follow its value.
#pragma once

#include <cstdint>

class CScrollbar;

// Told of every value a bar takes by input or by a notifying set: the bar and its value in thousandths,
// then that the change is done.
class CScrollValueListener {
public:
    virtual ~CScrollValueListener() = default;
    virtual void OnValue(CScrollbar* bar, int32_t thousandths) = 0;
    virtual void OnValueDone() {}
};
