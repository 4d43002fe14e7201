/*
 * Stores settings as strings in a sorted map and keeps them in a flat JSON file. The file is read
 * lazily: each getter and setter goes through ensureLoaded first. Setters change only the map, and
 * nothing reaches the disk until flush writes it all to a temporary file and renames that over the
 * real one. Typed getters parse the stored text at each call and fall back to the caller's
 * default. In-memory mode skips both the reading and the writing.
 */
#include "platform/Settings.h"

#include "base/Log.h"
#include "platform/Files.h"
#include "platform/NumberText.h"
#include "platform/Utf8.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

void appendQuoted(const std::string& s, std::string& out) {
    out += '"';
    // The unsigned type matters: with a signed char, UTF-8 bytes from 0x80 up would be negative
    // and fall into the control character branch below.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);  // UTF-8 bytes pass through unchanged
            }
        }
    }
    out += '"';
}

// A reader for the flat object the store writes; numbers, true, false and null are taken as text
// too, so a hand-edited file still loads.
class JsonReader {
public:
    explicit JsonReader(const std::string& s) : _s(s) {}

    // Accepts one flat object and nothing after it. Nested objects and arrays fail in readScalar,
    // and a comma before the closing brace fails because a key must follow it.
    bool readObject(std::map<std::string, std::string>& out) {
        skip();
        if (!eat('{')) return false;
        skip();
        if (eat('}')) return finish();
        for (;;) {
            // Declared inside the loop because readString appends; strings kept from the last
            // round would run together.
            std::string key, value;
            skip();
            if (!readString(key)) return false;
            skip();
            if (!eat(':')) return false;
            skip();
            if (!readScalar(value)) return false;
            // A repeated key keeps its last value.
            out[key] = value;
            skip();
            if (eat(',')) continue;
            if (eat('}')) return finish();
            return false;
        }
    }

private:
    bool finish() {
        skip();
        return _pos == _s.size();
    }
    void skip() {
        while (_pos < _s.size() && (_s[_pos] == ' ' || _s[_pos] == '\n' || _s[_pos] == '\r' || _s[_pos] == '\t'))
            ++_pos;
    }
    bool eat(char c) {
        if (_pos < _s.size() && _s[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }
    // Reads exactly four hex digits, four bits at a time: "00e9" gives 0xE9.
    bool hex4(uint32_t& v) {
        if (_pos + 4 > _s.size()) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = _s[_pos++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<uint32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }
    bool readString(std::string& out) {
        if (!eat('"')) return false;
        while (_pos < _s.size()) {
            char c = _s[_pos++];
            if (c == '"') return true;
            // Raw control characters are not allowed in JSON strings; appendQuoted escapes them
            // when writing.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (_pos >= _s.size()) return false;
            char e = _s[_pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t lo;
                    if (!eat('\\') || !eat('u') || !hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return false;
                }
                utf8::append(cp, out);
                break;
            }
            default: return false;
            }
        }
        return false;
    }
    bool readScalar(std::string& out) {
        if (_pos < _s.size() && _s[_pos] == '"') return readString(out);
        // The bare word ends before a comma, a brace or a blank, and that character is left for
        // readObject to check.
        std::size_t start = _pos;
        while (_pos < _s.size() && _s[_pos] != ',' && _s[_pos] != '}' && _s[_pos] != ' ' && _s[_pos] != '\n' &&
               _s[_pos] != '\r' && _s[_pos] != '\t')
            ++_pos;
        out = _s.substr(start, _pos - start);
        // null becomes an empty string, so the key still exists afterwards.
        if (out == "null") {
            out.clear();
            return true;
        }
        if (out == "true" || out == "false") return true;
        int ignored;
        // The parsed number is dropped on purpose: only the form is tested here and the text
        // itself is stored.
        if (numbertext::parseWholeInt(out, ignored)) return true;
        // Other numbers (fractions, exponents) are kept as written.
        return !out.empty() && (out[0] == '-' || (out[0] >= '0' && out[0] <= '9'));
    }

    const std::string& _s;
    std::size_t _pos = 0;
};

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // write may take fewer bytes than asked, so the loop continues from what is done. A call
        // interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

Settings* Settings::getInstance() {
    static Settings instance;
    return &instance;
}

std::string Settings::filePath() const { return Files::getInstance()->getWritablePath() + kFileName; }

std::string Settings::toJson(const std::map<std::string, std::string>& values) {
    std::string out = "{";
    bool first = true;
    for (const auto& kv : values) {
        // The comma is written before each entry except the first, so none trails. One pair gives
        // an opening brace, an indented line "a": "1" and a closing brace; an empty map gives just
        // "{}". Map order keeps the output the same for the same content.
        out += first ? "\n  " : ",\n  ";
        first = false;
        appendQuoted(kv.first, out);
        out += ": ";
        // Numbers and booleans are quoted as well, since the store knows only strings.
        appendQuoted(kv.second, out);
    }
    out += first ? "}\n" : "\n}\n";
    return out;
}

bool Settings::fromJson(const std::string& text, std::map<std::string, std::string>& values) {
    std::map<std::string, std::string> parsed;
    JsonReader reader(text);
    if (!reader.readObject(parsed)) return false;
    // Assigned only after a full parse, so a broken text leaves the caller's map as it was.
    values = std::move(parsed);
    return true;
}

void Settings::ensureLoaded() {
    if (_loaded) return;
    // Set before the file is opened, so a missing or unreadable file is tried once and not at
    // every access.
    _loaded = true;
    if (_inMemory) return;
    std::string path = filePath();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;  // first launch: no file yet
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    std::map<std::string, std::string> loaded;
    if (!fromJson(text, loaded)) {
        log("Settings: %s is unreadable; starting with an empty store", kFileName);
        return;
    }
    // Writes made before the first read win over the file.
    for (auto& kv : loaded) _values.emplace(kv.first, std::move(kv.second));
}

// The pointer leads into the map and holds until that key is removed or the map is cleared.
// Setting other keys does not move it.
const std::string* Settings::find(const std::string& key) {
    ensureLoaded();
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

int Settings::getIntegerForKey(const std::string& key, int def) {
    const std::string* v = find(key);
    int out = def;
    // Text that is not a whole int in range, such as "12.5" or "abc", counts as absent and gives
    // the default.
    if (!v || !numbertext::parseWholeInt(*v, out)) return def;
    return out;
}

void Settings::setIntegerForKey(const std::string& key, int value) {
    ensureLoaded();
    _values[key] = std::to_string(value);
}

bool Settings::getBoolForKey(const std::string& key, bool def) {
    const std::string* v = find(key);
    if (!v) return def;
    if (*v == "true") return true;
    if (*v == "false") return false;
    // Only the exact words written by setBoolForKey count; a stored "1" gives the default.
    return def;
}

void Settings::setBoolForKey(const std::string& key, bool value) {
    ensureLoaded();
    _values[key] = value ? "true" : "false";
}

std::string Settings::getStringForKey(const std::string& key, const std::string& def) {
    const std::string* v = find(key);
    return v ? *v : def;
}

void Settings::setStringForKey(const std::string& key, const std::string& value) {
    ensureLoaded();
    _values[key] = value;
}

bool Settings::hasKey(const std::string& key) { return find(key) != nullptr; }

void Settings::removeKey(const std::string& key) {
    ensureLoaded();
    _values.erase(key);
}

bool Settings::flush() {
    ensureLoaded();
    // Counts attempts, including failed ones and those in memory.
    ++_flushCount;
    if (_inMemory) return true;

    const std::string path = filePath();
    // The temporary file sits in the same directory because rename cannot cross file systems. It
    // replaces the old file in one step, so until then the previous settings stay intact.
    const std::string temp = path + ".tmp";
    const std::string data = toJson(_values);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        engineError("Settings: cannot write %s (%s)", temp.c_str(), std::strerror(errno));
        return false;
    }
    // fsync comes before the rename, so that the new name does not point to data that has not
    // reached the disk.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when writing has
    // failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        engineError("Settings: cannot save %s (%s)", path.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// The map is kept when the mode changes. Values set in memory are thus still there when the file
// is read later, and emplace does not overwrite them.
void Settings::setInMemory(bool inMemory) {
    _inMemory = inMemory;
    // In memory there is nothing to read; back on the file, it is read (and merged) at next use.
    _loaded = inMemory;
}

// Touches only the memory: the file stays, and the next access reads it again.
void Settings::reset() {
    _values.clear();
    _loaded = false;
    _inMemory = false;
    _flushCount = 0;
}

} // namespace engine
