// CGroupListener: what a radio button group tells the screens that follow its selection.
#pragma once

class CGroupListener {
public:
    virtual ~CGroupListener() = default;
    // The selection changed by a press on a member.
    virtual void OnGroupChanged() = 0;
};
