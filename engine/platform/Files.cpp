/*
 * Resolves names through an ordered list of root folders and reads, writes and parses files. The
 * roots and the writable folder share one process-wide state behind a shared mutex, which path
 * lookups take shared and changes take exclusively. Roots are made absolute and slash-terminated
 * when stored, so a lookup only joins strings and takes the first match. The read methods all
 * resolve this way, while writeStringToFile uses its path exactly as given.
 */
#include "platform/Files.h"

#include "base/Log.h"
#include "platform/PlistParser.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <shared_mutex>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

namespace {

struct FilesState {
    mutable std::shared_mutex mutex;
    std::vector<std::string> searchPaths;  // absolute, each ending in "/"
    std::string writablePath;              // ends in "/"; empty until set
};

FilesState& state() {
    // Built on first use, with initialization that C++ makes thread-safe, so it also works during
    // other files' static initialization.
    static FilesState s;
    return s;
}

std::string withSlash(std::string p) {
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

// Absolute, lexically normal folder path ending in "/".
std::string normalFolder(const std::string& path) {
    std::error_code ec;
    // A relative folder is fixed against the working folder now, so a later change of that folder
    // doesn't move the root. For example, "/a/b/../c" ends up as "/a/c/".
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) p = fs::path(path);
    std::string s = p.lexically_normal().string();
    return withSlash(s);
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload returns false on a failed lookup instead of throwing.
    return !path.empty() && fs::is_regular_file(fs::path(path), ec);
}

bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    // An empty file sets the fail bit on buf, not on in, so it still counts as read. On failure
    // out is left untouched.
    if (in.bad()) return false;
    out = buf.str();
    return true;
}

} // namespace

Files::Files() = default;

Files* Files::getInstance() {
    static Files instance;
    return &instance;
}

std::string Files::getWritablePath() const {
    std::shared_lock<std::shared_mutex> lock(state().mutex);
    if (!state().writablePath.empty()) return state().writablePath;
    // Not set by the host or the test: the working folder, so the result still ends in "/".
    std::error_code ec;
    std::string cwd = fs::current_path(ec).string();
    return withSlash(ec ? std::string(".") : cwd);
}

void Files::setWritablePath(const std::string& path) {
    std::unique_lock<std::shared_mutex> lock(state().mutex);
    // An empty path stays empty instead of becoming "/", which lets getWritablePath fall back to
    // the working folder.
    state().writablePath = path.empty() ? std::string() : withSlash(path);
}

void Files::setSearchPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> normal;
    normal.reserve(paths.size());
    for (const auto& p : paths) {
        // Normalizing happens before the lock is taken, so readers wait only for the final move.
        if (!p.empty()) normal.push_back(normalFolder(p));
    }
    std::unique_lock<std::shared_mutex> lock(state().mutex);
    state().searchPaths = std::move(normal);
}

const std::vector<std::string>& Files::getSearchPaths() const {
    // The list changes only during setup (before worker threads read files).
    return state().searchPaths;
}

void Files::addSearchPath(const std::string& path, bool front) {
    if (path.empty()) return;
    std::string p = normalFolder(path);
    std::unique_lock<std::shared_mutex> lock(state().mutex);
    auto& paths = state().searchPaths;
    if (front) paths.insert(paths.begin(), p);
    else paths.push_back(p);
}

std::string Files::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return std::string();
    // Absolute names skip the roots and need no lock.
    if (filename[0] == '/') return isRegularFile(filename) ? filename : std::string();
    std::shared_lock<std::shared_mutex> lock(state().mutex);
    for (const auto& root : state().searchPaths) {
        // The stored slash makes plain joining work: "/data/assets/" and "img/a.png" give
        // "/data/assets/img/a.png". An earlier root hides the same name in later ones.
        std::string candidate = root + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    return std::string();
}

bool Files::isFileExist(const std::string& path) const { return !fullPathForFilename(path).empty(); }

bool Files::isDirectoryExist(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code ec;
    if (path[0] == '/') return fs::is_directory(fs::path(path), ec);
    std::shared_lock<std::shared_mutex> lock(state().mutex);
    for (const auto& root : state().searchPaths) {
        if (fs::is_directory(fs::path(root + path), ec)) return true;
    }
    return false;
}

bool Files::isAssetPath(const std::string& fullPath) const {
    if (fullPath.empty() || fullPath[0] != '/') return false;
    // Dots are resolved first, so "/r/assets/../x" becomes "/r/x" and doesn't match the root
    // "/r/assets/". The root's trailing slash likewise keeps "/r/assets2/x" out.
    std::string normal = fs::path(fullPath).lexically_normal().string();
    std::shared_lock<std::shared_mutex> lock(state().mutex);
    for (const auto& root : state().searchPaths) {
        if (normal.compare(0, root.size(), root) != 0) continue;
        // The root itself must sit in (or be) a folder named "assets".
        for (const auto& part : fs::path(root)) {
            if (part == "assets") return true;
        }
    }
    return false;
}

std::string Files::getDataFromFile(const std::string& path) const {
    std::string full = fullPathForFilename(path);
    std::string data;
    // Missing, unreadable and empty files all give "", so use isFileExist to tell a missing one
    // apart.
    if (full.empty() || !readWhole(full, data)) return std::string();
    return data;
}

std::string Files::getStringFromFile(const std::string& path) const { return getDataFromFile(path); }

ValueMap Files::getValueMapFromFile(const std::string& path) const {
    std::string full = fullPathForFilename(path);
    if (full.empty()) return ValueMap();
    std::string text;
    if (!readWhole(full, text)) return ValueMap();
    bool ok = false;
    ValueMap map = parsePlist(text, &ok);
    // Only a parse failure is logged; a missing or unreadable file returns an empty map silently.
    if (!ok) log("Files: malformed plist %s", path.c_str());
    return map;
}

ValueMap Files::parsePlist(const std::string& xml, bool* ok) {
    ValueMap map;
    bool parsed = PlistParser::parse(xml, map);
    if (ok) *ok = parsed;
    return map;
}

bool Files::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    // Opening discards the old contents at once and creates no folders, so the parent must already
    // exist.
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closed before the check so that buffered data is written out and a late error, such as a
    // full disk, shows in fail().
    out.close();
    return !out.fail();
}

void Files::reset() {
    std::unique_lock<std::shared_mutex> lock(state().mutex);
    state().searchPaths.clear();
    state().writablePath.clear();
}

} // namespace engine
