// Folders, zip packs and the MD5 of a file (the digest itself is in WqLib_MD5.cpp).
#include "WqLib.h"

#include "WqLibSettings.h"

#include "base/Log.h"
#include "platform/Files.h"

#include <minizip/unzip.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Entries up to this size may compress as well as they like (a blank sheet, a run of spaces).
const std::uint64_t kRatioFreeBytes = 1024u * 1024u;

WqLib::UnzipLimits s_unzipLimits = WqLib::defaultUnzipLimits();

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

// System leftovers and folder entries (no folder is made for them); names leading outside are
// skipped too, but counted apart.
bool isLeftover(const std::string& name, const std::string& path) {
    if (path.find("__MACOSX") != std::string::npos || path.find(".DS_Store") != std::string::npos) return true;
    return !name.empty() && name.back() == '/';
}

enum class Copy { Ok, Failed, OverLimit };

// What one entry may still write: the rest of the total, and its ratio to its packed size.
std::uint64_t entryAllowance(const WqLib::UnzipLimits& limits, std::uint64_t writtenSoFar, std::uint64_t packed) {
    std::uint64_t rest = limits.totalBytes > writtenSoFar ? limits.totalBytes - writtenSoFar : 0;
    std::uint64_t byRatio = packed > UINT64_MAX / std::max<std::uint64_t>(limits.maxRatio, 1)
                                ? UINT64_MAX
                                : std::max(packed * limits.maxRatio, limits.ratioFreeBytes);
    return std::min(rest, byRatio);
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Copies the open entry to path through one 4096-byte buffer, at most `allowance` bytes of it.
// Failed when the file cannot be opened or written, a read fails, the entry ends before its
// declared size or its checksum does not match; OverLimit once it would pass the allowance. A
// file that is not whole is removed.
Copy copyEntry(unzFile zip, const std::string& path, std::uint64_t declared, std::uint64_t allowance,
               std::uint64_t& written) {
    written = 0;
    if (declared > allowance) {
        unzCloseCurrentFile(zip);
        return Copy::OverLimit;
    }
    FILE* raw = std::fopen(path.c_str(), "wb");
    if (!raw) {
        unzCloseCurrentFile(zip);
        return Copy::Failed;
    }
    std::unique_ptr<FILE, FileCloser> file(raw);
    unsigned char buffer[4096];
    Copy outcome = Copy::Ok;
    for (;;) {
        int read = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (read < 0) {
            outcome = Copy::Failed;
            break;
        }
        if (read == 0) break;
        if (written + static_cast<std::uint64_t>(read) > allowance) {
            outcome = Copy::OverLimit;
            break;
        }
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(read), file.get()) != static_cast<std::size_t>(read)) {
            outcome = Copy::Failed;
            break;
        }
        written += static_cast<std::uint64_t>(read);
    }
    if (std::fclose(file.release()) != 0 && outcome == Copy::Ok) outcome = Copy::Failed;
    // The checksum is only checked once the declared size was read: a short entry must fail here.
    if (outcome == Copy::Ok && written != declared) outcome = Copy::Failed;
    // Reports a CRC mismatch once the whole entry was read.
    if (unzCloseCurrentFile(zip) != UNZ_OK && outcome == Copy::Ok) outcome = Copy::Failed;
    if (outcome != Copy::Ok) std::remove(path.c_str());
    return outcome;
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

WqLib::UnzipLimits WqLib::defaultUnzipLimits() {
    return {static_cast<std::uint64_t>(WQ_UNZIP_MAX_BYTES), static_cast<std::uint64_t>(WQ_UNZIP_MAX_RATIO),
            kRatioFreeBytes};
}

WqLib::UnzipLimits WqLib::unzipLimits() { return s_unzipLimits; }

void WqLib::setUnzipLimits(const UnzipLimits& limits) { s_unzipLimits = limits; }

bool WqLib::unzip(const std::string& folder, const std::string& name, const std::string& destination) {
    return unzipPack(folder, name, destination).ok;
}

WqLib::UnzipOutcome WqLib::unzipPack(const std::string& folder, const std::string& name,
                                     const std::string& destination) {
    UnzipOutcome outcome;
    const UnzipLimits limits = s_unzipLimits;
    std::uint64_t total = 0;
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
        if (!copy) return outcome;
        bool written = std::fwrite(bytes.data(), 1, bytes.size(), copy) == bytes.size();
        if (std::fclose(copy) != 0 || !written) {
            std::remove(copyPath.c_str());
            return outcome;
        }
        openPath = copyPath;
    }

    unzFile zip = unzOpen64(openPath.c_str());
    if (!zip) return outcome;
    if (unzGoToFirstFile(zip) != UNZ_OK) {
        unzClose(zip);
        return outcome;
    }

    std::vector<char> nameBuffer(256);
    int step = UNZ_OK;
    do {
        if (unzOpenCurrentFile(zip) != UNZ_OK) {
            unzClose(zip);
            return outcome;
        }
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            unzCloseCurrentFile(zip);
            unzClose(zip);
            return outcome;
        }
        nameBuffer.resize(info.size_filename + 1);
        if (unzGetCurrentFileInfo64(zip, &info, nameBuffer.data(), static_cast<uLong>(nameBuffer.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK) {
            unzCloseCurrentFile(zip);
            unzClose(zip);
            return outcome;
        }
        // Up to the first NUL: the same name the file system would see.
        std::string entryName(nameBuffer.data());
        std::string path = destination + entryName;
        engine::log("unzip filename : %s", path.c_str());

        if (isLeftover(entryName, path)) {
            unzCloseCurrentFile(zip);
        } else if (leadsOutside(entryName)) {
            unzCloseCurrentFile(zip);
            ++outcome.skippedOutside;
        } else {
            std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) _mkdir(path.substr(0, slash));
            std::uint64_t written = 0;
            Copy copied = copyEntry(zip, path, info.uncompressed_size,
                                    entryAllowance(limits, total, info.compressed_size), written);
            total += written;
            if (copied == Copy::OverLimit) {
                // A pack that would unpack past its limits is refused as a whole.
                engine::log("unzip: %s passes the unpacking limits; stopped", path.c_str());
                result = false;
                step = UNZ_END_OF_LIST_OF_FILE;
                break;
            }
            if (copied != Copy::Ok) result = false;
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
    if (outcome.skippedOutside > 0)
        engine::log("unzip: %d entries leading outside the destination skipped", outcome.skippedOutside);
    outcome.ok = result;
    return outcome;
}

std::string WqLib::getMD5FromFile(const std::string& path) {
    std::string bytes = engine::Files::getInstance()->getDataFromFile(path);
    if (bytes.empty()) return "";
    return getMD5(bytes.data(), bytes.size());
}
