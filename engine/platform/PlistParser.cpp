/*
 * Parses an XML property list into a ValueMap by recursive descent over one string and one
 * forward-moving position. nextTag moves from tag to tag, parseValue picks a reader by tag name,
 * and the dict and array readers call parseValue again one level deeper. Text elements go through
 * readText, which decodes entities and consumes the closing tag itself. A false from any step
 * travels straight up to parse, which hands over a map only when the whole document was read.
 */
#include "platform/PlistParser.h"

#include "platform/NumberText.h"
#include "platform/Utf8.h"

#include <charconv>
#include <climits>
#include <cstdint>

namespace engine {

namespace {

// The root dict is depth 0 and the test is "greater than", so a value at depth 200 is still read
// and one at depth 201 fails the parse.
constexpr int kMaxDepth = 200;

struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
};

// Keeps a reference to the text, not a copy, so the string must outlive the reader.
class Reader {
public:
    explicit Reader(const std::string& text) : _s(text) {}

    bool parseDocument(ValueMap& out) {
        Tag tag;
        if (!nextTag(tag)) return false;
        bool wrapped = false;
        // The plist wrapper is optional: a document may start directly with its dict. When the
        // wrapper is there, its closing tag is required too.
        if (tag.name == "plist" && !tag.closing) {
            if (tag.selfClosing) return false;
            wrapped = true;
            if (!nextTag(tag)) return false;
        }
        // The root has to be a dict because the result is a map; a root array is refused.
        if (tag.closing || tag.name != "dict") return false;
        Value root;
        if (!parseValue(tag, root, 0)) return false;
        if (wrapped) {
            Tag end;
            if (!nextTag(end) || !end.closing || end.name != "plist") return false;
        }
        skipMisc();
        // An unterminated comment leaves the position in front of it, so this test also catches a
        // failure inside skipMisc.
        if (_pos != _s.size()) return false;  // nothing but blanks and comments after the root
        out = std::move(root.asValueMap());
        return true;
    }

private:
    bool atEnd() const { return _pos >= _s.size(); }
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // compare throws when the start lies beyond the end of the string, so _pos must never exceed
    // the size. At exactly the end it compares an empty rest and gives false.
    bool startsWith(const char* lit) const { return _s.compare(_pos, std::char_traits<char>::length(lit), lit) == 0; }

    // Skips blanks, comments, the XML declaration, processing instructions and DOCTYPE.
    bool skipMisc() {
        // Loops because these items can follow one another in any order, with blanks between them.
        // False means that one of them was opened but never ended.
        for (;;) {
            while (!atEnd() && isBlank(_s[_pos])) ++_pos;
            if (startsWith("<!--")) {
                auto end = _s.find("-->", _pos + 4);
                if (end == std::string::npos) return false;
                _pos = end + 3;
            } else if (startsWith("<?")) {
                auto end = _s.find("?>", _pos + 2);
                if (end == std::string::npos) return false;
                _pos = end + 2;
            } else if (startsWith("<!DOCTYPE")) {
                auto end = _s.find('>', _pos);
                if (end == std::string::npos) return false;
                _pos = end + 1;
            } else {
                return true;
            }
        }
    }

    // Reads the next element tag; text between tags must be blank here.
    bool nextTag(Tag& tag) {
        if (!skipMisc()) return false;
        // Anything other than '<' here is stray text between elements, which fails the parse.
        if (atEnd() || _s[_pos] != '<') return false;
        auto end = _s.find('>', _pos);
        if (end == std::string::npos) return false;
        std::string inner = _s.substr(_pos + 1, end - _pos - 1);
        _pos = end + 1;
        tag = Tag();
        if (!inner.empty() && inner[0] == '/') {
            tag.closing = true;
            inner.erase(0, 1);
        }
        if (!inner.empty() && inner.back() == '/') {
            // A tag cannot be both closing and self-closing, so "</a/>" is refused.
            if (tag.closing) return false;
            tag.selfClosing = true;
            inner.pop_back();
        }
        std::size_t n = 0;
        while (n < inner.size() && !isBlank(inner[n])) ++n;
        // The name ends at the first blank and attributes are dropped: <plist version="1.0"> gives
        // "plist".
        tag.name = inner.substr(0, n);
        return !tag.name.empty();
    }

