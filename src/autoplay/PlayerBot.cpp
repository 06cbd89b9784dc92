#include "autoplay/PlayerBot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "autoplay/GameLine.h"

namespace {

// Longest the bot plays on without getting anywhere before it gives up (game seconds): well beyond one
// tattoo job, or a free-coin cooldown of 180 s.
constexpr double kStallSeconds = 600;
// How long a layer must have been up, and a node at rest, before the bot touches it: screens and popups
// refuse touches while they open.
constexpr double kLayerSettleSeconds = 1.8;
constexpr int kSteadyFrames = 8;
constexpr int kSeasonPrice = 500;
constexpr int kSeasons = 4;
constexpr int kLevelsPerSeason = 20;
constexpr int kUnpaidVideosLimit = 3;

const eng::Vec2 kSwipeRight{600, 512};
const eng::Vec2 kSwipeLeft{200, 512};

// Buttons pulse and spin about their middle; a node whose middle stays put is at rest for a finger.
bool samePlace(eng::Vec2 a, eng::Vec2 b) { return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f; }

std::optional<int> wholeNumber(const std::string& text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// What counts as getting somewhere: another screen, coins coming or going, a customer paid, a level done.
// Taps that change nothing, however many, do not.
bool isProgress(const std::string& line) {
    for (const char* kind : {"scene ", "push ", "pop", "store GameCoin=", "game paid ", "game level-complete "})
        if (line.rfind(kind, 0) == 0) return true;
    return false;
}

}  // namespace

PlayerBot::PlayerBot(int levels, std::function<void(const std::string&)> report, uint32_t seed)
    : wantedLevels_(levels), report_(std::move(report)), random_(seed) {}

void PlayerBot::onTrace(const std::string& line) {
    std::lock_guard lock(traceMutex_);
    pendingTrace_.push_back(line);
}

void PlayerBot::drainTrace() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(traceMutex_);
        lines.swap(pendingTrace_);
    }
    for (const std::string& line : lines) noteLine(line);
}

void PlayerBot::noteLine(const std::string& line) {
    if (isProgress(line)) lastProgress_ = seconds_;
    if (tally_.onLine(line, frame_, seconds_) && report_) report_(PlayTally::describe(tally_.levels().back()));
    static const std::string kCoins = "store GameCoin=";
    if (line.rfind(kCoins, 0) == 0) {
        if (auto n = wholeNumber(line.substr(kCoins.size()))) {
            if (*n > coinsSeen_) unpaidVideos_ = 0;
            coinsSeen_ = *n;
        }
        return;
    }
    if (buyingSeason_ && line == "store SeasonUnlock" + std::to_string(buyingSeason_) + "=true") {
        buyingSeason_ = 0;
        coinsWanted_ = 0;
        return;
    }
    auto game = GameLine::parse(line);
    if (!game) return;
    if (game->event == "called") serving_ = true;
    // The next customer can be called once the one served starts to leave, half a second after paying.
    if (game->event == "paid") servingUntil_ = seconds_ + 1.0;
    if (game->event == "level-complete") {
        serving_ = false;
        if (game->number("day") == kLevelsPerSeason) clearedSeasons_.insert(game->number("season"));
    }
}

std::vector<BotEvent> PlayerBot::nextFrame(double dt) {
    if (finished_ || handedBack_) return {};
    if (frame_ > 0) seconds_ += dt;
    ++frame_;
    drainTrace();
    const SceneView view = SceneView::look();
    track(view);
    if (hands_.idle()) {
        const bool done = tally_.levels().size() >= static_cast<size_t>(wantedLevels_) && !tally_.inLevel() &&
                          view.screen() == "SubLevelScreen";
        if (done) {
            finish(false, {});
            return {};
        }
        if (seconds_ - lastProgress_ > kStallSeconds) {
            finish(true, "nothing happened for " + std::to_string(static_cast<int>(kStallSeconds)) +
                             " s on " + (view.screen().empty() ? std::string("a scene change") : view.screen()));
            return hands_.cancel();
        }
        decide(view);
    }
    return hands_.nextFrame();
}

