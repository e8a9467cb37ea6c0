// CAnimationKit: starts the animation kit with the application, hands it the program's update callback
// and a clock for its frame steps, and stops it with the application.
#pragma once

class CClock;
class CSystem;

class CAnimationKit {
public:
    // Starts the kit, installs CActorUpdateCallBack and starts the clock that times the kit's frames.
    explicit CAnimationKit(CSystem* system);
    // Stops the kit and deletes the clock.
    ~CAnimationKit();
    CAnimationKit(const CAnimationKit&) = delete;
    CAnimationKit& operator=(const CAnimationKit&) = delete;

    double GetStartTime() const { return m_startTime; }

private:
    CClock* m_clock = nullptr;
    double m_startTime = 0.0;
};
