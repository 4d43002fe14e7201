/*
 * Factories for boxed text and ints; each new object is autoreleased, so a caller that keeps it
 * must retain it.
 */
#include "platform/BoxedValues.h"

#include "platform/NumberText.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

String* String::create(const std::string& text) {
    auto* s = new String(text);
    s->autorelease();
    return s;
}

String* String::createWithFormat(const char* format, ...) {
    if (!format) return create(std::string());
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // Measuring uses up the copy, which leaves args fresh for the second pass. A negative result
    // is a format error and yields empty text, as 0 does.
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (needed > 0) {
        // One extra byte for the terminator: "abc" needs 3, so the buffer is 4.
        std::vector<char> buf(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<std::size_t>(needed));
    }
    va_end(args);
    return create(text);
}

int String::intValue() const { return numbertext::leadingInt(_text); }

Integer* Integer::create(int value) {
    auto* i = new Integer(value);
    i->autorelease();
    return i;
}

} // namespace engine