std::vector<BotEvent> PlayerBot::handBack() {
    handedBack_ = true;
    return hands_.cancel();
}

void PlayerBot::finish(bool gaveUp, const std::string& why) {
    finished_ = true;
    gaveUp_ = gaveUp;
    if (!report_) return;
    report_(PlayTally::describeTotals(tally_.totals(seconds_, frame_), tally_.levels().size()));
    if (gaveUp) report_("autoplay gave up: " + why);
}

void PlayerBot::track(const SceneView& view) {
    std::map<eng::Node*, Seen> now;
    for (const ShownNode& n : view.nodes()) {
        Seen seen{n.centre, 0};
        if (auto it = seen_.find(n.node); it != seen_.end() && samePlace(it->second.centre, n.centre))
            seen.steadyFrames = it->second.steadyFrames + 1;
        now[n.node] = seen;
    }
    seen_.swap(now);
    std::map<eng::Node*, double> since;
    for (const auto& [name, node] : view.layers()) {
        auto it = layerSince_.find(node);
        since[node] = it != layerSince_.end() ? it->second : seconds_;
    }
    layerSince_.swap(since);
}

double PlayerBot::layerAge(const std::string& layer, const SceneView& view) const {
    eng::Node* node = view.layerNode(layer);
    auto it = layerSince_.find(node);
    return it == layerSince_.end() ? 0 : seconds_ - it->second;
}

bool PlayerBot::steady(const ShownNode& node, int frames) const {
    auto it = seen_.find(node.node);
    return it != seen_.end() && it->second.steadyFrames >= frames;
}

int PlayerBot::frames(double seconds) const { return static_cast<int>(std::lround(seconds * 60)); }

void PlayerBot::settle(double seconds) { hands_.wait(frames(seconds)); }

void PlayerBot::tap(const ShownNode& node, double settleSeconds) {
    hands_.tap(node.centre);
    settle(settleSeconds);
}

int PlayerBot::coins(const SceneView& view) const {
    // The score panel shows the balance; the trace has it when the panel is not up.
    if (const ShownNode* panel = view.find("CoinPanel.png"))
        for (const ShownNode* label : view.labelsOn(panel->node))
            if (auto n = wholeNumber(label->picture)) return *n;
    return std::max(coinsSeen_, 0);
}

void PlayerBot::decide(const SceneView& view) {
    if (view.inTransition() || view.screen().empty()) return;
    static const std::map<std::string, Handler> popups = {
        {"CongratulationPopup", &PlayerBot::onSeasonCleared}, {"PurchaseCoinPopup", &PlayerBot::onCoinShop},
        {"InsufficientCoinPopup", &PlayerBot::onNotEnoughCoins}, {"CategoryPopup", &PlayerBot::onSeasonOffer},
        {"ExitPopUp", &PlayerBot::onExitQuestion}, {"TalkingPopup", &PlayerBot::onConversation},
        {"CategorySelectionView", &PlayerBot::onCategoryBoard},
    };
    static const std::map<std::string, Handler> screens = {
        {"MainScreen", &PlayerBot::onMainScreen},
        {"MainLevelScreen", &PlayerBot::onSeasonScreen},
        {"SubLevelScreen", &PlayerBot::onLevelScreen},
        {"PlayArea", &PlayerBot::onShopFloor},
    };
    // The topmost popup the bot knows takes the touches; the screen under it waits until it is gone.
    const auto& layers = view.layers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (auto popup = popups.find(it->first); popup != popups.end()) {
            (this->*popup->second)(view);
            return;
        }
    if (auto screen = screens.find(view.screen()); screen != screens.end()) (this->*screen->second)(view);
}

bool PlayerBot::ready(const ShownNode* node, const SceneView& view) const {
    return node && node->visible && node->box.size.width > 1 && node->box.size.height > 1 &&
           SceneView::onScreen(node->centre) && steady(*node, kSteadyFrames) &&
           layerAge(node->layer, view) >= kLayerSettleSeconds && layerAge(view.screen(), view) >= kLayerSettleSeconds;
}

