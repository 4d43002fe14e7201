// Version comparison and localised texts.
#include "WqLib.h"

#include "platform/App.h"
#include "platform/Files.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The first three "."-parts read with atoi; a missing part counts 0.
void versionParts(const std::string& version, int parts[3]) {
    std::vector<std::string> pieces = split(version, '.');
    for (int i = 0; i < 3; ++i)
        parts[i] = i < static_cast<int>(pieces.size()) ? std::atoi(pieces[i].c_str()) : 0;
}

// The key's text in that plist; false when the key is missing.
bool lookUp(const std::string& file, const std::string& key, std::string& text) {
    engine::ValueMap dictionary = engine::Files::getInstance()->getValueMapFromFile(file);
    auto it = dictionary.find(key);
    if (it == dictionary.end()) return false;
    text = it->second.asString();
    return true;
}

} // namespace

// The first differing part decides, compared as a number: "1.10.0" against "1.9.5" gives 10 > 9 in
// the second part, so true. Equal versions give false, and so do "1.2" and "1.2.0"; a fourth part
// is ignored.
bool WqLib::isNewerVersion(const std::string& version, const std::string& current) {
    int next[3], now[3];
    versionParts(version, next);
    versionParts(current, now);
    for (int i = 0; i < 3; ++i) {
        if (next[i] != now[i]) return next[i] > now[i];
    }
    return false;
}

// Falls back twice: a language without its own plist uses 0.plist, and a key absent from the
// chosen plist is looked up in 0.plist. A key found in neither gives an empty string, not an
// error.
std::string WqLib::getLocalizedString(int language, const std::string& key) {
    char file[32];
    std::snprintf(file, sizeof file, "%d.plist", language);
    std::string chosen = engine::Files::getInstance()->isFileExist(file) ? file : "0.plist";
    std::string text;
    if (lookUp(chosen, key, text)) return text;
    if (lookUp("0.plist", key, text)) return text;
    return "";
}

std::string WqLib::getLocalizedString(const std::string& key) {
    return getLocalizedString(static_cast<int>(engine::App::getCurrentLanguage()), key);
}
