// The MD5 digest that checks a downloaded pack; part of the core library (no engine).
#include "WqLib.h"

#include <openssl/evp.h>

std::string WqLib::getMD5(const void* data, std::size_t length) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data, length, digest, &size, EVP_md5(), nullptr) != 1 || size != 16) return "";
    static const char hex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (unsigned i = 0; i < 16; ++i) {
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 15];
    }
    return text;
}
