#include "app/GameState.h"

#include <climits>

#include "engine/store/KeyValueStore.h"

namespace {
eng::KeyValueStore& store() { return *eng::KeyValueStore::getInstance(); }
}  // namespace

void saveInt(const std::string& key, int value)
{
    store().setInt(key, value);
    store().flush();
}

void saveBool(const std::string& key, bool value)
{
    store().setBool(key, value);
    store().flush();
}

void saveFloat(const std::string& key, float value)
{
    store().setFloat(key, value);
    store().flush();
}

void saveString(const std::string& key, const std::string& value)
{
    store().setString(key, value);
    store().flush();
}

int getCoin() { return store().getInt(Key::GameCoin, 0); }

// The sum is taken in 64 bits and clamped, so a balance pushed past the int range stays at the limit
// instead of overflowing; below zero is allowed (DECCoin has no lower bound).
static int clampedSum(long long a, long long b)
{
    long long sum = a + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

void INCCoin(int n) { saveInt(Key::GameCoin, clampedSum(getCoin(), n)); }
void DECCoin(int n) { saveInt(Key::GameCoin, clampedSum(getCoin(), -static_cast<long long>(n))); }

bool isExtraCoinGive() { return store().getBool(Key::ExtraCoin, false); }
void ExtraCoinVarReset() { saveBool(Key::ExtraCoin, false); }
void ExtraCoinVarTrue() { saveBool(Key::ExtraCoin, true); }

bool getSeasonUnlock(int season) { return store().getBool(Key::SeasonUnlock(season), false); }
void setSeasonUnlock(int season) { saveBool(Key::SeasonUnlock(season), true); }

bool getLevelUnlock(int season, int level) { return store().getBool(Key::LevelUnlocked(season, level), false); }
void setLevelUnlock(int season, int level) { saveBool(Key::LevelUnlocked(season, level), true); }
