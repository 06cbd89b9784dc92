// Shows part of a sprite as a percentage: a bar that grows from its midpoint along the change rate's axes.
#pragma once

#include "engine/scene/Node.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer();
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    // 0..100, clamped.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    // Normalised point the bar grows from; (0, 0.5) with change rate (1, 0) grows from the left edge.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // How much each axis follows the percentage: (1, 0) is a horizontal bar, (0, 1) a vertical one.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setReverseDirection(bool reverse) { _reverse = reverse; }
    bool isReverseDirection() const { return _reverse; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }

    // The part of the sprite shown, in normalised sprite coordinates (min and max corners).
    void visibleBounds(Vec2& min, Vec2& max) const;

    std::string getDescription() const override;
    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

private:
    void drawBar(Renderer& renderer, const Mat4& transform);
    void drawRadial(Renderer& renderer, const Mat4& transform);

    Sprite* _sprite = nullptr;
    Type _type = Type::RADIAL;
    float _percentage = 0.f;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.f, 1.f};
    bool _reverse = false;
};

} // namespace eng