    // Raw text up to the closing tag of `name`, with entities decoded.
    bool readText(const std::string& name, std::string& out) {
        std::string close = "</" + name + ">";
        out.clear();
        for (;;) {
            if (startsWith("<![CDATA[")) {
                auto end = _s.find("]]>", _pos + 9);
                if (end == std::string::npos) return false;
                // CDATA content is copied as it stands: "&lt;" inside it remains four characters.
                out.append(_s, _pos + 9, end - _pos - 9);
                _pos = end + 3;
                continue;
            }
            if (startsWith("<!--")) {
                auto end = _s.find("-->", _pos + 4);
                if (end == std::string::npos) return false;
                _pos = end + 3;
                continue;
            }
            auto lt = _s.find('<', _pos);
            if (lt == std::string::npos) return false;
            std::string chunk = _s.substr(_pos, lt - _pos);
            // Only the piece before the next '<' is decoded, which keeps CDATA out of entity
            // decoding. An entity must therefore be complete within its piece.
            if (!decodeEntities(chunk, out)) return false;
            _pos = lt;
            // The text goes on after a CDATA section or a comment, so "a<!--x-->b" reads as "ab".
            if (startsWith("<![CDATA[") || startsWith("<!--")) continue;
            if (!startsWith(close.c_str())) return false;  // no child elements inside text
            _pos += close.size();
            return true;
        }
    }

    static bool decodeEntities(const std::string& in, std::string& out) {
        for (std::size_t i = 0; i < in.size();) {
            if (in[i] != '&') {
                out += in[i++];
                continue;
            }
            auto semi = in.find(';', i);
            // A bare '&' is an error, not literal text. The limit allows up to 11 characters
            // between '&' and ';', ample for "#x10FFFF".
            if (semi == std::string::npos || semi - i > 12) return false;
            std::string ent = in.substr(i + 1, semi - i - 1);
            if (ent == "lt") out += '<';
            else if (ent == "gt") out += '>';
            else if (ent == "amp") out += '&';
            else if (ent == "quot") out += '"';
            else if (ent == "apos") out += '\'';
            else if (ent.size() > 1 && ent[0] == '#') {
                bool hex = ent[1] == 'x' || ent[1] == 'X';
                const char* first = ent.data() + (hex ? 2 : 1);
                const char* last = ent.data() + ent.size();
                uint32_t cp = 0;
                // "&#x41;" and "&#65;" both give 'A'. The target is unsigned, so a minus sign is
                // refused, and the end pointer check refuses trailing characters as in "&#65z;".
                auto res = std::from_chars(first, last, cp, hex ? 16 : 10);
                if (first == last || res.ec != std::errc() || res.ptr != last) return false;
                // Zero, surrogates and values above 0x10FFFF are refused here, so utf8::append
                // receives only real code points.
                if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
                utf8::append(cp, out);
            } else {
                return false;
            }
            i = semi + 1;
        }
        return true;
    }

    static std::string trim(const std::string& s) {
        std::size_t a = 0, b = s.size();
        while (a < b && isBlank(s[a])) ++a;
        while (b > a && isBlank(s[b - 1])) --b;
        return s.substr(a, b - a);
    }

    static bool parseInteger(const std::string& text, Value& out) {
        std::string t = trim(text);
        const char* first = t.data();
        const char* last = t.data() + t.size();
        if (first != last && *first == '+') ++first;
        long long v = 0;
        auto res = std::from_chars(first, last, v);
        // On a range error from_chars still moves its pointer past the digits, so this test
        // separates malformed text from a number that is merely too big.
        if (first == last || res.ptr != last) return false;
        // 3000000000 fits the long long but not an int, so it ends up as the double 3e9.
        if (res.ec == std::errc::result_out_of_range || v > INT_MAX || v < INT_MIN) {
            // Too wide for an int: keep the magnitude as a double rather than wrapping.
            out = Value(numbertext::leadingDouble(t));
            return true;
        }
        if (res.ec != std::errc()) return false;
        out = Value(static_cast<int>(v));
        return true;
    }

