/*
 * Carries one frame's input into the engine and brings input from other sources into the same
 * form. Events go out one by one in list order, back keys through dispatchKey and fingers through
 * dispatchTouches, while the shots and the quit flag are not touched on the way. Bot events take
 * the same route once botFrame has turned them into a FrameInput.
 */
#include "FrameDispatch.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

#include <SDL.h>

void dispatchFrame(const FrameInput& input) {
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    for (const InputEvent& ev : input.events) {
        using K = InputEvent::Kind;
        if (ev.kind == K::KeyBack || ev.kind == K::KeyBackReleased) {
            events->dispatchKey(eng::KeyCode::BACK, ev.kind == K::KeyBack);
            continue;
        }
        std::vector<eng::TouchPoint> points;
        for (const Finger& f : ev.fingers) points.push_back(eng::TouchPoint{f.id, eng::Vec2{f.x, f.y}});
        // Indexed by Kind, so this order must match its first four enumerators. The two key kinds
        // would index past the end, but the branch above has already dealt with them.
        static const eng::TouchPhase phases[] = {eng::TouchPhase::BEGAN, eng::TouchPhase::MOVED,
                                                 eng::TouchPhase::ENDED, eng::TouchPhase::CANCELLED};
        events->dispatchTouches(phases[static_cast<int>(ev.kind)], points);
    }
}

void append(FrameInput& into, FrameInput&& from) {
    for (InputEvent& e : from.events) into.events.push_back(std::move(e));
    for (std::string& s : from.shots) into.shots.push_back(std::move(s));
    // Quit sticks: merging in a frame without it does not cancel one already asked for.
    into.quit = into.quit || from.quit;
}

bool playerActs(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) return e.key.keysym.sym != SDLK_F11 && e.key.keysym.sym != SDLK_F12;
    return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN || e.type == SDL_MOUSEWHEEL;
}

#ifdef INK_HAVE_AUTOPLAY
FrameInput botFrame(const std::vector<BotEvent>& events) {
    FrameInput out;
    using K = InputEvent::Kind;
    for (const BotEvent& e : events) {
        if (e.kind == BotEvent::Kind::Key) {
            // Keys other than BACK have no Kind to map to and are dropped.
            if (e.key == eng::KeyCode::BACK) out.events.push_back(InputEvent{e.pressed ? K::KeyBack : K::KeyBackReleased, {}});
            continue;
        }
        static const K kinds[] = {K::Began, K::Moved, K::Ended, K::Cancelled};
        InputEvent ev{kinds[static_cast<int>(e.phase)], {}};
        for (const eng::TouchPoint& p : e.points) ev.fingers.push_back(Finger{p.id, p.location.x, p.location.y});
        out.events.push_back(std::move(ev));
    }
    return out;
}
#endif
