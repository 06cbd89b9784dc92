#include "autoplay/PlayerBot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "autoplay/GameLine.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"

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
// A design in a book: its thumbnail, or its whole dark-line picture where there is no thumbnail.
bool ShowsDesign(const ShownNode& n) {
    return n.picture.rfind("DarkLineThumb", 0) == 0 || n.picture.rfind("DarkLineSticker", 0) == 0;
}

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
    if (game->event == "book") {
        bookCategory_ = game->number("category");
        bookDesigns_ = game->number("designs");
        bookLocked_ = game->number("locked");
        spreadNow_ = 0;
    }
    if (game->event == "turn") spreadNow_ = game->number("spread");
    if (game->event == "order") {
        orderColours_.clear();
        std::string list = game->fields["colours"];
        for (size_t at = 0; at <= list.size();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            if (auto c = wholeNumber(list.substr(at, comma - at))) orderColours_.push_back(*c);
            at = comma + 1;
        }
    }
    if (game->event == "wish") wishedColours_ = game->number("preference") == 1 ? std::vector<int>{} : orderColours_;
    if (game->event == "phase") {
        drawPhase_ = game->fields["name"];
        phaseSince_ = seconds_;
        if (drawPhase_ == "opening") {
            stickerSized_ = false;
            tracing_ = false;
            colourPlanned_ = false;
            colourPlan_.clear();
            colourStep_ = 0;
        }
    }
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

PlayerBot::NodeKey PlayerBot::keyOf(const eng::Node* node) {
    return NodeKey{node, node ? node->getOrderOfArrival() : 0};
}

void PlayerBot::track(const SceneView& view) {
    std::map<NodeKey, Seen> now;
    for (const ShownNode& n : view.nodes()) {
        Seen seen{n.centre, 0};
        if (auto it = seen_.find(keyOf(n.node)); it != seen_.end() && samePlace(it->second.centre, n.centre))
            seen.steadyFrames = it->second.steadyFrames + 1;
        now[keyOf(n.node)] = seen;
    }
    seen_.swap(now);
    std::map<NodeKey, double> since;
    for (const auto& [name, node] : view.layers()) {
        auto it = layerSince_.find(keyOf(node));
        since[keyOf(node)] = it != layerSince_.end() ? it->second : seconds_;
    }
    layerSince_.swap(since);
}

double PlayerBot::layerAge(const std::string& layer, const SceneView& view) const {
    eng::Node* node = view.layerNode(layer);
    auto it = node ? layerSince_.find(keyOf(node)) : layerSince_.end();
    return it == layerSince_.end() ? 0 : seconds_ - it->second;
}

