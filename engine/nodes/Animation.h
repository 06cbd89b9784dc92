// Frame animation: a list of frames shown one after another on a node that can display frames.
#pragma once

#include <vector>

#include "engine/scene/Action.h"

namespace eng {

// A node that shows one frame at a time (the drawing side's Sprite implements it with its sprite frames).
// Frames are passed as Ref so the core needs no knowledge of what a frame is.
class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    virtual void setDisplayFrame(Ref* frame) = 0;
    // The frame shown now (retained by the node), or null.
    virtual Ref* getDisplayFrame() const = 0;
};

class Animation : public Ref {
public:
    // `loops` rounds of the frames, each shown for `delayPerUnit` seconds. Null when there are no frames.
    static Animation* create(const std::vector<Ref*>& frames, float delayPerUnit, unsigned loops = 1);
    template <class Frame>
    static Animation* createWithFrames(const std::vector<Frame*>& frames, float delayPerUnit,
                                       unsigned loops = 1) {
        return create(std::vector<Ref*>(frames.begin(), frames.end()), delayPerUnit, loops);
    }
    ~Animation() override;
    bool init(const std::vector<Ref*>& frames, float delayPerUnit, unsigned loops);

    void addFrame(Ref* frame);
    const std::vector<Ref*>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    unsigned getLoops() const { return _loops; }
    void setLoops(unsigned loops) { _loops = loops; }
    // Put the frame the node showed before back when the animation ends.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    // One round of the frames.
    float getDuration() const { return _delayPerUnit * static_cast<float>(_frames.size()); }
    Animation* clone() const;

private:
    std::vector<Ref*> _frames;
    float _delayPerUnit = 0.f;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Runs an Animation on a FrameTarget node; on other nodes it only takes time.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    bool init(Animation* animation);
    Animation* getAnimation() const { return _animation; }

    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Animation* _animation = nullptr;
    Ref* _originalFrame = nullptr;
    int _shown = -1;
};

}  // namespace eng
