#include "drawing/TattooGallery.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <memory>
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
        idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
    }

    std::string folder;

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return quitting_ || !pending_.empty(); });
            if (pending_.empty()) return;
            Picture picture = std::move(pending_.front());
            pending_.pop_front();
            busy_ = true;
            lock.unlock();
            Write(picture);
            lock.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }

    static void Write(const Picture& picture) {
        std::error_code ec;
        fs::create_directories(picture.folder, ec);
        // A second job finished within the same second for the same customer and body part gets a number.
        std::string name = picture.name;
        for (int n = 2; fs::exists(picture.folder / name, ec) && n < 100; ++n)
            name = fs::path(fs::path(picture.name).stem().string() + "-" + std::to_string(n)).replace_extension("png").string();
        if (picture.image->saveToFile((picture.folder / name).string())) {
            GameEvent("gallery", {{"file", name}});
        } else {
            fs::remove(picture.folder / name, ec);
            eng::Log::debug("gallery", "could not write " + (picture.folder / name).string() +
                                           " (full disk or no write access): the tattoo is not kept");
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Picture> pending_;
    std::thread worker_;
    bool busy_ = false;
    bool quitting_ = false;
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
    const bool knownCustomer = character >= 1 && character <= kCharacterCount;
    const bool knownPart = bodyPart >= 1 && bodyPart <= kBodyPartCount;
    const std::string stem = std::string(stamp) + "_" + (knownCustomer ? charName[character] : "Customer") + "_" +
                             (knownPart ? ::bodyPart[bodyPart] : "BODY");
    return fs::path(stem).replace_extension("png").string();
}

bool TattooGallery::Save(eng::Node* screen, eng::Node* content, int character, int bodyPart) {
    const std::string folder = Folder();
    if (folder.empty() || !screen || !content) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const int width = static_cast<int>(win.width), height = static_cast<int>(win.height);
    eng::RenderTexture* target = eng::RenderTexture::create(width, height);
    if (!target) return false;
    target->retain();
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
    TattooGallery::SetFolder(dir ? dir : "");
}

extern "C" void ink_parlour_finish_gallery() {
    TattooGallery::WaitIdle();
}
