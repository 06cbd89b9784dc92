#include "MemoryTuning.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/scene/Director.h"

namespace {

// Executable pages of the shader compiler the GL driver loaded. Only r-x file mappings qualify: their
// pages are never written, so dropping them loses nothing and the next touch maps them again.
bool isCompilerCode(const char* perms, const char* path) {
    return std::strncmp(perms, "r-xp", 4) == 0 && std::strstr(path, "/libLLVM") != nullptr;
}

} // namespace

size_t dropIdleCompilerCode() {
    std::ifstream maps("/proc/self/maps");
    size_t dropped = 0;
    std::string line;
    while (std::getline(maps, line)) {
        uintptr_t from = 0, to = 0;
        char perms[8] = {};
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %7s %*s %*s %*s %n", &from, &to, perms, &pathAt) < 3 || pathAt <= 0)
            continue;
        if (!isCompilerCode(perms, line.c_str() + pathAt)) continue;
        if (madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) dropped += to - from;
    }
    return dropped;
}

void giveBackFreedMemory() {
    malloc_trim(0);
    dropIdleCompilerCode();
}

void tuneAllocator() { mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom); }

void giveBackFreedMemoryOnSceneChanges(eng::Director& director) {
    director.setSceneChangedCallback([] { giveBackFreedMemory(); });
}
