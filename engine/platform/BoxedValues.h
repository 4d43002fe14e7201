#pragma once
#include "base/Ref.h"

#include <string>

namespace engine {

// Boxed text, for user data slots that hold a Ref.
class String : public Ref {
public:
    // Autoreleased.
    static String* create(const std::string& text);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const char* getCString() const { return _text.c_str(); }
    const std::string& getString() const { return _text; }
    // Leading-digits rule: optional blanks and sign, then digits; "12abc" is 12, "abc" is 0.
    int intValue() const;

private:
    explicit String(std::string text) : _text(std::move(text)) {}
    std::string _text;
};

// Boxed int.
class Integer : public Ref {
public:
    // Autoreleased.
    static Integer* create(int value);
    int getValue() const { return _value; }

private:
    explicit Integer(int value) : _value(value) {}
    int _value;
};

} // namespace engine