// --- the menus ------------------------------------------------------------------------------------------------

bool PlayerBot::onMainScreen(const SceneView& view) {
    const ShownNode* play = view.find("MS_play_btn.png");
    if (!ready(play, view) || play->opacity != 255) return false;
    tap(*play, 3.0);
    return true;
}

bool PlayerBot::onSeasonScreen(const SceneView& view) {
    std::map<int, const ShownNode*> cards;
    for (auto [n, node] : view.numbered("MainLevelScreen%d.png"))
        if (node->layer == "MainLevelScreen") cards[n] = node;
    if (cards.size() != kSeasons) return false;
    // The season in the middle is shown at full size; the strip is at rest only then.
    const ShownNode* middle = nullptr;
    int middleSeason = 0;
    for (auto [n, card] : cards)
        if (card->scale > 0.999f) middle = card, middleSeason = n;
    if (!ready(middle, view)) return false;
    // The first visit spotlights season 1; a tap on it clears the spotlight and opens it.
    if (view.findAny("IndicationHand.png")) {
        if (layerAge(view.screen(), view) < 2.5) return false;
        tap(*middle, 3.0);
        season_ = middleSeason;
        return true;
    }
    int highestOpen = 1;
    for (auto [n, card] : cards)
        if (card->opacity == 255) highestOpen = std::max(highestOpen, n);
    int target = highestOpen;
    if (clearedSeasons_.count(highestOpen) && highestOpen < kSeasons) target = highestOpen + 1;
    buyingSeason_ = cards[target]->opacity == 255 ? 0 : target;
    if (middleSeason != target) {
        const bool forward = middleSeason < target;
        hands_.drag(forward ? kSwipeRight : kSwipeLeft, forward ? kSwipeLeft : kSwipeRight, frames(0.3));
        settle(1.0);
        return true;
    }
    tap(*middle, 3.0);
    season_ = middleSeason;
    return true;
}

bool PlayerBot::onLevelScreen(const SceneView& view) {
    // The season's number stands beside its title.
    for (const ShownNode& n : view.nodes())
        if (n.label && n.visible && n.layer == "SubLevelScreen")
            if (auto s = wholeNumber(n.picture); s && *s >= 1 && *s <= kSeasons) season_ = *s;
    if (clearedSeasons_.count(season_) && season_ < kSeasons) {
        const ShownNode* back = view.find("Setting_prev.png", "SubLevelScreen");
        if (!ready(back, view)) return false;
        tap(*back, 3.0);
        return true;
    }
    // Open levels show their numbered picture; locked ones a padlock.
    const ShownNode* newest = nullptr;
    int newestLevel = 0;
    for (auto [n, button] : view.numbered("SubLevelScreen%d.png"))
        if (button->layer == "SubLevelScreen" && button->opacity == 255 && n > newestLevel) newest = button, newestLevel = n;
    if (!newest) return false;
    if (!SceneView::onScreen(newest->centre)) {
        const ShownNode* turn = view.find(newest->centre.x > 768 ? "SubLS_Next_Btn.png" : "SubLS_Prev_Btn.png");
        if (!ready(turn, view) || turn->opacity != 255) return false;
        tap(*turn, 1.5);
        return true;
    }
    if (!ready(newest, view)) return false;
    tap(*newest, 3.0);
    return true;
}

bool PlayerBot::onSeasonCleared(const SceneView&) {
    // It shows once per season and leaves by itself.
    if (season_) clearedSeasons_.insert(season_);
    settle(0.5);
    return true;
}

bool PlayerBot::onSeasonOffer(const SceneView& view) {
    const ShownNode* panel = view.find("Category_Coin_Panel.png", "CategoryPopup");
    const ShownNode* close = view.find("Category_Close.png", "CategoryPopup");
    int shown = 0;
    for (auto [n, title] : view.numbered("CategoryTitle%d.png"))
        if (title->layer == "CategoryPopup") shown = n;
    if (buyingSeason_ && shown == buyingSeason_ && panel && panel->opacity == 255) {
        if (!ready(panel, view)) return false;
        // Short of coins, the offer says so and points to the coin shop.
        coinsWanted_ = kSeasonPrice;
        tap(*panel, 2.0);
        return true;
    }
    if (!ready(close, view)) return false;
    tap(*close, 3.5);
    return true;
}

