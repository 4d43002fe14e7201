#pragma once
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// Variant of none, int, double, bool, string, vector and map (plist dictionaries).
class Value {
public:
    enum class Type { NONE, INTEGER, DOUBLE, BOOLEAN, STRING, VECTOR, MAP };

    Value();
    explicit Value(int v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(const ValueVector& v);
    explicit Value(const ValueMap& v);
    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    // Conversions: none reads as 0, false, ""; strings convert by their leading number.
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;
    // Empty containers for other types.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    static const Value Null;

private:
    void clear();
    void copyFrom(const Value& o);
    Type _type = Type::NONE;
    int _int = 0;
    double _double = 0;
    bool _bool = false;
    std::string _string;
    ValueVector* _vector = nullptr;
    ValueMap* _map = nullptr;
};

// A missing key reads as Value::Null.
const Value& valueAt(const ValueMap& map, const std::string& key);

} // namespace engine
