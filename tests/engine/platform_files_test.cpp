/*
 * Checks how file names become full paths, how files are read and written, and how plist text
 * turns into value maps. The fixture lays out two search roots and a writable folder on disk and
 * points the shared file object at them, so each lookup runs against real files. The plist tests
 * call the parser directly with text: a table of small documents covers acceptance and rejection,
 * one large document covers the value kinds, and a last one covers extreme nesting.
 */
#include "TempDir.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Creates the parent folders, then replaces the file's content. Binary mode keeps the bytes as
// given, and the temporary stream closes at the end of the statement, so the file is complete when
// the function returns.
void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Two asset roots: the staged one under a folder named "assets", and an overlay in front of it
// that is not an asset folder; plus the writable folder.
class FilesTest : public ::testing::Test {
protected:
    // The same name, shared.txt, is put in both roots with different text, so a read shows which
    // root answered. The folder "fonts" stays empty and serves the directory checks.
    void SetUp() override {
        files = Files::getInstance();
        files->reset();
        assets = tmp.path() + "stage/assets/";
        overlay = tmp.path() + "overlay/";
        writeFile(assets + "ui/lobby/bg.jpg", "JPEG");
        writeFile(assets + "sounds/01_1.mp3", "ID3");
        writeFile(assets + "shared.txt", "from assets");
        writeFile(overlay + "shared.txt", "from overlay");
        fs::create_directories(assets + "fonts");
        files->setSearchPaths({overlay, assets});
        files->setWritablePath(writable.path());
    }
    // Resets the shared object while the temporary folders still exist; they are members,
    // destroyed after this runs.
    void TearDown() override { files->reset(); }

    testsupport::TempDir tmp;
    testsupport::TempDir writable;
    Files* files = nullptr;
    std::string assets, overlay;
};

TEST_F(FilesTest, RelativeNamesResolveThroughSearchPathsInOrder) {
    EXPECT_EQ(files->fullPathForFilename("ui/lobby/bg.jpg"), assets + "ui/lobby/bg.jpg");
    EXPECT_EQ(files->fullPathForFilename("shared.txt"), overlay + "shared.txt");  // first root wins
    EXPECT_EQ(files->getStringFromFile("shared.txt"), "from overlay");

    // Passing true puts the root in front of the others. The name was already resolved to the
    // overlay above, so an answer remembered from then must not survive the change of search
    // paths.
    files->addSearchPath(assets, true);
    EXPECT_EQ(files->fullPathForFilename("shared.txt"), assets + "shared.txt");
}

TEST_F(FilesTest, MissingNamesGiveEmptyAnswers) {
    // "ui/lobby" and "fonts" do exist under the assets root, but as folders, so they must count as
    // missing just like the empty name and the unknown ones.
    for (const std::string name : {"", "nope.png", "ui/lobby", "fonts", "/no/such/file"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files->fullPathForFilename(name), "");
        EXPECT_FALSE(files->isFileExist(name));
        EXPECT_EQ(files->getDataFromFile(name), "");
        EXPECT_TRUE(files->getValueMapFromFile(name).empty());
    }
}

TEST_F(FilesTest, AbsolutePathsAreUsedAsTheyAre) {
    std::string cached = files->getWritablePath() + "images/42.png";
    // Asked before the file exists and again after it is written: a negative answer must not be
    // remembered, or a file saved at run time would stay invisible.
    EXPECT_FALSE(files->isFileExist(cached));
    writeFile(cached, "PNG");
    EXPECT_TRUE(files->isFileExist(cached));
    EXPECT_EQ(files->fullPathForFilename(cached), cached);
    EXPECT_EQ(files->getDataFromFile(cached), "PNG");
    // The writable folder is not a search root.
    EXPECT_FALSE(files->isFileExist("images/42.png"));
}

