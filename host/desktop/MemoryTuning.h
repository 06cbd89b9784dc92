// How the desktop program keeps its resident size near what the game really uses.
#pragma once

#include <cstddef>

namespace eng {
class Director;
}

// glibc keeps the storage of freed pictures for later allocations, so without help the resident size
// of a level only ever grows. Once a scene change has taken effect (the pictures of the screen that went
// are freed by then) the free pages go back to the system; the next screen's allocations fault them in
// again, which costs a little at that screen's creation and nothing in the frames after it.
void giveBackFreedMemory();
// Mesa's llvmpipe loads LLVM, whose start-up alone (thousands of static constructors spread over its
// whole code) leaves some 45 MB of its code resident though little of it runs again until a shader is
// compiled. This drops the compiler's code pages from the resident set; the kernel keeps them in its
// page cache, and a later compile maps the pages it needs again. Part of giveBackFreedMemory. Returns
// the bytes of address space given back.
size_t dropIdleCompilerCode();
// Blocks of a megabyte and more (textures of whole pictures, their decoded pixels, the colouring
// engine's buffers) get pages of their own, which go back to the system the moment they are freed,
// instead of staying in the heap until the next scene change. glibc would otherwise raise that limit to
// the largest block freed so far (a window-sized picture) and keep all of those in the heap. Called
// once, before the GL driver is loaded.
constexpr int kOwnPagesFrom = 1024 * 1024;
void tuneAllocator();
void giveBackFreedMemoryOnSceneChanges(eng::Director& director);
