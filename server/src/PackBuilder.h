#pragma once
// Builds the data packs at start: one zip per fixture folder (entries relative to the folder,
// files only, sorted, fixed time stamps so the MD5 is stable across restarts).
#include <string>
#include <vector>

struct Pack {
    std::string fileName; // "theme3.zip"
    std::string bytes;
    std::string md5;      // lowercase hex of the bytes
};

class PackBuilder {
public:
    // Zips every regular file under folder; false with a message when it cannot.
    static bool build(const std::string& folder, const std::string& fileName, Pack& out, std::string& error);
    static std::string md5Hex(const std::string& bytes);
};
