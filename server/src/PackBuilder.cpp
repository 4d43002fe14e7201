/*
 * Packs a folder into a zip held in memory, together with its MD5. build() lists and sorts the
 * files, writes them through minizip to a temporary file, reads that file back and deletes it. The
 * same files must give the same bytes, so both the entry order and the time stamps are fixed.
 */
#include "PackBuilder.h"

#include "FileText.h"

#include <minizip/zip.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

// Writes two hex digits per byte, high half first, so the byte 0xAF becomes "af" and the 16-byte
// digest becomes 32 characters.
std::string PackBuilder::md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

bool PackBuilder::build(const std::string& folder, const std::string& fileName, Pack& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "no pack folder " + folder;
        return false;
    }
    std::vector<std::string> entries;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) entries.push_back(fs::relative(it->path(), folder).generic_string());
    // Directory iteration has no defined order; without the sort the same folder could give a
    // different zip and MD5.
    std::sort(entries.begin(), entries.end());

    char tempPath[] = "/tmp/game-server-pack-XXXXXX";
    int fd = mkstemp(tempPath);
    if (fd < 0) {
        error = "cannot create a temporary file";
        return false;
    }
    // mkstemp is used only to reserve a unique name; minizip opens the file itself by path.
    close(fd);
    zipFile zip = zipOpen64(tempPath, APPEND_STATUS_CREATE);
    bool ok = zip != nullptr;
    for (const auto& name : entries) {
        if (!ok) break;
        std::string data;
        if (!FileText::read(folder + "/" + name, data)) {
            ok = false;
            break;
        }
        zip_fileinfo info{};
        // With the month left at zero this stamps every entry 1 January 2020, whatever the date of
        // the file on disk.
        info.tmz_date.tm_year = 2020;
        info.tmz_date.tm_mday = 1;
        ok = zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION) == ZIP_OK &&
             zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    // Closing writes the zip's central directory, so it must come before the file is read back. It
    // also runs after a failed entry, to release the handle.
    if (zip && zipClose(zip, nullptr) != ZIP_OK) ok = false;
    if (ok) ok = FileText::read(tempPath, out.bytes);
    std::remove(tempPath);
    if (!ok) {
        error = "cannot build pack " + fileName;
        return false;
    }
    // The name and MD5 are set only once the whole archive has been built and read.
    out.fileName = fileName;
    out.md5 = md5Hex(out.bytes);
    return true;
}
