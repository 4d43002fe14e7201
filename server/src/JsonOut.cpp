/*
 * Builds a JSON answer step by step on a RapidJSON writer. Most methods write a key and its value
 * and return the same object, so calls can be chained. The caller must balance each begin with its
 * end before reading the text.
 */
#include "JsonOut.h"

#include "Utf8.h"

namespace {

// Every string goes out as valid UTF-8, whatever reached the answer.
void writeString(JsonOut::Writer& writer, const std::string& text) {
    // The length is passed explicitly, so a zero byte inside the text does not cut it short.
    if (Utf8::valid(text)) {
        writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    } else {
        const std::string repaired = Utf8::repaired(text);
        writer.String(repaired.c_str(), static_cast<rapidjson::SizeType>(repaired.size()));
    }
}

} // namespace

JsonOut& JsonOut::key(const char* name) {
    // A null name writes no key, as the root object and array elements require.
    if (name) writeString(_writer, name);
    return *this;
}

JsonOut& JsonOut::beginObject(const char* name) {
    key(name);
    _writer.StartObject();
    return *this;
}

JsonOut& JsonOut::endObject() {
    _writer.EndObject();
    return *this;
}

JsonOut& JsonOut::beginArray(const char* name) {
    key(name);
    _writer.StartArray();
    return *this;
}

JsonOut& JsonOut::endArray() {
    _writer.EndArray();
    return *this;
}

JsonOut& JsonOut::text(const char* name, const std::string& value) {
    key(name);
    writeString(_writer, value);
    return *this;
}

// Quotes the number: 5 goes out as "5" here, but as a bare 5 through num.
JsonOut& JsonOut::text(const char* name, long long value) { return text(name, std::to_string(value)); }

JsonOut& JsonOut::num(const char* name, long long value) {
    key(name);
    _writer.Int64(value);
    return *this;
}

JsonOut& JsonOut::boolean(const char* name, bool value) {
    key(name);
    _writer.Bool(value);
    return *this;
}

JsonOut& JsonOut::numArray(const char* name, const std::vector<int>& values) {
    beginArray(name);
    for (int v : values) _writer.Int(v);
    return endArray();
}

JsonOut& JsonOut::value(const std::string& text) {
    writeString(_writer, text);
    return *this;
}

JsonOut& JsonOut::value(long long number) {
    _writer.Int64(number);
    return *this;
}

JsonOut& JsonOut::result(int status, const std::string& message) {
    beginObject("result_packet");
    num("status", status);
    text("message", message);
    return endObject();
}
