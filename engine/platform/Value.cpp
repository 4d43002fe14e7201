/*
 * Implements a tagged value: the type tag decides which field a conversion reads, and a mismatch
 * yields a zero, an empty string or an empty container instead of an error. Vectors and maps live
 * on the heap and belong to one value, so copying is deep and moving hands the pointer over. Copy
 * assignment is built from the copy constructor and move assignment, which relies on clear() to
 * free the old contents.
 */
#include "platform/Value.h"

#include "platform/NumberText.h"

#include <cctype>
#include <climits>
#include <cmath>

namespace engine {

const Value Value::Null;

namespace {
// Returned by reference for values of another type, so they must outlive the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// The limits are tested before the cast because converting an out-of-range double to int is
// undefined. So 3.9 gives 3, -3.9 gives -3, and 1e12 gives INT_MAX.
int doubleToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

std::string lower(const std::string& s) {
    std::string out(s);
    // std::tolower is undefined for negative values, which a plain char holds for non-ASCII bytes
    // where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

Value::Value() = default;
Value::Value(int v) : _type(Type::INTEGER), _int(v) {}
Value::Value(double v) : _type(Type::DOUBLE), _double(v) {}
Value::Value(bool v) : _type(Type::BOOLEAN), _bool(v) {}
// Without this overload a string literal would convert to bool. A null pointer makes an empty
// string, not a null value.
Value::Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
Value::Value(const std::string& v) : _type(Type::STRING), _string(v) {}
Value::Value(const ValueVector& v) : _type(Type::VECTOR), _vector(new ValueVector(v)) {}
Value::Value(const ValueMap& v) : _type(Type::MAP), _map(new ValueMap(v)) {}

Value::Value(const Value& o) { copyFrom(o); }

Value::Value(Value&& o) noexcept
    : _type(o._type), _int(o._int), _double(o._double), _bool(o._bool), _string(std::move(o._string)),
      _vector(o._vector), _map(o._map) {
    o._vector = nullptr;
    o._map = nullptr;
    // The source no longer owns a container, so its tag must say none too.
    o._type = Type::NONE;
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // Copying before the old contents are freed lets o be an element of this value's own
        // vector or map.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        clear();
        _type = o._type;
        _int = o._int;
        _double = o._double;
        _bool = o._bool;
        _string = std::move(o._string);
        _vector = o._vector;
        _map = o._map;
        o._vector = nullptr;
        o._map = nullptr;
        o._type = Type::NONE;
    }
    return *this;
}

Value::~Value() { clear(); }

void Value::clear() {
    delete _vector;
    delete _map;
    _vector = nullptr;
    _map = nullptr;
    _string.clear();
    _int = 0;
    _double = 0;
    _bool = false;
    _type = Type::NONE;
}

// Overwrites the container pointers without freeing them, so it may run only on a value that owns
// none, as in the copy constructor.
void Value::copyFrom(const Value& o) {
    _type = o._type;
    _int = o._int;
    _double = o._double;
    _bool = o._bool;
    _string = o._string;
    _vector = o._vector ? new ValueVector(*o._vector) : nullptr;
    _map = o._map ? new ValueMap(*o._map) : nullptr;
}

int Value::asInt() const {
    switch (_type) {
    case Type::INTEGER: return _int;
    case Type::DOUBLE: return doubleToInt(_double);
    case Type::BOOLEAN: return _bool ? 1 : 0;
    case Type::STRING: return numbertext::leadingInt(_string);
    default: return 0;
    }
}

double Value::asDouble() const {
    switch (_type) {
    case Type::INTEGER: return _int;
    case Type::DOUBLE: return _double;
    case Type::BOOLEAN: return _bool ? 1.0 : 0.0;
    case Type::STRING: return numbertext::leadingDouble(_string);
    default: return 0.0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    switch (_type) {
    case Type::INTEGER: return _int != 0;
    case Type::DOUBLE: return _double != 0.0;
    case Type::BOOLEAN: return _bool;
    case Type::STRING: {
        std::string s = lower(_string);
        if (s == "true" || s == "yes") return true;
        if (s.empty() || s == "false" || s == "no") return false;
        // Other text counts as true when its leading number is not zero: "2" is true, "0" is
        // false.
        return numbertext::leadingDouble(_string) != 0.0;
    }
    default: return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
    case Type::INTEGER: return std::to_string(_int);
    case Type::DOUBLE: return numbertext::formatDouble(_double);
    case Type::BOOLEAN: return _bool ? "true" : "false";
    case Type::STRING: return _string;
    default: return std::string();
    }
}

const ValueVector& Value::asValueVector() const {
    return _type == Type::VECTOR && _vector ? *_vector : kEmptyVector;
}

const ValueMap& Value::asValueMap() const { return _type == Type::MAP && _map ? *_map : kEmptyMap; }

// On another type the mutable forms hand out a per-thread scratch container, emptied on each call,
// so that a write through the wrong type changes neither this value nor any shared object.
ValueVector& Value::asValueVector() {
    if (_type == Type::VECTOR && _vector) return *_vector;
    thread_local ValueVector scratch;
    // Two references obtained this way on one thread name the same vector, and the later call
    // empties it.
    scratch.clear();
    return scratch;
}

ValueMap& Value::asValueMap() {
    if (_type == Type::MAP && _map) return *_map;
    thread_local ValueMap scratch;
    scratch.clear();
    return scratch;
}

// Looks up without inserting. A found value is returned by reference into the map, so it lasts
// only as long as that map entry.
const Value& valueAt(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

} // namespace engine
