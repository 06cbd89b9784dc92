// How the desktop program keeps its resident size near what the game really uses.
#pragma once

namespace eng {
class Director;
}

// glibc keeps the storage of freed pictures for later allocations, so without help the resident size
// of a level only ever grows. Once a scene change has taken effect (the pictures of the screen that went
// are freed by then) the free pages go back to the system; the next screen's allocations fault them in
// again, which costs a little at that screen's creation and nothing in the frames after it.
void giveBackFreedMemory();
void giveBackFreedMemoryOnSceneChanges(eng::Director& director);