bool PlayerBot::steady(const ShownNode& node, int frames) const {
    auto it = seen_.find(keyOf(node.node));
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
        {"TattooSelectionView", &PlayerBot::onDesignBook},
        {"AlphabetSelectionView", &PlayerBot::onDesignBook},
        {"TattoDrawView", &PlayerBot::onDrawingScreen},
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

// --- the job: the design book, the drawing screen -----------------------------------------------------------

namespace {

// Where a design's areas are, as a player sees them on its line art: every closed area of the picture
// that is not the outside, with one point well inside it (in picture pixels, top row first).
std::vector<eng::Vec2> areasOf(const std::string& picture) {
    std::vector<eng::Vec2> points;
    eng::Image image;
    const std::string path = eng::FileUtils::getInstance()->fullPathForFilename(picture);
    if (path.empty() || !image.initWithImageFile(path)) return points;
    const int w = image.getWidth(), h = image.getHeight();
    const uint8_t* rgba = image.getData();
    auto open = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] < 64; };
    std::vector<int> area(static_cast<size_t>(w) * h, -1);
    std::vector<int> queue;
    int next = 0;
    for (int sy = 0; sy < h; ++sy)
        for (int sx = 0; sx < w; ++sx) {
            if (!open(sx, sy) || area[static_cast<size_t>(sy) * w + sx] >= 0) continue;
            const int id = next++;
            bool outside = false;
            double cx = 0, cy = 0;
            queue.assign(1, sy * w + sx);
            area[static_cast<size_t>(sy) * w + sx] = id;
            for (size_t q = 0; q < queue.size(); ++q) {
                const int x = queue[q] % w, y = queue[q] / w;
                cx += x;
                cy += y;
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) outside = true;
                const int around[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
                for (auto [nx, ny] : around) {
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || !open(nx, ny)) continue;
                    int& mark = area[static_cast<size_t>(ny) * w + nx];
                    if (mark >= 0) continue;
                    mark = id;
                    queue.push_back(ny * w + nx);
                }
            }
            if (outside || queue.size() < 150) continue;
            cx /= static_cast<double>(queue.size());
            cy /= static_cast<double>(queue.size());
            // The pixel of the area nearest its middle that has room around it, so that the tap lands inside.
            auto roomy = [&](int x, int y) {
                for (int dy = -3; dy <= 3; ++dy)
                    for (int dx = -3; dx <= 3; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || area[static_cast<size_t>(ny) * w + nx] != id) return false;
                    }
                return true;
            };
            double best = 1e18;
            int chosen = -1;
            for (int p : queue) {
                const double d = std::hypot(p % w - cx, p / w - cy);
                if (d < best && roomy(p % w, p / w)) best = d, chosen = p;
            }
            if (chosen >= 0) points.push_back(eng::Vec2{static_cast<float>(chosen % w), static_cast<float>(chosen / w)});
        }
    return points;
}

}  // namespace

bool PlayerBot::onDesignBook(const SceneView& view) {
    const std::string& layer = view.screen();
    eng::Node* book = view.layerNode(layer);
    if (keyOf(book) != bookSeen_) {
        bookSeen_ = keyOf(book);
        planBook();
    }
    // Page by page to the next spread of the plan; a button that is dimmed means the book ends there.
    while (!spreadPlan_.empty() && spreadPlan_.front() == spreadNow_) spreadPlan_.erase(spreadPlan_.begin());
    if (!spreadPlan_.empty()) {
        const bool forward = spreadPlan_.front() > spreadNow_;
        const ShownNode* button = view.find(forward ? "LevelBook_Next.png" : "LevelBook_Prev.png", layer);
        if (button && button->opacity == 255) {
            if (!ready(button, view)) return false;
            tap(*button, 1.5);
            return true;
        }
        spreadPlan_.clear();
    }
    // The designs on the open spread lie over the ones on the pages below them; a tap takes the top one.
    std::vector<const ShownNode*> designs, locked;
    for (const ShownNode& n : view.nodes())
        if (!n.label && n.layer == layer && ShowsDesign(n) && ready(&n, view))
            (n.opacity == 255 ? designs : locked).push_back(&n);
    // A locked one once in a while, to watch the video that opens the whole category; one try a book.
    const bool tryLocked = !locked.empty() && wantLocked_;
    const auto& pool = tryLocked || designs.empty() ? locked : designs;
    if (pool.empty()) return false;
    wantLocked_ = false;
    tap(*pool[random_() % pool.size()], 2.5);
    return true;
}

void PlayerBot::planBook() {
    spreadPlan_.clear();
    wantLocked_ = false;
    if (bookDesigns_ <= 0) return;
    // Four designs to a spread, the first two on the back of the page turned over.
    const int last = (bookDesigns_ - 1) / 4;
    // A book the bot has not seen yet in this run it looks through to the end first.
    if (booksLeafed_.insert({bookCategory_, bookDesigns_}).second)
        for (int s = 1; s <= last; ++s) spreadPlan_.push_back(s);
    // Then it turns to the design it wants: any free one of the book, or now and then any locked one.
    const int locked = std::clamp(bookLocked_, 0, bookDesigns_), free = bookDesigns_ - locked;
    wantLocked_ = locked > 0 && (free == 0 || random_() % 5 == 0);
    const int design = wantLocked_ ? free + static_cast<int>(random_() % locked) : static_cast<int>(random_() % free);
    spreadPlan_.push_back(design / 4);
}

