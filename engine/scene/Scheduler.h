// Timers and per-frame updates, owned by a target (usually a node) and paused with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Ref;

using SchedulerCallback = std::function<void(float)>;

// Fire times are counted from the timer's start as delay + n * interval over an accumulated double clock,
// so a timer keeps its phase exactly however long it runs at a fixed step.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `repeat` extra calls after the first (REPEAT_FOREVER for no end). Same target + key replaces the timer.
    // Timers added during an update first count time in the next one.
    void schedule(const SchedulerCallback& callback, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const SchedulerCallback& callback, Ref* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;

    // One per-frame callback per target, called in priority order (lower first), then in order of scheduling.
    void scheduleUpdate(const SchedulerCallback& callback, Ref* target, int priority, bool paused);
    void unscheduleUpdate(Ref* target);

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Per-frame updates with negative priority, then the others, then the timers. The target is kept alive
    // while its callback runs, so a callback may remove its own node.
    void update(float dt);

    // Multiplies every dt (slow motion, fast-forward in tools).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

private:
    struct Timer;
    struct UpdateEntry;
    struct TargetState {
        bool paused = false;
        int users = 0;
    };

    TargetState& stateFor(Ref* target);
    void dropUser(Ref* target);
    bool pausedNow(const Ref* target) const;
    void runUpdates(float dt, bool negative);
    void runTimers(double dt);
    void collectGarbage();

    std::vector<std::unique_ptr<Timer>> _timers;
    std::vector<std::unique_ptr<UpdateEntry>> _updates;
    std::unordered_map<const Ref*, TargetState> _targets;
    bool _updating = false;
    bool _garbage = false;
    float _timeScale = 1.f;
    uint64_t _sequence = 0;
};

}  // namespace eng
