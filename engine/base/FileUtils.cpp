/*
 * Turns a file name into a path on disk and reads the file's bytes from there. The reading methods
 * resolve the name with fullPathForFilename and hand the result to readStart, so a name that
 * resolves to nothing arrives as an empty path and yields empty data. The list of search paths is
 * shared between threads and is touched only under the mutex, which is not held during disk
 * access.
 */
#include "engine/base/FileUtils.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace eng {

namespace {

bool isRegularFile(const std::filesystem::path& p) {
    // With an error_code the query returns false on failure instead of throwing, so a path that
    // cannot be examined counts as no file.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

std::vector<uint8_t> readStart(const std::string& path, size_t maxBytes) {
    std::vector<uint8_t> data;
    if (path.empty() || maxBytes == 0) return data;
    std::ifstream in(path, std::ios::binary);
    if (!in) return data;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg gives -1 when it fails, so this covers a failed seek as well as an empty file.
    if (size <= 0) return data;
    if (static_cast<unsigned long long>(size) > maxBytes) size = static_cast<std::streamoff>(maxBytes);
    in.seekg(0, std::ios::beg);
    data.resize(static_cast<size_t>(size));
    // A read that ends early fails the stream, and the partial bytes are dropped: callers get the
    // full requested length or nothing.
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) data.clear();
    return data;
}

} // namespace

FileUtils* FileUtils::getInstance() {
    // Made once and never destroyed: a static object elsewhere may still reach it while the program exits.
    static FileUtils* const instance = new FileUtils();
    return instance;
}

void FileUtils::addSearchPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    searchPaths_.push_back(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    searchPaths_ = paths;
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return {};
    std::filesystem::path name(filename);
    if (name.is_absolute()) return isRegularFile(name) ? filename : std::string();

    // Works on a copy, so another thread can add a path during the disk checks; the next lookup
    // sees it.
    std::vector<std::string> paths = getSearchPaths();
    if (paths.empty()) return isRegularFile(name) ? filename : std::string();
    for (const std::string& dir : paths) {
        // An empty search path means the working directory, as a host may hand us one.
        std::filesystem::path candidate = dir.empty() ? name : std::filesystem::path(dir) / name;
        if (isRegularFile(candidate)) return candidate.string();
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    return readStart(fullPathForFilename(filename), SIZE_MAX);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename, size_t maxBytes) const {
    return readStart(fullPathForFilename(filename), maxBytes);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<uint8_t> data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

} // namespace eng