bool PlayerBot::onDrawingScreen(const SceneView& view) {
    const std::string layer = "TattoDrawView";
    auto shown = [&](const std::string& prefix) -> const ShownNode* {
        for (const ShownNode& n : view.nodes())
            if (!n.label && n.visible && n.layer == layer && n.picture.rfind(prefix, 0) == 0) return &n;
        return nullptr;
    };
    if (drawPhase_ == "sizing") {
        const ShownNode* sticker = shown("BlueLineSticker");
        if (!stickerSized_) {
            if (!ready(sticker, view)) return false;
            // A pinch that spreads or closes the fingers a little.
            const float from = std::clamp(sticker->box.size.width * 0.4f, 60.0f, 200.0f);
            const float to = from * (0.9f + 0.2f * static_cast<float>(random_() % 101) / 100.0f);
            hands_.pinch(sticker->centre, from, to, frames(0.5));
            settle(0.5);
            stickerSized_ = true;
            return true;
        }
        const ShownNode* done = view.find("Setting_done.png", layer);
        if (!ready(done, view)) return false;
        tap(*done, 1.0);
        return true;
    }
    if (drawPhase_ == "peeling") {
        const ShownNode* sticker = shown("BlueLineSticker");
        if (!shown("StickerWhitePaper0.png") || !ready(sticker, view) || seconds_ - phaseSince_ < 0.8) return false;
        tap(*sticker, 2.0);
        return true;
    }
    if (drawPhase_ == "tracing") return trace(view);
    if (drawPhase_ == "colouring") return colour(view);
    return false;
}

bool PlayerBot::trace(const SceneView& view) {
    const std::string layer = "TattoDrawView";
    const ShownNode* machine = view.find("TattooUseTool1.png", layer);
    if (tracing_) {
        // The line art is traced: the machine is put away by itself.
        if (!machine || traceMoves_ > 600) {
            hands_.up(fingerAt_);
            tracing_ = false;
            settle(0.5);
            return true;
        }
        // The machine's tip is its lower left corner; it goes round in a small circle over the design.
        const eng::Vec2 tipOffset{machine->box.origin.x + 8 - fingerAt_.x, machine->box.origin.y + 8 - fingerAt_.y};
        const float angle = 0.35f * static_cast<float>(traceMoves_++);
        const eng::Vec2 tip{traceCentre_.x + 30 * std::cos(angle), traceCentre_.y + 30 * std::sin(angle)};
        fingerAt_ = eng::Vec2{tip.x - tipOffset.x, tip.y - tipOffset.y};
        hands_.move(fingerAt_);
        return true;
    }
    const ShownNode* tool = view.find("TattooThumbTool1.png", layer);
    const ShownNode* sticker = nullptr;
    for (const ShownNode& n : view.nodes())
        if (!n.label && n.layer == layer && n.picture.rfind("DarkLineSticker", 0) == 0) sticker = &n;
    const ShownNode* colourTool = view.find("TattooThumbTool2.png", layer);
    // Traced: the colour tool lights up.
    if (colourTool && colourTool->white && ready(colourTool, view) && !machine) {
        tap(*colourTool, 1.5);
        return true;
    }
    if (!tool || !tool->white || !ready(tool, view) || !sticker || seconds_ - phaseSince_ < 1.0) return false;
    traceCentre_ = sticker->centre;
    fingerAt_ = tool->centre;
    traceMoves_ = 0;
    tracing_ = true;
    hands_.down(fingerAt_);
    return true;
}

