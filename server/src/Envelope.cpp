#include "Envelope.h"

#include "EncryptUtil.h"
#include "Utf8.h"
#include "WqLib.h"

const char* const Envelope::kPrefix = "app=quendiro&";

namespace {

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Standard alphabet, whole groups of four, "=" only as the last one or two characters.
bool isStrictBase64(const std::string& text) {
    if (text.size() % 4 != 0) return false;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0 || !isBase64Char(c)) return false;
    }
    return padding <= 2;
}

} // namespace

std::vector<std::string> Envelope::split(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find("::", start);
        if (at == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 2;
    }
}

Envelope::Outcome Envelope::decode(const std::string& body, const std::string& expectedField, Decoded& out) {
    const std::string prefix = kPrefix;
    if (body.compare(0, prefix.size(), prefix) != 0) return Outcome::MissingPrefix;
    std::string rest = body.substr(prefix.size());
    std::size_t equals = rest.find('=');
    std::string field = equals == std::string::npos ? "" : rest.substr(0, equals + 1);
    std::string hex = equals == std::string::npos ? rest : rest.substr(equals + 1);
    if (field != expectedField) return Outcome::WrongField;
    if (hex.empty() || hex.size() % 32 != 0) return Outcome::BadHex;
    for (char c : hex)
        if (!isUpperHex(c)) return Outcome::BadHex;
    std::string base64 = EncryptUtil::Decrypt(hex, 1);
    if (!isStrictBase64(base64)) return Outcome::BadBase64;
    // The client fills the last block with 1 to 16 zero bytes after the Base64 text, so its cipher
    // text is exactly what enciphering that text again gives. Anything else (a cut last block, a
    // missing or overlong fill, bytes after it) is not a whole envelope.
    if (EncryptUtil::Encrypt(base64, 1) != hex) return Outcome::Unterminated;
    std::string text = EncryptUtil::base64_decode(base64.c_str());
    // Decoding stops at a 0 byte and lets odd trailing bits pass: only a text that encodes back to
    // the same Base64 was read whole.
    if (EncryptUtil::base64_encode(text.c_str()) != base64) return Outcome::BadBase64;
    out.field = field;
    out.text = text;
    out.fields = split(out.text);
    return Utf8::valid(text) ? Outcome::Ok : Outcome::NotUtf8;
}

std::string Envelope::encode(const std::string& text, const std::string& field) {
    return std::string(kPrefix) + field + WqLib::encryptParams(text);
}

const char* Envelope::describe(Outcome outcome) {
    switch (outcome) {
    case Outcome::Ok: return "ok";
    case Outcome::MissingPrefix: return "missing app prefix";
    case Outcome::WrongField: return "wrong form field";
    case Outcome::BadHex: return "malformed cipher text";
    case Outcome::Unterminated: return "cipher text without its zero fill";
    case Outcome::BadBase64: return "undecodable parameter text";
    case Outcome::NotUtf8: return "bad_text";
    }
    return "?";
}
