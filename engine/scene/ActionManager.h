// Runs every node's actions once per frame; keeps nodes with running actions alive.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // The action starts (`startWithTarget`) and takes its first step in the next `update`, not at the call.
    void addAction(Action* action, Node* target, bool paused);
    // Stopping calls the action's `stop`, so actions with side effects (a playing sound) end them.
    void removeAction(Action* action);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every running action; removals made from inside actions take effect safely.
    void update(float dt);

private:
    struct Entry;
    Entry* find(const Node* target) const;
    void dropAt(Entry* entry, std::size_t index);
    void collectGarbage();

    std::vector<Entry*> _entries;  // order in which targets got their first action
    std::unordered_map<const Node*, Entry*> _byTarget;
    bool _updating = false;
    bool _garbage = false;
};

}  // namespace eng