bool PlayerBot::colour(const SceneView& view) {
    const std::string layer = "TattoDrawView";
    if (!colourPlanned_) {
        const ShownNode* art = nullptr;
        for (const ShownNode& n : view.nodes())
            if (!n.label && n.visible && n.layer == layer && n.picture.rfind("DarkLineSticker", 0) == 0 && n.opacity == 255)
                art = &n;
        if (!art || !steady(*art, kSteadyFrames)) return false;
        planColouring(*art);
        colourPlanned_ = true;
    }
    if (colourStep_ >= colourPlan_.size()) {
        const ShownNode* done = view.find("Setting_FinalDone.png", layer);
        if (!ready(done, view) || done->scale < 0.9f) return false;
        tap(*done, 3.0);
        return true;
    }
    ColourStep& step = colourPlan_[colourStep_];
    if (!step.shadePicked) {
        // The shade panel of the colour is up: pick one of its first shades.
        const std::string shade = "ShadeThumb" + std::to_string(step.colour) + "_";
        std::vector<const ShownNode*> shades;
        for (const ShownNode& n : view.nodes())
            if (!n.label && n.layer == layer && n.picture.rfind(shade, 0) == 0 && ready(&n, view)) shades.push_back(&n);
        if (!shades.empty() && view.find("done_btn.png", layer)) {
            tap(*shades[random_() % shades.size()], 0.6);
            step.shadePicked = true;
            return true;
        }
        const ShownNode* swatch = view.find("ColorThumb" + std::to_string(step.colour) + ".png", layer);
        if (ready(swatch, view)) {
            tap(*swatch, 1.5);
            return true;
        }
        // Back from the shade panel, or the colour on the panel's other page.
        if (const ShownNode* done = view.find("done_btn.png", layer); ready(done, view) && done->centre.x < 768) {
            tap(*done, 1.5);
            return true;
        }
        const ShownNode* arrow = view.find(step.colour > 4 ? "Color_Panel_Down.png" : "Color_Panel_Up.png", layer);
        if (!ready(arrow, view) || arrow->opacity != 255) return false;
        tap(*arrow, 0.8);
        return true;
    }
    if (step.next < step.points.size()) {
        hands_.tap(step.points[step.next++]);
        settle(0.2);
        return true;
    }
    ++colourStep_;
    return true;
}

void PlayerBot::planColouring(const ShownNode& art) {
    colourPlan_.clear();
    colourStep_ = 0;
    // Most of the time the customer's wished colours, otherwise colours of the bot's own choosing.
    std::vector<int> colours = wishedColours_;
    if (colours.empty() || random_() % 5 == 0) {
        colours.clear();
        while (colours.size() < 3) {
            const int c = 1 + static_cast<int>(random_() % 8);
            if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
        }
    }
    for (int c : colours) colourPlan_.push_back(ColourStep{c, false, {}, 0});
    const std::vector<eng::Vec2> areas = areasOf(art.picture);
    const eng::Size size = art.node->getContentSize();
    eng::Image probe;
    int pw = 0, ph = 0;
    if (probe.initWithImageFile(eng::FileUtils::getInstance()->fullPathForFilename(art.picture)))
        pw = probe.getWidth(), ph = probe.getHeight();
    if (pw == 0 || ph == 0) return;
    const eng::Mat4 toWorld = art.node->getNodeToWorldTransform();
    size_t k = 0;
    for (const eng::Vec2& p : areas) {
        // Picture pixels (top row first) to the node's own space, then to the screen.
        const eng::Vec2 local{(p.x + 0.5f) * size.width / static_cast<float>(pw),
                              (static_cast<float>(ph) - p.y - 0.5f) * size.height / static_cast<float>(ph)};
        const eng::Vec2 at = toWorld.transformPoint(local);
        // The panels stand at the left edge; a tap there would be theirs.
        if (!SceneView::onScreen(at) || at.x < 150) continue;
        colourPlan_[k++ % colourPlan_.size()].points.push_back(at);
    }
}
