// The gallery of finished tattoos: when a job is done, the body part with its traced line art and colours
// is written as a PNG into the gallery folder, named by date, time, customer and body part. The picture is
// taken on the main thread and encoded and written on a worker, so the game never waits for the disk; a
// write that fails costs one log line and nothing else.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace eng {
class Image;
class Node;
}

class TattooGallery {
public:
    // Where finished tattoos go; empty: "gallery" beside the save file (nowhere while the save is in memory).
    static void SetFolder(const std::string& folder);
    static std::string Folder();

    // "YYYY-MM-DD_HH-MM-SS_Customer_BODYPART.png" for the local time `when`.
    static std::string FileName(std::time_t when, int character, int bodyPart);
    // The n-th picture of one name: `name` itself for n = 1, else "-n" before the extension
    // ("..._BICEP-2.png").
    static std::string NumberedName(const std::string& name, int n);
    // The name a picture is written under before it is whole: hidden, and never a gallery picture's.
    static bool IsPartialName(const std::string& name);

    // Draws `content` as the screen `screen` shows it (its own transform included) over a transparent
    // window-sized picture and queues it for writing. False when nothing could be drawn or there is no folder.
    static bool Save(eng::Node* screen, eng::Node* content, int character, int bodyPart);
    // Queues the picture for writing as `name` in the folder, taking over the caller's reference: the
    // worker writes the very pixels read back and frees them, so a finished job costs one copy, not three.
    static bool Queue(eng::Image* image, const std::string& name);
    // Blocks until every queued picture has been written or given up on (tests, shutdown).
    static void WaitIdle();
};

// The desktop program's --gallery-dir: an empty or null folder restores the default.
extern "C" void ink_parlour_set_gallery_dir(const char* dir);
// The desktop program's last step before it closes: every queued picture written.
extern "C" void ink_parlour_finish_gallery();
