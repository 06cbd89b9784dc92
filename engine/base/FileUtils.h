#pragma once
// Finds the game's files by name along an ordered list of search paths and reads them whole.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Search paths are tried in order; the host may append one from its own thread while the game reads.
    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;

    // The first search path holding a regular file of that name, or the name itself when it is absolute
    // (or, with no search paths, relative to the working directory) and exists; empty when none does.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    // The whole file, or an empty vector when it cannot be found or read.
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    // Only the file's first maxBytes (all of it when shorter): enough for a header without reading the rest.
    std::vector<uint8_t> getDataFromFile(const std::string& filename, size_t maxBytes) const;
    std::string getStringFromFile(const std::string& filename) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
};

} // namespace eng