TEST_F(FilesTest, WritablePathAlwaysEndsInSlash) {
    // Cuts off the final slash; the getter must put it back. After reset the fallback path has to
    // keep the same rule, since callers append file names directly to it.
    std::string noSlash = writable.path().substr(0, writable.path().size() - 1);
    files->setWritablePath(noSlash);
    EXPECT_EQ(files->getWritablePath(), writable.path());
    files->reset();
    std::string fallback = files->getWritablePath();
    ASSERT_FALSE(fallback.empty());
    EXPECT_EQ(fallback.back(), '/');
}

TEST_F(FilesTest, DirectoriesAreNotFilesButAreDirectories) {
    EXPECT_TRUE(files->isDirectoryExist("fonts"));
    // A relative folder name is looked up through the search paths, while an absolute one is taken
    // directly.
    EXPECT_TRUE(files->isDirectoryExist(assets + "ui"));
    EXPECT_FALSE(files->isDirectoryExist("shared.txt"));
    EXPECT_FALSE(files->isFileExist("fonts"));
}

TEST_F(FilesTest, AssetPathOnlyUnderAnAssetsRoot) {
    EXPECT_TRUE(files->isAssetPath(files->fullPathForFilename("ui/lobby/bg.jpg")));
    EXPECT_NE(files->fullPathForFilename("sounds/01_1.mp3").find("assets"), std::string::npos);
    // The overlay is a search root too, but has no folder named "assets" in its path, so being
    // found through the search paths is not enough.
    EXPECT_FALSE(files->isAssetPath(overlay + "shared.txt"));
    EXPECT_FALSE(files->isAssetPath(writable.path() + "data/hotel1.zip"));
    EXPECT_FALSE(files->isAssetPath(""));
    EXPECT_FALSE(files->isAssetPath("ui/lobby/bg.jpg"));  // relative: not a full path
    // A folder merely named like "myassets" does not count.
    std::string lookalike = tmp.path() + "myassets/";
    writeFile(lookalike + "x.zip", "PK");
    // Registered as a search root, so that the rejection below can come only from the folder's
    // name: "assets" has to match a whole path component, not the end of one.
    files->addSearchPath(lookalike);
    EXPECT_FALSE(files->isAssetPath(lookalike + "x.zip"));
}

TEST_F(FilesTest, BinaryDataSurvivesAndWritesReplaceTheFile) {
    std::string path = writable.path() + "blob.bin";
    // The length is given because the text holds a zero byte; without it the string would end
    // after "a". The zero, the 0xff and the CR LF pair would each show up a read or write that
    // treats the data as text.
    std::string bytes("a\0b\xff\r\n", 6);
    ASSERT_TRUE(files->writeStringToFile(bytes, path));
    EXPECT_EQ(files->getDataFromFile(path), bytes);
    ASSERT_TRUE(files->writeStringToFile("x", path));
    // The shorter content must leave nothing of the six earlier bytes behind.
    EXPECT_EQ(files->getDataFromFile(path), "x");
    // Writing does not create missing folders; it reports failure, as it does for an empty path.
    EXPECT_FALSE(files->writeStringToFile("x", writable.path() + "no/such/folder/f.txt"));
    EXPECT_FALSE(files->writeStringToFile("x", ""));
}

