#pragma once
#include <string>

namespace testsupport {

// A fresh temporary folder, removed with everything in it when this goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Always ends in "/".
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

} // namespace testsupport
