#include "base/SharedString.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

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
