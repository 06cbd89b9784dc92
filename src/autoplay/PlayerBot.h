// The player bot behind --autoplay: it plays the game as a person would, from whatever save it finds,
// until a number of levels are complete. It looks at what the running screen shows (SceneView) and at
// the trace, and acts only through touches and keys that the host feeds to the engine's dispatcher,
// the same way as the mouse and input scripts. It never calls into the screens or writes their state.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "autoplay/BotEvent.h"
#include "autoplay/GesturePlayer.h"
#include "autoplay/PlayTally.h"
#include "autoplay/SceneView.h"

class PlayerBot {
public:
    // `report` gets the summary lines (one per finished level, then the totals, or why the bot gave up).
    // The bot's own choices (which customer, which category, which design) come from `seed`, never from
    // the game's random source, so that watching does not change what the game draws.
    PlayerBot(int levels, std::function<void(const std::string&)> report, uint32_t seed = 1);

    // Every trace line the game writes; may be called from any thread.
    void onTrace(const std::string& line);
    // Called before each frame is stepped, `dt` being the step the frame before took; returns what the
    // bot's fingers and keys do in the coming frame.
    std::vector<BotEvent> nextFrame(double dt);
    // The player takes over: the bot stops at once and lifts any finger it holds down.
    std::vector<BotEvent> handBack();

    bool isFinished() const { return finished_; }
    bool gaveUp() const { return gaveUp_; }
    bool handedBack() const { return handedBack_; }
    const PlayTally& tally() const { return tally_; }

private:
    using Handler = bool (PlayerBot::*)(const SceneView&);

    void drainTrace();
    void noteLine(const std::string& line);
    void track(const SceneView& view);
    void decide(const SceneView& view);
    void finish(bool gaveUp, const std::string& why);

    // What the bot does on each screen and popup; true when it queued something.
    bool onMainScreen(const SceneView& view);
    bool onSeasonScreen(const SceneView& view);
    bool onLevelScreen(const SceneView& view);
    bool onSeasonOffer(const SceneView& view);
    bool onNotEnoughCoins(const SceneView& view);
    bool onCoinShop(const SceneView& view);
    bool onSeasonCleared(const SceneView& view);
    bool onExitQuestion(const SceneView& view);
    bool onShopFloor(const SceneView& view);
    bool onConversation(const SceneView& view);
    bool onCategoryBoard(const SceneView& view);
    bool onDesignBook(const SceneView& view);
    bool onDrawingScreen(const SceneView& view);
    bool trace(const SceneView& view);
    bool colour(const SceneView& view);
    void planColouring(const ShownNode& art);
    // The spreads to turn to in the book just opened, and what to pick there.
    void planBook();

    // A node the bot may touch: shown, on the screen, at rest for a moment, in a layer that has been
    // up long enough to take touches.
    bool ready(const ShownNode* node, const SceneView& view) const;
    bool steady(const ShownNode& node, int frames) const;
    double layerAge(const std::string& layer, const SceneView& view) const;
    void tap(const ShownNode& node, double settleSeconds);
    void settle(double seconds);
    int coins(const SceneView& view) const;
    int frames(double seconds) const;

    int wantedLevels_;
    std::function<void(const std::string&)> report_;
    GesturePlayer hands_;
    PlayTally tally_;

    std::mutex traceMutex_;
    std::vector<std::string> pendingTrace_;

    long frame_ = 0;
    double seconds_ = 0;
    double lastProgress_ = 0;
    bool finished_ = false;
    bool gaveUp_ = false;
    bool handedBack_ = false;

    // What the bot has learnt.
    int season_ = 0;            // the season whose level screen it opened last
    int coinsSeen_ = -1;        // the last coin balance the trace showed; -1 until one was written
    int coinsWanted_ = 0;       // coins it is gathering for a purchase
    int buyingSeason_ = 0;      // the locked season it is buying, 0 for none
    int unpaidVideos_ = 0;      // free-coin videos asked for since coins last came in
    std::set<int> clearedSeasons_;
    bool serving_ = false;      // a customer has been called and not yet paid
    double servingUntil_ = 0;   // once paid: when the next customer may be called
    std::mt19937 random_;

    // The job in hand.
    std::vector<int> orderColours_;    // the colours of the last order
    std::vector<int> wishedColours_;   // the same when the customer wished for them, else empty
    // A node is known by its address and its order of arrival in the tree: a new node may be made where a
    // freed one was, and must not inherit what the bot learnt about the old one (nor make runs of the same
    // seed differ with the memory layout).
    using NodeKey = std::pair<const eng::Node*, uint64_t>;
    static NodeKey keyOf(const eng::Node* node);
    NodeKey bookSeen_{nullptr, 0};
    // The book last built, as its trace line told: category, designs, how many locked; the spread it
    // lies open at; the spreads the bot still means to turn to, in order; whether it means to try a
    // locked design on the spread it ends at.
    int bookCategory_ = 0;
    int bookDesigns_ = 0;
    int bookLocked_ = 0;
    int spreadNow_ = 0;
    std::vector<int> spreadPlan_;
    bool wantLocked_ = false;
    std::set<std::pair<int, int>> booksLeafed_;  // (category, designs) of the books looked through
    std::string drawPhase_;
    double phaseSince_ = 0;
    bool stickerSized_ = false;
    bool tracing_ = false;
    int traceMoves_ = 0;
    eng::Vec2 traceCentre_;
    eng::Vec2 fingerAt_;
    struct ColourStep {
        int colour = 1;
        bool shadePicked = false;
        std::vector<eng::Vec2> points;  // one tap inside each area this colour fills
        size_t next = 0;
    };
    bool colourPlanned_ = false;
    std::vector<ColourStep> colourPlan_;
    size_t colourStep_ = 0;

    struct Seen {
        eng::Vec2 centre;
        int steadyFrames = 0;
    };
    std::map<NodeKey, Seen> seen_;
    std::map<NodeKey, double> layerSince_;  // game time each layer was first seen
};