// Eight threads resolve and read the same names at once through the shared object, with no search
// path changes meanwhile. Each counts its own successes, and the checks run on the main thread
// after the joins.
TEST_F(FilesTest, ReadsFromManyThreadsAgree) {
    std::vector<std::thread> threads;
    // One element per thread: separate ints can be written at the same time without a lock.
    std::vector<int> good(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                if (files->getStringFromFile("shared.txt") == "from overlay" && files->isFileExist("ui/lobby/bg.jpg"))
                    ++good[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int g : good) EXPECT_EQ(g, 200);
}

TEST_F(FilesTest, ValueMapFromFileReadsPlistsAndRejectsMalformedOnes) {
    writeFile(assets + "0.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\">\n"
              "<plist version=\"1.0\"><dict><key>hello</key><string>Hello &amp; welcome</string></dict></plist>\n");
    // The string element is still open when the dict closes. Reading a file this broken must give
    // an empty map, not the part parsed before the error.
    writeFile(assets + "bad.plist", "<plist><dict><key>hello</key><string>oops</dict></plist>");
    ValueMap good = files->getValueMapFromFile("0.plist");
    EXPECT_EQ(valueAt(good, "hello").asString(), "Hello & welcome");
    EXPECT_TRUE(files->getValueMapFromFile("bad.plist").empty());
}

// ---- plist text ----

struct PlistCase {
    const char* name;
    // The '!' marks a body that is a whole document in itself, needed for cases about the outer
    // element, such as a missing or unclosed plist.
    const char* body;  // inside <plist>...</plist> unless it starts with '!'
    bool ok;
};

// Test names carry the case name; print only that.
void PrintTo(const PlistCase& c, std::ostream* os) { *os << c.name; }

// Builds the text to parse: "<dict/>" gets the XML header and plist element around it, while
// "!<plist><dict/>" only loses its marker. A lone "!" therefore gives an empty document. The body
// must not be null.
std::string document(const char* body) {
    if (body[0] == '!') return body + 1;
    return std::string("<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n") + body + "\n</plist>\n";
}

class PlistText : public ::testing::TestWithParam<PlistCase> {};

TEST_P(PlistText, AcceptsOrRejectsWhole) {
    // Starts as the opposite of the expected result, so a parser that fails to set the flag, on
    // success or on failure, is caught.
    bool ok = !GetParam().ok;
    ValueMap map = Files::parsePlist(document(GetParam().body), &ok);
    EXPECT_EQ(ok, GetParam().ok);
    if (!GetParam().ok) {
        // A rejected document yields no values at all, even when valid entries came before the
        // error, as in the unclosedDict case.
        EXPECT_TRUE(map.empty());
    }
}

// The root must be a single dict, with or without a plist element around it, and nothing but
// comments may surround it. The names become test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, PlistText,
    ::testing::Values(
        PlistCase{"emptyDict", "<dict/>", true},
        PlistCase{"emptyDictPair", "<dict></dict>", true},
        PlistCase{"bareDictWithoutPlist", "!<dict><key>a</key><integer>1</integer></dict>", true},
        PlistCase{"comments", "<!-- c --><dict><!-- d --><key>a</key><true/></dict><!-- e -->", true},
        PlistCase{"cdata", "<dict><key>a</key><string><![CDATA[<b>]]></string></dict>", true},
        PlistCase{"empty", "!", false},
        PlistCase{"notXml", "!just some text", false},
        PlistCase{"rootArray", "<array><integer>1</integer></array>", false},
        PlistCase{"unclosedDict", "<dict><key>a</key><integer>1</integer>", false},
        PlistCase{"unclosedPlist", "!<plist><dict/>", false},
        PlistCase{"mismatchedClose", "<dict><key>a</key><string>x</integer></dict>", false},
        PlistCase{"keyWithoutValue", "<dict><key>a</key></dict>", false},
        PlistCase{"valueWithoutKey", "<dict><string>x</string></dict>", false},
        PlistCase{"unknownElement", "<dict><key>a</key><float>1</float></dict>", false},
        PlistCase{"badInteger", "<dict><key>a</key><integer>12x</integer></dict>", false},
        PlistCase{"emptyInteger", "<dict><key>a</key><integer></integer></dict>", false},
        PlistCase{"badReal", "<dict><key>a</key><real>one</real></dict>", false},
        PlistCase{"badEntity", "<dict><key>a</key><string>&bogus;</string></dict>", false},
        PlistCase{"truncatedTag", "!<plist><dict><key>a</key><str", false},
        PlistCase{"unterminatedComment", "<dict><!-- </dict>", false},
        PlistCase{"textAfterRoot", "!<plist><dict/></plist>trailing", false},
        PlistCase{"twoRoots", "<dict/><dict/>", false}),
    [](const ::testing::TestParamInfo<PlistCase>& info) { return std::string(info.param.name); });

