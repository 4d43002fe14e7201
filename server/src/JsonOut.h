#pragma once
// Builds one JSON answer text in the value kinds the client parses: "text" writes strings
// (also for numbers the client reads from text), "num" writes JSON integers. Every text and key
// goes out as valid UTF-8 (see Utf8::repaired).
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

class JsonOut {
public:
    using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

    JsonOut& key(const char* name);
    JsonOut& beginObject(const char* name = nullptr);
    JsonOut& endObject();
    JsonOut& beginArray(const char* name = nullptr);
    JsonOut& endArray();

    // A key with a JSON string value; the integer forms write the decimal text.
    JsonOut& text(const char* name, const std::string& value);
    JsonOut& text(const char* name, long long value);
    // A key with a JSON integer, or a boolean.
    JsonOut& num(const char* name, long long value);
    JsonOut& boolean(const char* name, bool value);
    JsonOut& numArray(const char* name, const std::vector<int>& values);

    // Array elements.
    JsonOut& value(const std::string& text);
    JsonOut& value(long long number);

    // {"status": status, "message": message} under "result_packet".
    JsonOut& result(int status, const std::string& message);

    Writer& writer() { return _writer; }
    std::string str() const { return _buffer.GetString(); }

private:
    rapidjson::StringBuffer _buffer;
    Writer _writer{_buffer};
};
