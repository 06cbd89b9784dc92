// Where the build put the generated assets, and small helpers the asset tests share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace soundtest {

inline std::filesystem::path assetDir() { return INK_ASSET_DIR; }

inline std::vector<uint8_t> readBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files the generator says it owns.
inline std::set<std::string> generatedFiles()
{
    std::set<std::string> names;
    std::ifstream in(assetDir() / "soundgen-files.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.insert(line);
    return names;
}

}  // namespace soundtest
