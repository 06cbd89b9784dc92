#include "MemoryTuning.h"

#include <malloc.h>

#include "engine/scene/Director.h"

void giveBackFreedMemory() { malloc_trim(0); }

void tuneAllocator() { mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom); }

void giveBackFreedMemoryOnSceneChanges(eng::Director& director) {
    director.setSceneChangedCallback([] { giveBackFreedMemory(); });
}