// One document with every element kind the parser accepts, including nested containers, empty
// elements, padded numbers and a repeated key.
TEST(PlistParse, ReadsEveryValueKind) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>btn.png</key>
        <dict>
            <key>frame</key><string>{{0,0},{120,40}}</string>
            <key>rotated</key><false/>
        </dict>
    </dict>
    <key>count</key><integer> -12 </integer>
    <key>big</key><integer>4294967296</integer>
    <key>speed</key><real>2.5e1</real>
    <key>on</key><true></true>
    <key>list</key><array><string>a</string><integer>2</integer><array/><dict/></array>
    <key>when</key><date>2014-05-01T10:00:00Z</date>
    <key>blob</key><data>
        AAEC
        Aw==
    </data>
    <key>text</key><string>&lt;b&gt; &quot;x&quot; &#65;&#x1F600; caf&#233;</string>
    <key>empty</key><string/>
    <key>dup</key><integer>1</integer>
    <key>dup</key><integer>2</integer>
</dict>
</plist>)";
    bool ok = false;
    ValueMap m = Files::parsePlist(xml, &ok);
    ASSERT_TRUE(ok);
    const ValueMap& frame = valueAt(valueAt(m, "frames").asValueMap(), "btn.png").asValueMap();
    EXPECT_EQ(valueAt(frame, "frame").asString(), "{{0,0},{120,40}}");
    // The type is checked as well as the value, because a false read back as a missing or empty
    // value could also look false.
    EXPECT_EQ(valueAt(frame, "rotated").getType(), Value::Type::BOOLEAN);
    EXPECT_FALSE(valueAt(frame, "rotated").asBool());
    EXPECT_EQ(valueAt(m, "count").getType(), Value::Type::INTEGER);
    // The spaces around the number in the document are ignored.
    EXPECT_EQ(valueAt(m, "count").asInt(), -12);
    // The value is 2 to the power 32, one more than 32 bits can hold, so it is read back as a
    // double.
    EXPECT_DOUBLE_EQ(valueAt(m, "big").asDouble(), 4294967296.0);  // kept, not wrapped to 0
    EXPECT_DOUBLE_EQ(valueAt(m, "speed").asDouble(), 25.0);
    EXPECT_TRUE(valueAt(m, "on").asBool());
    const ValueVector& list = valueAt(m, "list").asValueVector();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].asString(), "a");
    EXPECT_EQ(list[1].asInt(), 2);
    EXPECT_EQ(list[2].getType(), Value::Type::VECTOR);
    EXPECT_EQ(list[3].getType(), Value::Type::MAP);
    EXPECT_EQ(valueAt(m, "when").asString(), "2014-05-01T10:00:00Z");
    // Data stays base64 text and is not decoded; the line breaks and indentation are removed,
    // joining "AAEC" and "Aw==".
    EXPECT_EQ(valueAt(m, "blob").asString(), "AAECAw==");
    // Named, decimal and hexadecimal references are decoded, and the result is UTF-8: &#65;
    // becomes "A", &#x1F600; takes four bytes and &#233; the two bytes C3 A9.
    EXPECT_EQ(valueAt(m, "text").asString(), "<b> \"x\" A\xF0\x9F\x98\x80 caf\xC3\xA9");
    EXPECT_EQ(valueAt(m, "empty").getType(), Value::Type::STRING);
    // When a key is repeated, the later value replaces the earlier one.
    EXPECT_EQ(valueAt(m, "dup").asInt(), 2);
}

// The arrays are opened and closed in equal number, so the text is well formed and its depth alone
// has to cause the rejection. A parser that calls itself for each level without a limit could
// exhaust the stack on 100000 levels.
TEST(PlistParse, DeepNestingIsRejectedNotACrash) {
    std::string xml = "<plist><dict><key>k</key>";
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) xml += "<array>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    xml += "</dict></plist>";
    // Starts true so that the check below proves the parser cleared it.
    bool ok = true;
    EXPECT_TRUE(Files::parsePlist(xml, &ok).empty());
    EXPECT_FALSE(ok);
}

} // namespace
