#include "drawing/TattooGallery.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <memory>
#include <set>
#include <thread>

#include "app/ContentTables.h"
#include "app/GameEvents.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/render/Image.h"
#include "engine/store/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/nodes/RenderTexture.h"

namespace {

namespace fs = std::filesystem;

// Images are reference counted, so the owning pointer gives its reference back instead of
// deleting.
struct ReleaseImage {
    void operator()(eng::Image* image) const { image->release(); }
};

// Handed from the main thread to the worker whole: only one thread at a time touches the image.
struct Picture {
    std::unique_ptr<eng::Image, ReleaseImage> image;
    fs::path folder;
    std::string name;
};

// One worker for the whole game, started with the first picture. It is joined when the program ends, so a
// picture queued just before quitting is still written.
class Writer {
public:
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            quitting_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    void Queue(Picture picture) {
#ifdef __EMSCRIPTEN__
        // The browser build runs on one thread: the picture is written at once.
        Write(picture);
        return;
#endif
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(std::move(picture));
            if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        // An empty queue is not enough: the picture being written has already left it, and busy_
        // stands for that one.
        idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
    }

    // Guarded by FolderMutex(), not by mutex_; the worker never reads it.
    std::string folder;

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return quitting_ || !pending_.empty(); });
            // Quitting is acted on only once the queue is empty, so the destructor's join waits
            // for everything still pending.
            if (pending_.empty()) return;
            Picture picture = std::move(pending_.front());
            pending_.pop_front();
            busy_ = true;
            // The lock is let go during the slow write, so Queue never waits for the disk.
            lock.unlock();
            Write(picture);
            lock.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }

    void Write(const Picture& picture) {
        std::error_code ec;
        fs::create_directories(picture.folder, ec);
        ClearLeftovers(picture.folder);
        // The picture is written whole under a hidden name first and only then given its own, so a kill or
        // a full disk in the middle never leaves a broken picture in the gallery.
        const fs::path partial = picture.folder / ("." + picture.name + ".part");
        const std::string failure = " (full disk or no write access): the tattoo is not kept";
        if (!picture.image->saveToFile(partial.string())) {
            fs::remove(partial, ec);
            eng::Log::debug("gallery", "could not write " + (picture.folder / picture.name).string() + failure);
            return;
        }
        // A second job finished within the same second for the same customer and body part gets a number;
        // a picture already there is never written over, even one another game put there a moment ago.
        for (int n = 1; n < 1000; ++n) {
            const std::string name = TattooGallery::NumberedName(picture.name, n);
            const fs::path target = picture.folder / name;
            if (link(partial.c_str(), target.c_str()) == 0) {
                fs::remove(partial, ec);
                GameEvent("gallery", {{"file", name}});
                return;
            }
            if (errno == EEXIST) continue;
            // A file system without hard links: the check and the rename are two steps there.
            if ((errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) &&
                !fs::exists(target, ec)) {
                fs::rename(partial, target, ec);
                if (!ec) {
                    GameEvent("gallery", {{"file", name}});
                    return;
                }
            }
            break;
        }
        fs::remove(partial, ec);
        eng::Log::debug("gallery", "could not write " + (picture.folder / picture.name).string() + failure);
    }

    // Pictures a killed game was writing: once a run, before its first picture, those older than a
    // minute (a younger one may be another game's, still being written).
    void ClearLeftovers(const fs::path& folder) {
        if (cleared_.count(folder.string())) return;
        cleared_.insert(folder.string());
        std::error_code ec;
        const auto now = fs::file_time_type::clock::now();
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!TattooGallery::IsPartialName(it->path().filename().string())) continue;
            std::error_code e;
            const auto when = fs::last_write_time(it->path(), e);
            if (!e && now - when > std::chrono::minutes(1)) fs::remove(it->path(), e);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Picture> pending_;
    std::thread worker_;
    bool busy_ = false;
    bool quitting_ = false;
    std::set<std::string> cleared_;  // only the worker touches it
};

