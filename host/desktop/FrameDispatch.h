#pragma once
// Hands one frame's input to the engine's event dispatcher, and turns the player bot's events into a frame
// of input, for every host that feeds the game from a FrameInput (the desktop program and the page).

#include "FrameInput.h"

#include <vector>

#if __has_include("autoplay/PlayerBot.h")
#include "autoplay/PlayerBot.h"
#define INK_HAVE_AUTOPLAY 1
#endif

union SDL_Event;

void dispatchFrame(const FrameInput& input);
// Moves `from`'s events and shots to the end of `into`.
void append(FrameInput& into, FrameInput&& from);
// A click, a touch, the wheel or a key: the player takes over from the bot. Full screen and screenshot
// keys are for watching the demo and leave it running.
bool playerActs(const SDL_Event& e);

#ifdef INK_HAVE_AUTOPLAY
FrameInput botFrame(const std::vector<BotEvent>& events);
#endif
