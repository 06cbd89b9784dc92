#pragma once
// The desktop's own "Quit Ink Parlour?" prompt, shown over the running screen when the back key on the
// main screen reaches the host (a phone shows its own exit prompt there). Yes ends the program; No, or
// the back key again, takes the prompt away. While it is shown, nothing below gets a touch or a key.

#include "engine/scene/Layer.h"
#include "engine/base/Types.h"

#include <functional>

namespace eng {
class LayerColor;
} // namespace eng

class QuitPrompt : public eng::Layer {
public:
    // Where the buttons are, in design units (768 x 1024, origin bottom-left): their centres.
    static constexpr eng::Vec2 kYes{264, 452};
    static constexpr eng::Vec2 kNo{504, 452};
    static constexpr eng::Size kButton{190, 80};

    // `quit` is called once, when the player answers yes; `closed` when the prompt goes away without.
    static QuitPrompt* create(std::function<void()> quit, std::function<void()> closed);

private:
    using eng::Layer::init;
    bool init(std::function<void()> quit, std::function<void()> closed);
    bool touchBegan(const eng::Vec2& at);
    void close();

    std::function<void()> quit_, closed_;
    eng::LayerColor* yes_ = nullptr;
    eng::LayerColor* no_ = nullptr;
    bool answered_ = false;
};
