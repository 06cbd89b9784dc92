// "You have cleared the season": drops in over the level screen, stays three seconds, leaves by itself.
#pragma once

#include "engine/scene/Layer.h"

class CongratulationPopup : public eng::Layer {
public:
    static CongratulationPopup* create();
    bool init() override;
};
