#pragma once
#include <map>
#include <string>

namespace engine {

// The key-value settings store, one per process, main thread only.
// Values are kept as text (integers in decimal, booleans as "true"/"false"). Reads see writes at
// once; flush() persists the whole store to "settings.json" in the writable folder, atomically
// (temporary file, then rename). The file is read at the first use after start or reset().
class Settings {
public:
    static Settings* getInstance();

    // An absent or unreadable value reads as the default passed.
    int getIntegerForKey(const std::string& key, int def = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool def = false);
    void setBoolForKey(const std::string& key, bool value);
    std::string getStringForKey(const std::string& key, const std::string& def = "");
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key);
    void removeKey(const std::string& key);

    // False when the file could not be written (the store keeps its values either way).
    bool flush();
    unsigned flushCount() const { return _flushCount; }

    // Tests: no file is read or written; flush only counts.
    void setInMemory(bool inMemory);
    bool isInMemory() const { return _inMemory; }
    // Forgets every value and the flush count, back to the file-backed store read at next use.
    void reset();

    static constexpr const char* kFileName = "settings.json";
    std::string filePath() const;

    // The file format: a flat JSON object of string values (exposed for tests).
    static std::string toJson(const std::map<std::string, std::string>& values);
    static bool fromJson(const std::string& text, std::map<std::string, std::string>& values);

private:
    Settings() = default;
    void ensureLoaded();
    const std::string* find(const std::string& key);

    std::map<std::string, std::string> _values;
    bool _loaded = false;
    bool _inMemory = false;
    unsigned _flushCount = 0;
};

} // namespace engine