    static bool parseReal(const std::string& text, Value& out) {
        std::string t = trim(text);
        const char* first = t.data();
        const char* last = t.data() + t.size();
        if (first != last && *first == '+') ++first;
        double v = 0;
        auto res = std::from_chars(first, last, v);
        if (first == last || res.ptr != last) return false;
        if (res.ec == std::errc::result_out_of_range) v = numbertext::leadingDouble(t);
        else if (res.ec != std::errc()) return false;
        out = Value(v);
        return true;
    }

    bool parseValue(const Tag& tag, Value& out, int depth) {
        // A closing tag where a value should start, such as </dict> straight after a key, is
        // malformed.
        if (tag.closing || depth > kMaxDepth) return false;
        const std::string& n = tag.name;
        if (n == "true" || n == "false") {
            // <true/> is complete in itself, while <true></true> needs its closing tag consumed
            // here.
            if (!tag.selfClosing) {
                Tag end;
                if (!nextTag(end) || !end.closing || end.name != n) return false;
            }
            out = Value(n == "true");
            return true;
        }
        if (n == "dict") return tag.selfClosing ? (out = Value(ValueMap()), true) : parseDict(out, depth);
        if (n == "array") return tag.selfClosing ? (out = Value(ValueVector()), true) : parseArray(out, depth);
        if (n == "string" || n == "date" || n == "data" || n == "integer" || n == "real") {
            std::string text;
            if (!tag.selfClosing && !readText(n, text)) return false;
            if (n == "integer") return parseInteger(text, out);
            if (n == "real") return parseReal(text, out);
            // Data is often wrapped and indented, so blanks are removed throughout, not just at
            // the ends. The text is not decoded further.
            if (n == "data") {
                std::string compact;
                for (char c : text)
                    if (!isBlank(c)) compact += c;
                text.swap(compact);
            } else if (n == "date") {
                text = trim(text);
            }
            out = Value(text);
            return true;
        }
        return false;
    }

    bool parseDict(Value& out, int depth) {
        ValueMap map;
        for (;;) {
            Tag tag;
            if (!nextTag(tag)) return false;
            if (tag.closing) {
                if (tag.name != "dict") return false;
                break;
            }
            // Keys and values must alternate: each round reads one key element and then exactly
            // one value.
            if (tag.name != "key") return false;
            std::string key;
            if (!tag.selfClosing && !readText("key", key)) return false;
            Tag valueTag;
            if (!nextTag(valueTag)) return false;
            Value v;
            if (!parseValue(valueTag, v, depth + 1)) return false;
            map[key] = std::move(v);  // a repeated key keeps the last value
        }
        out = Value(std::move(map));
        return true;
    }

    bool parseArray(Value& out, int depth) {
        ValueVector vec;
        for (;;) {
            // A closing tag ends the loop, so it has to be checked before the tag is handed on as
            // an element.
            Tag tag;
            if (!nextTag(tag)) return false;
            if (tag.closing) {
                if (tag.name != "array") return false;
                break;
            }
            Value v;
            if (!parseValue(tag, v, depth + 1)) return false;
            vec.push_back(std::move(v));
        }
        out = Value(std::move(vec));
        return true;
    }

    const std::string& _s;
    std::size_t _pos = 0;
};

} // namespace

bool PlistParser::parse(const std::string& xml, ValueMap& out) {
    // Cleared before parsing, so a failure leaves an empty map and never half a document or old
    // content.
    out.clear();
    ValueMap result;
    Reader reader(xml);
    if (!reader.parseDocument(result)) return false;
    out = std::move(result);
    return true;
}

} // namespace engine
