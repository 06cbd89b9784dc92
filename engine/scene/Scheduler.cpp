/*
 * Runs callbacks once per frame or at computed due times, for targets that can be paused as a
 * whole. Scheduling adds a heap-held entry to one of two lists and counts it in the target's
 * shared state, which holds the pause flag and lasts until its last live entry goes. During an
 * update the lists only grow: removal marks entries dead, additions are marked pending, and both
 * are settled when the outermost update ends. Callbacks may therefore schedule, unschedule or
 * pause freely while the loops walk by index.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <climits>

#include "engine/scene/Node.h"
#include "engine/base/Ref.h"

namespace eng {
namespace {
// Absorbs the rounding of summed frame times (a float dt is off by up to 6e-8 of itself) when comparing
// against a due time; far below one frame for any session length that matters.
double dueTolerance(double due) { return 1e-7 + 1e-6 * due; }

// Keeps a target alive while its callback runs: the callback may remove (and so free) its own node.
class KeepAlive {
public:
    explicit KeepAlive(Ref* r) : _r(r) {
        if (_r) _r->retain();
    }
    ~KeepAlive() {
        if (_r) _r->release();
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* _r;
};
}  // namespace

struct Scheduler::Timer {
    Ref* target = nullptr;
    std::string key;
    SchedulerCallback callback;
    double interval = 0.0;
    // Seconds from the start to the first call: the delay when positive, otherwise the interval.
    double firstDue = 0.0;
    unsigned repeat = 0;
    // Calls made so far, which is also the index n of the next one in firstDue + n * interval.
    uint64_t fired = 0;
    // Grows only in frames where the target is not paused, so a pause shifts later calls instead
    // of letting them pile up.
    double elapsed = 0.0;
    bool dead = false;
    bool pending = false;  // added during an update: starts counting in the next one
};

struct Scheduler::UpdateEntry {
    Ref* target = nullptr;
    SchedulerCallback callback;
    int priority = 0;
    // Breaks ties between equal priorities, so the sort after an update gives the same order as a
    // direct insert.
    uint64_t sequence = 0;
    bool dead = false;
    bool pending = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetState& Scheduler::stateFor(Ref* target) { return _targets[target]; }

// Called once for each live entry that dies. At zero the state goes, and the pause flag with it,
// so the next schedule for that target starts from its own paused argument. Entries without a
// target have no state to count.
void Scheduler::dropUser(Ref* target) {
    if (!target) return;
    auto it = _targets.find(target);
    if (it != _targets.end() && --it->second.users <= 0) _targets.erase(it);
}

bool Scheduler::pausedNow(const Ref* target) const {
    if (!target) return false;
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

void Scheduler::schedule(const SchedulerCallback& callback, Ref* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback) return;
    // The old timer is only marked dead, so a callback may replace its own timer while it is still
    // running.
    unschedule(key, target);
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = callback;
    timer->interval = std::max(0.0, static_cast<double>(interval));
    // With interval 0.5, a delay of 2 gives calls at 2.0, 2.5, 3.0; a delay of 0 gives 0.5, 1.0,
    // 1.5.
    timer->firstDue = delay > 0.f ? static_cast<double>(delay) : timer->interval;
    timer->repeat = repeat;
    timer->pending = _updating;
    if (target) {
        auto found = _targets.find(target);
        TargetState& state = stateFor(target);
        // The paused argument counts only for a target with no live entries; otherwise the new
        // timer follows the pause state already in force.
        if (found == _targets.end()) state.paused = paused;
        ++state.users;
    }
    _timers.push_back(std::move(timer));
}

void Scheduler::schedule(const SchedulerCallback& callback, Ref* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, REPEAT_FOREVER, 0.f, paused, key);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    for (auto& timer : _timers) {
        if (!timer->dead && timer->target == target && timer->key == key) {
            // Erasing here could pull the timer out from under a running loop; the memory goes at
            // the end of an update or with the next immediate collection.
            timer->dead = true;
            _garbage = true;
            dropUser(target);
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    for (const auto& timer : _timers)
        if (!timer->dead && timer->target == target && timer->key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(const SchedulerCallback& callback, Ref* target, int priority, bool paused) {
    if (!callback) return;
    unscheduleUpdate(target);
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->callback = callback;
    entry->priority = priority;
    entry->sequence = _sequence++;
    entry->pending = _updating;
    if (target) {
        auto found = _targets.find(target);
        TargetState& state = stateFor(target);
        if (found == _targets.end()) state.paused = paused;
        ++state.users;
    }
    // Kept sorted by (priority, sequence); new entries go after their equals.
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), priority,
                                [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    if (_updating) {
        // Inserting would shift the indices the running loop walks; append and sort after the update.
        _updates.push_back(std::move(entry));
        // Set although nothing died, because collectGarbage returns early without it and the
        // appended entry would stay out of priority order.
        _garbage = true;
    } else {
        _updates.insert(pos, std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (auto& entry : _updates) {
        if (!entry->dead && entry->target == target) {
            entry->dead = true;
            _garbage = true;
            dropUser(target);
        }
    }
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (!target) return;
    for (auto& timer : _timers)
        if (!timer->dead && timer->target == target) timer->dead = true;
    for (auto& entry : _updates)
        if (!entry->dead && entry->target == target) entry->dead = true;
    // Drops the whole state at once, so the entries above need no dropUser call each.
    _targets.erase(target);
    _garbage = true;
    if (!_updating) collectGarbage();
}

void Scheduler::unscheduleAll() {
    // Target-less entries are the engine's own (the action manager) and stay.
    for (auto& timer : _timers)
        if (timer->target) timer->dead = true;
    for (auto& entry : _updates)
        if (entry->target) entry->dead = true;
    _targets.clear();
    _garbage = true;
    if (!_updating) collectGarbage();
}

// Has no effect on a target with nothing scheduled: the pause is not remembered for entries added
// later.
void Scheduler::pauseTarget(Ref* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const { return pausedNow(target); }

void Scheduler::runUpdates(float dt, bool negative) {
    // Fixed before the loop, so entries appended by callbacks are not visited in this pass.
    const std::size_t count = _updates.size();
    for (std::size_t i = 0; i < count; ++i) {
        UpdateEntry* entry = _updates[i].get();
        // Each pass walks the full list and takes one sign: priorities -1, 0, 5 run as -1 in the
        // first pass, then 0 and 5 in the second.
        if ((entry->priority < 0) != negative) continue;
        if (entry->dead || entry->pending || pausedNow(entry->target)) continue;
        KeepAlive keep(entry->target);
        entry->callback(dt);
    }
}

void Scheduler::runTimers(double dt) {
    const std::size_t count = _timers.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer* timer = _timers[i].get();
        if (timer->dead || timer->pending || pausedNow(timer->target)) continue;
        timer->elapsed += dt;
        // A long frame catches up on missed calls. With first due and interval both 0.5 and a
        // frame of 1.2, calls due at 0.5 and 1.0 run now and 1.5 waits. Dead and paused are tested
        // again each round because the callback may have changed either.
        while (!timer->dead && !pausedNow(timer->target)) {
            // Due times are computed, never accumulated: the n-th call is due at first + n * interval.
            double due = timer->firstDue + static_cast<double>(timer->fired) * timer->interval;
            if (timer->elapsed + dueTolerance(due) < due) break;
            float argument = timer->fired == 0 ? static_cast<float>(timer->firstDue)
                                               : static_cast<float>(timer->interval);
            // After its first call, an every-frame timer is handed the real frame time, since its
            // interval of 0 would say nothing.
            if (timer->interval <= 0.0 && timer->fired > 0) argument = static_cast<float>(dt);
            ++timer->fired;
            // A repeat of 2 ends the timer on its third call. It is retired before the callback
            // runs, so isScheduled no longer counts it and the callback can schedule the same key
            // afresh.
            if (timer->repeat != REPEAT_FOREVER && timer->fired > timer->repeat) {
                timer->dead = true;
                _garbage = true;
                dropUser(timer->target);
            }
            {
                KeepAlive keep(timer->target);
                timer->callback(argument);
            }
            // An every-frame timer fires once per frame however long the frame was.
            if (timer->interval <= 0.0) break;
        }
    }
}

void Scheduler::update(float dt) {
    dt *= _timeScale;
    // An update called from inside a callback leaves the cleanup to the outermost one, whose loops
    // still hold indices into both lists.
    bool outer = !_updating;
    _updating = true;
    runUpdates(dt, true);
    runUpdates(dt, false);
    runTimers(static_cast<double>(dt));
    if (!outer) return;
    _updating = false;
    // Cleared only after the timers have run, so an entry added mid-update gets none of this
    // frame's time.
    for (auto& timer : _timers) timer->pending = false;
    for (auto& entry : _updates) entry->pending = false;
    collectGarbage();
}

void Scheduler::collectGarbage() {
    if (!_garbage) return;
    _garbage = false;
    std::erase_if(_timers, [](const std::unique_ptr<Timer>& t) { return t->dead; });
    std::erase_if(_updates, [](const std::unique_ptr<UpdateEntry>& e) { return e->dead; });
    // Places entries appended during the update, which the erase above left at the end of the
    // list.
    std::stable_sort(_updates.begin(), _updates.end(),
                     [](const std::unique_ptr<UpdateEntry>& a, const std::unique_ptr<UpdateEntry>& b) {
                         return a->priority != b->priority ? a->priority < b->priority
                                                           : a->sequence < b->sequence;
                     });
}

}  // namespace eng
