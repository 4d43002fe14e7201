#pragma once
// The enciphered form body of a request: "app=quendiro&" + field + uppercase hex of the
// AES-128-CBC cipher text of the Base64 of the parameter text, whose fields are joined by "::".
#include <string>
#include <vector>

class Envelope {
public:
    // NotUtf8 is a well-formed envelope whose text is not UTF-8: a logical refusal (status 1),
    // where every other failure is a malformed envelope (HTTP 400).
    enum class Outcome { Ok, MissingPrefix, WrongField, BadHex, Unterminated, BadBase64, NotUtf8 };

    struct Decoded {
        std::string field;
        std::string text;                // the parameter text (may hold a login token: never log)
        std::vector<std::string> fields; // text split at "::", empty fields kept
    };

    static const char* const kPrefix;

    // Decodes a body sent to a path whose form field is expectedField ("" for none).
    static Outcome decode(const std::string& body, const std::string& expectedField, Decoded& out);
    // The body the client sends for the parameter text (the client's own cipher).
    static std::string encode(const std::string& text, const std::string& field);
    // "a::::b::" gives "a", "", "b", "".
    static std::vector<std::string> split(const std::string& text);
    static const char* describe(Outcome outcome);
};
