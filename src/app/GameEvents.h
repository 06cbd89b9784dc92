// The game's inner events for the trace: one "game EVENT key=value ..." line each, so tests, tools and
// the player bot can follow the play without reaching into the screens.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

using GameEventField = std::pair<const char*, std::string>;

// Writes "game NAME k1=v1 k2=v2 ..." through the engine's trace (nothing when no trace is listening).
void GameEvent(const char* name, std::initializer_list<GameEventField> fields = {});
