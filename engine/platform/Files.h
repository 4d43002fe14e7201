#pragma once
#include "platform/Value.h"

#include <string>
#include <vector>

namespace engine {

// File utilities, one per process. Reads are safe from any thread once the search paths are set.
class Files {
public:
    static Files* getInstance();

    // Always ends in "/". Set by the host or the test.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Asset roots, tried in order. Relative names resolve through them; absolute paths as they are.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const;
    void addSearchPath(const std::string& path, bool front = false);

    // Absolute path of the first match, or "" when nothing matches.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;
    // True when the path lies in a bundled asset root (the staged "assets/" folder).
    bool isAssetPath(const std::string& fullPath) const;

    // Whole file; empty when missing.
    std::string getDataFromFile(const std::string& path) const;
    std::string getStringFromFile(const std::string& path) const;
    // A plist dictionary; empty when missing or malformed.
    ValueMap getValueMapFromFile(const std::string& path) const;
    // Parses plist XML text.
    static ValueMap parsePlist(const std::string& xml, bool* ok = nullptr);

    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    void reset();

private:
    Files();
};

} // namespace engine