bool PlayerBot::onNotEnoughCoins(const SceneView& view) {
    const bool shop = coins(view) < coinsWanted_;
    const ShownNode* button = view.find(shop ? "IC_Store_Btn.png" : "Setting_close.png", "InsufficientCoinPopup");
    if (!ready(button, view)) return false;
    tap(*button, shop ? 2.0 : 3.0);
    return true;
}

bool PlayerBot::onCoinShop(const SceneView& view) {
    if (coins(view) >= coinsWanted_) {
        const ShownNode* close = view.find("Setting_close.png", "PurchaseCoinPopup");
        if (!ready(close, view)) return false;
        tap(*close, 2.0);
        return true;
    }
    // The free-coin video; while its cooldown clock shows, the bot waits it out.
    const ShownNode* card = view.find("PurCoin_Popup1.png", "PurchaseCoinPopup");
    if (view.find("Shop_clock.png", "PurchaseCoinPopup") || !ready(card, view)) {
        settle(1.0);
        return true;
    }
    if (unpaidVideos_ >= kUnpaidVideosLimit) {
        finish(true, "the free-coin video paid nothing " + std::to_string(unpaidVideos_) + " times");
        return false;
    }
    ++unpaidVideos_;
    tap(*card, 4.0);
    return true;
}

bool PlayerBot::onExitQuestion(const SceneView& view) {
    const ShownNode* stay = view.find("Exit_Continue.png", "ExitPopUp");
    if (!ready(stay, view)) return false;
    tap(*stay, 2.0);
    return true;
}

// --- a level: the shop floor, the conversation, the category board ----------------------------------------------

bool PlayerBot::onShopFloor(const SceneView& view) {
    if (serving_ && servingUntil_ > 0 && seconds_ >= servingUntil_) serving_ = false, servingUntil_ = 0;
    if (serving_) return false;
    // Seated customers sit still in full colour; walking ones are drawn a shade lighter.
    std::vector<const ShownNode*> seated;
    for (const ShownNode& n : view.nodes())
        if (!n.label && n.visible && n.layer == "PlayArea" && n.opacity == 255 &&
            n.picture.rfind("FrontSittingCharIdle", 0) == 0)
            seated.push_back(&n);
    if (seated.empty()) return false;
    // The first visit's spotlight shows the one customer that may be called.
    const ShownNode* choice = seated.front();
    if (const ShownNode* ring = view.find("Hint_CircleBoundary.png", "PlayArea")) {
        auto distance = [&](const ShownNode* n) {
            return std::hypot(n->centre.x - ring->centre.x, n->centre.y - ring->centre.y);
        };
        choice = *std::min_element(seated.begin(), seated.end(),
                                   [&](const ShownNode* a, const ShownNode* b) { return distance(a) < distance(b); });
        if (layerAge(view.screen(), view) < 3.0) return false;
    } else {
        choice = seated[random_() % seated.size()];
    }
    if (!ready(choice, view)) return false;
    tap(*choice, 1.5);
    return true;
}

bool PlayerBot::onConversation(const SceneView& view) {
    const ShownNode* next = view.find("TalkingPopup_Next.png", "TalkingPopup");
    if (!ready(next, view)) return false;
    tap(*next, 0.6);
    return true;
}

bool PlayerBot::onCategoryBoard(const SceneView& view) {
    std::vector<const ShownNode*> open;
    for (const ShownNode& n : view.nodes())
        if (!n.label && n.visible && n.layer == "CategorySelectionView" && n.opacity == 255 &&
            n.picture.rfind("CategoryName", 0) == 0)
            open.push_back(&n);
    if (open.empty()) return false;
    const ShownNode* choice = open[random_() % open.size()];
    if (!ready(choice, view)) return false;
    tap(*choice, 2.0);
    return true;
}
