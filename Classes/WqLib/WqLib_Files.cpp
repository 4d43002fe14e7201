// Folders, zip packs and the MD5 of a file (the digest itself is in WqLib_MD5.cpp).
#include "WqLib.h"

#include "base/Log.h"
#include "platform/Files.h"

#include <minizip/unzip.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A name that would leave the destination: absolute, any backslash, or a ".." component.
bool leadsOutside(const std::string& name) {
    if (name.empty() || name[0] == '/') return true;
    if (name.find('\\') != std::string::npos) return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

bool isSkipped(const std::string& name, const std::string& path) {
    if (path.find("__MACOSX") != std::string::npos || path.find(".DS_Store") != std::string::npos) return true;
    if (!name.empty() && name.back() == '/') return true; // folder entry: no folder is made for it
    return leadsOutside(name);
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Copies the open entry to path through one 4096-byte buffer. False when the file cannot be
// opened or written, a read fails, or the entry's checksum does not match.
bool copyEntry(unzFile zip, const std::string& path) {
    FILE* raw = std::fopen(path.c_str(), "wb");
    if (!raw) return false;
    std::unique_ptr<FILE, FileCloser> file(raw);
    unsigned char buffer[4096];
    bool ok = true;
    for (;;) {
        int read = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (read < 0) {
            ok = false;
            break;
        }
        if (read == 0) break;
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(read), file.get()) != static_cast<std::size_t>(read)) {
            ok = false;
            break;
        }
    }
    if (std::fclose(file.release()) != 0) ok = false;
    // Reports a CRC mismatch once the whole entry was read.
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    return ok;
}

} // namespace

int WqLib::_mkdir(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 ? 0 : -1; }

int WqLib::mkdir(const std::string& path) {
    for (std::size_t slash = path.find('/'); ; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && !folder_exists(prefix) && _mkdir(prefix) != 0) return -1;
        if (slash == std::string::npos) return 0;
    }
}

bool WqLib::folder_exists(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool WqLib::unzip(const std::string& folder, const std::string& name, const std::string& destination) {
    std::string zipPath = folder + name;
    std::string copyPath = destination + name;
    bool result = true;
    _mkdir(destination);

    bool asset = zipPath.find("assets") != std::string::npos;
    std::string openPath = zipPath;
    if (asset) {
        // App assets cannot be opened as plain files on the device: copy the bytes out first.
        std::string bytes = engine::Files::getInstance()->getDataFromFile(zipPath);
        FILE* copy = std::fopen(copyPath.c_str(), "w");
        if (!copy) return false;
        bool written = std::fwrite(bytes.data(), 1, bytes.size(), copy) == bytes.size();
        if (std::fclose(copy) != 0 || !written) {
            std::remove(copyPath.c_str());
            return false;
        }
        openPath = copyPath;
    }

    unzFile zip = unzOpen64(openPath.c_str());
    if (!zip) return false;
    if (unzGoToFirstFile(zip) != UNZ_OK) {
        unzClose(zip);
        return false;
    }

    std::vector<char> nameBuffer(256);
    int step = UNZ_OK;
    do {
        if (unzOpenCurrentFile(zip) != UNZ_OK) {
            unzClose(zip);
            return false;
        }
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            unzCloseCurrentFile(zip);
            unzClose(zip);
            return false;
        }
        nameBuffer.resize(info.size_filename + 1);
        if (unzGetCurrentFileInfo64(zip, &info, nameBuffer.data(), static_cast<uLong>(nameBuffer.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK) {
            unzCloseCurrentFile(zip);
            unzClose(zip);
            return false;
        }
        // Up to the first NUL: the same name the file system would see.
        std::string entryName(nameBuffer.data());
        std::string path = destination + entryName;
        engine::log("unzip filename : %s", path.c_str());

        if (isSkipped(entryName, path)) {
            unzCloseCurrentFile(zip);
        } else {
            std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) _mkdir(path.substr(0, slash));
            if (!copyEntry(zip, path)) result = false;
        }
        step = unzGoToNextFile(zip);
    } while (step == UNZ_OK);
    // A broken central directory ends the walk early: entries after it are missing.
    if (step != UNZ_END_OF_LIST_OF_FILE) result = false;
    unzClose(zip);

    engine::log("(WqLib::unzip:694)Remove extracted zip file : %s", zipPath.c_str());
    // A bundled asset is never deleted: a downloaded pack goes, and for an asset the copy made above.
    std::remove(asset ? copyPath.c_str() : zipPath.c_str());

    engine::log("unzip complete with result : %d", result ? 1 : 0);
    return result;
}

std::string WqLib::getMD5FromFile(const std::string& path) {
    std::string bytes = engine::Files::getInstance()->getDataFromFile(path);
    if (bytes.empty()) return "";
    return getMD5(bytes.data(), bytes.size());
}
