#include "MemoryTuning.h"

#include <malloc.h>

#include "engine/scene/Director.h"

void giveBackFreedMemory() { malloc_trim(0); }

void giveBackFreedMemoryOnSceneChanges(eng::Director& director) {
    director.setSceneChangedCallback([] { giveBackFreedMemory(); });
}
