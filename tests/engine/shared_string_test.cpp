#include "base/SharedString.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using engine::SharedString;

namespace {

TEST(SharedStringTest, InternedNamesAreOneInstanceAndCopiesShareIt) {
    std::string name = "engine/test_sprite.png";
    SharedString a = SharedString::intern(name);
    SharedString b = SharedString::intern(std::string("engine/") + "test_sprite.png");
    EXPECT_TRUE(a.sameAs(b));
    EXPECT_EQ(&a.str(), &b.str());
    SharedString copy = a;
    EXPECT_TRUE(copy.sameAs(a));
    name = "changed"; // the source is copied once, not referenced
    EXPECT_EQ(a, "engine/test_sprite.png");

    SharedString own("engine/test_sprite.png"), other("engine/test_sprite.png");
    EXPECT_FALSE(own.sameAs(other)); // made apart: equal text, two instances
    EXPECT_EQ(own, other);
    EXPECT_EQ(own, a);
    SharedString kept = own;
    own = SharedString("x"); // a copy outlives the holder it came from
    EXPECT_EQ(kept, "engine/test_sprite.png");
}

TEST(SharedStringTest, CountedCopiesOutliveEachOtherInAnyOrder) {
    // Run under the address sanitizer this catches a count that frees too early or never.
    std::vector<SharedString> copies;
    {
        SharedString first(std::string("Score 1,234"));
        for (int i = 0; i < 4; ++i) copies.push_back(first);
    } // the holder it came from is gone first
    SharedString moved = std::move(copies[1]);
    EXPECT_TRUE(copies[1].empty()); // a moved-from string is empty
    SharedString& self = copies[0];
    copies[0] = self;                   // assigning itself
    copies[0] = std::move(copies[2]);   // the same instance moved over it
    copies[3] = SharedString("Score 9"); // another instance over one copy
    EXPECT_EQ(copies[0], "Score 1,234");
    EXPECT_EQ(moved, "Score 1,234");
    EXPECT_TRUE(moved.sameAs(copies[0]));
    EXPECT_EQ(copies[3], "Score 9");
    copies.clear();
    EXPECT_EQ(moved, "Score 1,234");
    moved = SharedString::intern("Score 1,234"); // the last counted holder lets go
    EXPECT_EQ(moved, "Score 1,234");
}

TEST(SharedStringTest, ComparesAndPrintsAsItsText) {
    SharedString text("Score 1,234");
    EXPECT_TRUE(text == std::string("Score 1,234"));
    EXPECT_TRUE(std::string("Score 1,234") == text);
    EXPECT_TRUE(text == "Score 1,234");
    EXPECT_TRUE(text != "Score 1,235");
    EXPECT_FALSE(text == static_cast<const char*>(nullptr));
    const std::string& view = text;
    EXPECT_EQ(view.size(), 11u);
    std::ostringstream out;
    out << text;
    EXPECT_EQ(out.str(), "Score 1,234");

    // Every empty form is the same empty string.
    for (const SharedString& empty : {SharedString(), SharedString(""), SharedString(std::string()),
                                      SharedString::intern(""), SharedString(static_cast<const char*>(nullptr))}) {
        EXPECT_TRUE(empty.empty());
        EXPECT_EQ(empty, "");
        EXPECT_STREQ(empty.c_str(), "");
        EXPECT_TRUE(empty.sameAs(SharedString()));
    }
}

} // namespace