Writer& TheWriter() {
    static Writer writer;
    return writer;
}

std::mutex& FolderMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

void TattooGallery::SetFolder(const std::string& folder) {
    std::lock_guard lock(FolderMutex());
    TheWriter().folder = folder;
}

std::string TattooGallery::Folder() {
    {
        std::lock_guard lock(FolderMutex());
        // An explicit folder wins; otherwise a save file at data/save.db gives data/gallery.
        if (!TheWriter().folder.empty()) return TheWriter().folder;
    }
    const std::string save = eng::KeyValueStore::getInstance()->getFilePath();
    if (save.empty()) return {};
    return (fs::path(save).parent_path() / "gallery").string();
}

std::string TattooGallery::FileName(std::time_t when, int character, int bodyPart) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    // Both tables are read from index 1 up to their count; any other number gets a placeholder
    // word instead of reading outside them.
    const bool knownCustomer = character >= 1 && character <= kCharacterCount;
    const bool knownPart = bodyPart >= 1 && bodyPart <= kBodyPartCount;
    const std::string stem = std::string(stamp) + "_" + (knownCustomer ? charName[character] : "Customer") + "_" +
                             (knownPart ? ::bodyPart[bodyPart] : "BODY");
    return fs::path(stem).replace_extension("png").string();
}

std::string TattooGallery::NumberedName(const std::string& name, int n) {
    if (n <= 1) return name;
    // The number goes before the last extension only ("a.b.png" gives "a.b-3.png").
    const size_t dot = name.rfind('.');
    const size_t cut = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, cut) + "-" + std::to_string(n) + name.substr(cut);
}

bool TattooGallery::IsPartialName(const std::string& name) {
    const std::string suffix = ".part";
    return name.size() > 1 + suffix.size() && name[0] == '.' &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool TattooGallery::Save(eng::Node* screen, eng::Node* content, int character, int bodyPart) {
    const std::string folder = Folder();
    if (folder.empty() || !screen || !content) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const int width = static_cast<int>(win.width), height = static_cast<int>(win.height);
    // The drawing screen's content is flat and clips nothing: no depth or stencil to allocate and clear.
    // The target goes the moment its pixels are read, not with the frame's autoreleased objects, since
    // the picture is encoded meanwhile and a job's end is among the level's busiest moments for memory.
    eng::RenderTexture* target =
        eng::RenderTexture::createHeld(width, height, eng::PixelFormat::RGBA8888, eng::RenderTexture::Buffers::ColourOnly);
    if (!target) return false;
    target->beginWithClear(0, 0, 0, 0);
    // The content as it sits on the screen: the screen's own squeeze, then the content's place in it.
    content->visit(*target->getRenderer(), screen->getNodeToParentTransform(), 0);
    target->end();
    eng::Image* image = target->newImage();
    target->release();
    if (!image) return false;
    return Queue(image, FileName(eng::Clock::wallTime(), character, bodyPart));
}

bool TattooGallery::Queue(eng::Image* image, const std::string& name) {
    // Ownership is taken before any check, so a refused picture is released too and the caller
    // must not touch it after either result.
    std::unique_ptr<eng::Image, ReleaseImage> picture(image);
    const std::string folder = Folder();
    if (folder.empty() || !picture || !picture->getData() || picture->getWidth() <= 0 || picture->getHeight() <= 0)
        return false;
    TheWriter().Queue(Picture{std::move(picture), folder, name});
    return true;
}

void TattooGallery::WaitIdle() {
    TheWriter().WaitIdle();
}

extern "C" void ink_parlour_set_gallery_dir(const char* dir) {
    // A std::string cannot be built from a null pointer, so null becomes the empty string that
    // selects the default folder.
    TattooGallery::SetFolder(dir ? dir : "");
}

extern "C" void ink_parlour_finish_gallery() {
    TattooGallery::WaitIdle();
}
