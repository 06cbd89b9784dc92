/*
 * Runs actions on nodes, with one entry per target that retains the node and, through its slots,
 * the actions. Actions may add or remove others from inside their own start, step or stop, so a
 * removal only empties the slot, and collectGarbage() compacts the lists afterwards. While
 * _updating is set that clean-up waits: indices keep their meaning and new slots and entries go at
 * the end.
 */
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace eng {

struct ActionManager::Entry {
    struct Slot {
        Action* action = nullptr;  // retained; null once removed during an update
        bool pending = false;      // added during the current update: first step in the next one
        bool started = false;      // started at its first step, so nothing happens at the call
    };
    Node* target = nullptr;  // retained while the entry exists
    std::vector<Slot> slots;
    bool paused = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* entry = find(target);
    if (!entry) {
        entry = new Entry;
        entry->target = target;
        // `paused` counts only when the entry is made; for a target that already has one it is
        // ignored.
        entry->paused = paused;
        target->retain();
        // Each entry is its own heap object, so growth of _entries during an update leaves the
        // Entry pointers in use valid.
        _entries.push_back(entry);
        _byTarget[target] = entry;
    }
    for (const auto& slot : entry->slots)
        if (slot.action == action) return;  // already running here
    action->retain();
    entry->slots.push_back({action, _updating, false});
}

void ActionManager::dropAt(Entry* entry, std::size_t index) {
    Action* action = entry->slots[index].action;
    if (!action) return;
    // The slot is emptied before stop(), so a stop() that removes the same action again finds
    // nothing. The slot's reference is released last and keeps the action alive through stop().
    entry->slots[index].action = nullptr;
    _garbage = true;
    // An action that never started has no target and gets no stop().
    if (action->getTarget()) action->stop();
    action->release();
    // Outside an update this may delete the entry, so callers either return at once or set
    // _updating around their loop.
    if (!_updating) collectGarbage();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* entry = find(action->getOriginalTarget());
    if (!entry) return;
    for (std::size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i].action == action) {
            dropAt(entry, i);
            // `entry` may be gone by now, so the loop must not look at it again.
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    bool wasUpdating = _updating;
    // Hold off the clean-up: a stop() may remove more actions of this same target.
    _updating = true;
    // The size is read anew each round, so an action that a stop() adds to this target is dropped
    // too.
    for (std::size_t i = 0; i < entry->slots.size(); ++i) dropAt(entry, i);
    // Restores the old value instead of false: when called from inside update(), the clean-up is
    // left to that update.
    _updating = wasUpdating;
    if (!_updating) collectGarbage();
}

void ActionManager::removeAllActions() {
    // The targets are copied because each removal can rebuild _entries. One whose entry has gone
    // in the meantime is looked up by address alone and skipped.
    std::vector<Node*> targets;
    for (Entry* entry : _entries) targets.push_back(entry->target);
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (std::size_t i = 0; i < entry->slots.size(); ++i) {
        Action* action = entry->slots[i].action;
        if (action && action->getTag() == tag) {
            dropAt(entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    bool wasUpdating = _updating;
    _updating = true;
    for (std::size_t i = 0; i < entry->slots.size(); ++i) {
        Action* action = entry->slots[i].action;
        if (action && action->getTag() == tag) dropAt(entry, i);
    }
    _updating = wasUpdating;
    if (!_updating) collectGarbage();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* entry = find(target);
    if (!entry) return nullptr;
    for (const auto& slot : entry->slots)
        if (slot.action && slot.action->getTag() == tag) return slot.action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* entry = find(target);
    if (!entry) return 0;
    // Emptied slots stay in the list until the clean-up, so slots.size() could be too high. Paused
    // and pending actions are counted.
    return static_cast<std::size_t>(std::count_if(entry->slots.begin(), entry->slots.end(),
                                                  [](const Entry::Slot& s) { return s.action != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    // An action may call update() itself; the inner call steps actions but leaves the pending
    // flags and the clean-up to the outermost one.
    bool outer = !_updating;
    _updating = true;
    // Fixed up front, so targets added during this pass wait for the next one.
    const std::size_t count = _entries.size();
    for (std::size_t e = 0; e < count; ++e) {
        Entry* entry = _entries[e];
        if (entry->paused || entry->slots.empty()) continue;
        Node* target = entry->target;
        target->retain();
        for (std::size_t i = 0; i < entry->slots.size(); ++i) {
            // Slots are reached by index each time, since an action that adds another to this
            // target can reallocate the vector and leave a reference dangling.
            Action* action = entry->slots[i].action;
            if (!action || entry->slots[i].pending) continue;
            // Keeps the action alive until the checks below are done, even if its own step removes
            // it.
            action->retain();
            if (!entry->slots[i].started) {
                // Set before the call, so a nested update() does not start the action twice.
                entry->slots[i].started = true;
                action->startWithTarget(target);
            }
            // The start may have removed the action, in which case its slot is null and there is
            // nothing to step.
            if (entry->slots[i].action == action) action->step(dt);
            // The step may have stopped this action, or all of them, or paused the target.
            if (entry->slots[i].action == action && action->isDone()) dropAt(entry, i);
            action->release();
            // A pause takes effect at once: the target's later actions get no step in this pass.
            if (entry->paused) break;
        }
        target->release();
    }
    if (!outer) return;
    _updating = false;
    for (Entry* entry : _entries)
        for (auto& slot : entry->slots) slot.pending = false;
    collectGarbage();
}

void ActionManager::collectGarbage() {
    if (!_garbage) return;
    // Cleared before any work, so garbage made by the node releases at the end sets it anew and is
    // collected by its own call.
    _garbage = false;
    std::vector<Node*> released;
    std::vector<Entry*> kept;
    kept.reserve(_entries.size());
    for (Entry* entry : _entries) {
        std::erase_if(entry->slots, [](const Entry::Slot& s) { return s.action == nullptr; });
        if (entry->slots.empty()) {
            _byTarget.erase(entry->target);
            // The entry's reference to the node outlives the entry in this list until the final
            // loop gives it back.
            released.push_back(entry->target);
            delete entry;
        } else {
            kept.push_back(entry);
        }
    }
    // From here the list and the map agree again, which calls made by dying nodes rely on.
    // Surviving entries keep their order, and so the order in which targets are stepped.
    _entries.swap(kept);
    // Last, as freeing a node comes back here.
    for (Node* target : released) target->release();
}

}  // namespace eng
