/*
 * Builds one trace line, fields in the order given and values unquoted: name "coin" with n=5 gives
 * "game coin n=5".
 */
#include "app/GameEvents.h"

#include "engine/base/Trace.h"

void GameEvent(const char* name, std::initializer_list<GameEventField> fields) {
    if (!eng::Trace::isEnabled()) return;
    std::string line = std::string("game ") + name;
    for (const auto& [key, value] : fields) {
        line += ' ';
        line += key;
        line += '=';
        line += value;
    }
    eng::Trace::line(line);
}
