/*
 * Checks how image sizes are read from file headers, how textures are cached by path and how
 * sprite frames are loaded, replaced and removed. Small builders put together headers in memory,
 * without pixel data; these go straight to the size reader or are written to disk and loaded as
 * sprites. The media fixtures reset the caches around each test, and the frame cache tests build
 * on them. The text parsing tests at the end need no fixture.
 */
#include "2d/Sprite.h"
#include "base/Ref.h"
#include "media/Image.h"
#include "media/MediaCaches.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"
#include "platform/Files.h"

#include "EngineTest.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>

using namespace engine;

namespace {

// ---- Byte builders for image headers

void be32(std::string& s, uint32_t v) {
    // Highest byte first, the order PNG and CCZ headers use: 320 becomes 00 00 01 40.
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
}
// The two-byte form, used for JPEG lengths and sizes: 320 becomes 01 40. Bits above the lowest
// sixteen are dropped.
void be16(std::string& s, uint32_t v) {
    s += char((v >> 8) & 0xFF);
    s += char(v & 0xFF);
}
// Lowest byte first, as the PVR headers are written here: 128 becomes 80 00 00 00.
void le32(std::string& s, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) s += char((v >> shift) & 0xFF);
}

// Signature and IHDR chunk only, 33 bytes in all. The chunk type is at offset 12, the width at 16
// and the height at 20, and the broken cases below cut and patch at these offsets.
std::string png(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    be32(s, 13);
    s += "IHDR";
    be32(s, w);
    be32(s, h);
    // The length is passed because the literal contains zero bytes; read as a C string it would
    // end after two.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    be32(s, 0); // crc (not checked)
    return s;
}

// The length field counts its own two bytes but not the marker. A nine-byte frame body therefore
// gets the length 11.
std::string segment(unsigned char marker, const std::string& body) {
    std::string s;
    s += char(0xFF);
    s += char(marker);
    be16(s, uint32_t(body.size() + 2));
    return s + body;
}

// JPEG stores the height before the width, so the arguments are written in swapped order. A size
// of 320 x 200 starts with 08 00 C8 01 40.
std::string sofBody(uint32_t w, uint32_t h) {
    std::string b;
    b += char(8);
    be16(b, h);
    be16(b, w);
    b += std::string("\x01\x01\x11\x00", 4);
    return b;
}

// The start and end markers stand alone, without a length field, so they are not built with
// segment().
const std::string kSoi("\xFF\xD8", 2);
const std::string kEoi("\xFF\xD9", 2);

// The fields add up to a 52-byte header. Height comes before width here too, so a reader that
// mixed them up would return 256 x 128 for the 128 x 256 case.
std::string pvr3(uint32_t w, uint32_t h) {
    std::string s;
    le32(s, 0x03525650);
    le32(s, 0);           // flags
    le32(s, 0);           // pixel format (u64)
    le32(s, 0);
    le32(s, 0);           // colour space
    le32(s, 0);           // channel type
    le32(s, h);
    le32(s, w);
    for (int i = 0; i < 5; ++i) le32(s, i < 4 ? 1 : 0); // depth, surfaces, faces, mips, metadata
    return s;
}

// The older layout starts with its own header length, 52, followed by height and width. The rest
// is zero, so the size has to be accepted from these three fields.
std::string pvr2(uint32_t w, uint32_t h) {
    std::string s;
    le32(s, 52);
    le32(s, h);
    le32(s, w);
    while (s.size() < 52) le32(s, 0);
    return s;
}

// compressBound gives the largest size the result can need. compress then stores the real size in
// n, and the buffer is cut to it so that no padding follows the stream.
std::string deflate(const std::string& raw) {
    uLongf n = compressBound(uLong(raw.size()));
    std::string out(n, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &n, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    out.resize(n);
    return out;
}

// A 16-byte header goes before the body: magic, type, version, a reserved word and the unpacked
// length. The length is a parameter of its own, so a case can declare 52 bytes over a body that
// does not unpack to that.
std::string ccz(const std::string& body, uint32_t declared, uint16_t type = 0) {
    std::string s = "CCZ!";
    be16(s, type);
    be16(s, 2);
    be32(s, 0);
    be32(s, declared);
    return s + body;
}

std::string cczOf(const std::string& pvr) { return ccz(deflate(pvr), uint32_t(pvr.size())); }

// Size and decodable flag are the expected result. For rejected headers the sizes are not
// compared, so their zeros are fillers.
struct HeaderCase {
    const char* name;
    std::string bytes;
    bool decodable;
    int width, height;
};

class ImageHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ImageHeaderTest, ReadsSizeOrRejects) {
    const HeaderCase& c = GetParam();
    // Starting at -1 means a reader that reports success without writing the sizes cannot pass.
    int w = -1, h = -1;
    EXPECT_EQ(Image::readSize(c.bytes, &w, &h), c.decodable);
    if (c.decodable) {
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

// Expects n to be no larger than the text; otherwise the unsigned subtraction wraps round and
// nothing is cut. The case using it keeps 12 of 15 bytes while the segment's length field still
// promises all of them.
std::string withoutLast(const std::string& s, std::size_t n) { return s.substr(0, s.size() - n); }

// Most rejected cases break one thing in a header that would otherwise be read. The PNG cut to 20
// bytes still has its width but no height, and the cut CCZ keeps its 16-byte header and six bytes
// of the stream. Marker C4 lies among the frame markers but holds a Huffman table, so the reader
// has to skip it and go on to C0. The case names become test names, which is why they are made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Headers, ImageHeaderTest,
    ::testing::Values(
        HeaderCase{"png", png(64, 32), true, 64, 32},
        HeaderCase{"png_truncated_in_ihdr", png(64, 32).substr(0, 20), false, 0, 0},
        HeaderCase{"png_zero_width", png(0, 32), false, 0, 0},
        HeaderCase{"png_first_chunk_not_ihdr", [] { std::string s = png(8, 8); s.replace(12, 4, "IDAT"); return s; }(),
                   false, 0, 0},
        HeaderCase{"png_absurd_size", png(0x7FFFFFFF, 10), false, 0, 0},
        HeaderCase{"jpeg_baseline_after_app0", kSoi + segment(0xE0, "JFIF\0abcdefghi") + segment(0xC0, sofBody(320, 200)) + kEoi,
                   true, 320, 200},
        HeaderCase{"jpeg_progressive_after_fill_bytes",
                   kSoi + std::string("\xFF\xFF", 2) + segment(0xC2, sofBody(17, 9)) + kEoi, true, 17, 9},
        HeaderCase{"jpeg_huffman_table_is_not_a_frame",
                   kSoi + segment(0xC4, std::string(20, '\x01')) + segment(0xC0, sofBody(5, 6)), true, 5, 6},
        HeaderCase{"jpeg_scan_before_frame", kSoi + segment(0xDA, "abc") + segment(0xC0, sofBody(5, 6)), false, 0, 0},
        HeaderCase{"jpeg_segment_longer_than_file", withoutLast(kSoi + segment(0xC0, sofBody(5, 6)), 3), false, 0, 0},
        HeaderCase{"jpeg_soi_only", kSoi, false, 0, 0},
        HeaderCase{"pvr_ccz_v3", cczOf(pvr3(128, 256)), true, 128, 256},
        HeaderCase{"pvr_ccz_v2", cczOf(pvr2(30, 40)), true, 30, 40},
        HeaderCase{"pvr_ccz_bzip2_type", ccz(deflate(pvr3(4, 4)), 52, 1), false, 0, 0},
        HeaderCase{"pvr_ccz_garbage_body", ccz(std::string(64, 'x'), 52), false, 0, 0},
        HeaderCase{"pvr_ccz_cut_stream", cczOf(pvr3(4, 4)).substr(0, 16 + 6), false, 0, 0},
        HeaderCase{"pvr_ccz_unknown_pvr_magic", cczOf(std::string(52, '\x07')), false, 0, 0},
        HeaderCase{"pvr_ccz_header_only", ccz("", 52), false, 0, 0},
        HeaderCase{"gif", std::string("GIF89a\x10\x00\x10\x00", 10), false, 0, 0},
        HeaderCase{"empty", std::string(), false, 0, 0}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

class MediaTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetMediaCaches();
    }
    // The caches are emptied while the engine fixture is still set up, the reverse of the order in
    // SetUp.
    void TearDown() override {
        resetMediaCaches();
        EngineTest::TearDown();
    }
    // The name is appended directly, so the directory path has to end in a separator. The stream
    // is a temporary that is closed at the end of its statement, so the file is complete when the
    // path is returned. Binary mode keeps newline bytes in image data as they are.
    std::string writeFile(const std::string& name, const std::string& bytes) {
        std::string path = writable.path() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// ---- Files on disk

TEST_F(MediaTest, StagedImagesGiveTheirHeaderSizesAndOtherFilesNoSprite) {
    struct Case {
        const char* file;
        bool ok;
        Size size;
    } cases[] = {
        {"engine/test_sprite.png", true, Size(64, 32)},
        {"engine/test_photo.jpg", true, Size(320, 200)},
        {"engine/test_texture.pvr.ccz", true, Size(128, 256)},
        {"engine/not_an_image.png", false, Size()},
        {"engine/no_such_file.png", false, Size()},
        {"Coustard-Black.ttf", false, Size()},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::create(c.file);
        // This check does not end the test, so the remaining rows still run after a failure. The
        // guard below then skips the size for rows without a sprite.
        EXPECT_EQ(sprite != nullptr, c.ok) << c.file;
        if (sprite) {
            EXPECT_EQ(sprite->getContentSize(), c.size) << c.file;
        }
    }
}

TEST_F(MediaTest, AbsolutePathsAreUsedAsTheyAre) {
    std::string good = writeFile("bg_1.jpg", kSoi + segment(0xC0, sofBody(1136, 640)) + kEoi);
    // The file ends after its first segment, before a frame header, so there is no size to find.
    std::string cut = writeFile("bg_2.jpg", kSoi + segment(0xE0, "JFIF"));
    Sprite* sprite = Sprite::create(good);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(1136, 640));
    EXPECT_EQ(sprite->getTexture()->getPath(), good);
    EXPECT_EQ(Sprite::create(cut), nullptr);
}

TEST_F(MediaTest, VirtualImagesNeedNoFile) {
    // The registered size stands in for a header. The lookup goes by the exact name, as the
    // unregistered neighbour avatar_78.png shows.
    Image::registerVirtualImage("images/avatar_77.png", Size(90, 90));
    Sprite* sprite = Sprite::create("images/avatar_77.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(90, 90));
    EXPECT_EQ(Sprite::create("images/avatar_78.png"), nullptr);
}

// ---- Texture cache

TEST_F(MediaTest, CacheKeysTexturesByFullPathAndHandsOutTheSameOne) {
    // The short name and the full path lead to the same entry. Pointers are compared, so loading
    // the image a second time into a new texture would fail.
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* a = cache->addImage("engine/test_sprite.png");
    ASSERT_NE(a, nullptr);
    std::string full = Files::getInstance()->fullPathForFilename("engine/test_sprite.png");
    EXPECT_EQ(a->getPath(), full);
    EXPECT_EQ(cache->addImage("engine/test_sprite.png"), a);
    EXPECT_EQ(cache->getTextureForKey(full), a);
    EXPECT_EQ(cache->getTextureForKey("engine/test_sprite.png"), a);
    EXPECT_EQ(cache->addImage("engine/missing.png"), nullptr);
}

TEST_F(MediaTest, RemovingFromTheCacheOnlyDropsTheCachesReference) {
    TextureCache* cache = TextureCache::getInstance();
    Sprite* sprite = Sprite::create("engine/test_photo.jpg");
    ASSERT_NE(sprite, nullptr);
    // Without this reference the drain below would free the sprite, and with it the texture the
    // test wants to see survive.
    sprite->retain();
    Texture2D* texture = sprite->getTexture();
    std::string key = texture->getPath();
    long alive = Ref::liveCount();

    cache->removeTextureForKey("engine/test_photo.jpg");
    // References waiting in the pool are let go before counting, so the texture now lives through
    // the sprite alone. Had the cache held the last reference, the count would be lower than
    // before.
    AutoreleasePool::drain();
    EXPECT_EQ(cache->getTextureForKey(key), nullptr);
    EXPECT_EQ(Ref::liveCount(), alive); // the sprite still holds it
    EXPECT_EQ(sprite->getTexture()->getPath(), key);
    EXPECT_EQ(sprite->getTexture()->getContentSize(), Size(320, 200));

    cache->addImage("engine/test_sprite.png");
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(sprite->getTexture(), texture);
    // Loading again makes a fresh texture; the sprite keeps its own.
    Texture2D* again = cache->addImage("engine/test_photo.jpg");
    // The old texture is still alive, so its address cannot have been reused, and a different
    // pointer proves a new object.
    EXPECT_NE(again, texture);
    sprite->release();
}

// The switch is set through the texture cache and read back from Image. The first check needs it
// to be off at the start, so a test that turns it on must not leave it on for this one.
TEST_F(MediaTest, PvrPremultipliedSwitchIsRecorded) {
    EXPECT_FALSE(Image::isPVRImagesHavePremultipliedAlpha());
    TextureCache::setPVRImagesHavePremultipliedAlpha(true);
    EXPECT_TRUE(Image::isPVRImagesHavePremultipliedAlpha());
}

// ---- Sprite frame cache

class FrameCacheTest : public MediaTest {
protected:
    // In this fixture the name means the sprite frame cache, not the object whose step() the
    // sprite tests call. It is fetched when the fixture is constructed, before SetUp resets the
    // caches, so the reset has to empty this instance and not replace it.
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // An unknown name gives a size no real frame has, so a missing frame shows as a failed
    // comparison and not as a null access.
    Size sizeOf(const std::string& name) {
        SpriteFrame* f = frames->getSpriteFrameByName(name);
        return f ? f->getOriginalSize() : Size(-1, -1);
    }
};

TEST_F(FrameCacheTest, AtlasFramesCarryRectSizeAndTheTextureNextToThePlist) {
    frames->addSpriteFramesWithFile("engine/test_atlas.plist");
    SpriteFrame* b = frames->getSpriteFrameByName("test_frame_b.png");
    ASSERT_NE(b, nullptr);
    // The rect is the frame's place in the atlas, just right of the 40 wide test_frame_a.png. The
    // texture below keeps the size of the whole 256 x 256 image.
    EXPECT_EQ(b->getRect(), Rect(40, 0, 30, 30));
    EXPECT_EQ(b->getOriginalSize(), Size(30, 30));
    EXPECT_FALSE(b->isRotated());
    ASSERT_NE(b->getTexture(), nullptr);
    EXPECT_EQ(b->getTexture()->getPath(), Files::getInstance()->fullPathForFilename("engine/test_atlas.png"));
    EXPECT_EQ(b->getTexture()->getContentSize(), Size(256, 256));
    EXPECT_EQ(frames->getSpriteFrameByName("test_frame_z.png"), nullptr);
}

// Both atlases define test_frame_b.png, as 30 x 30 in the first and 50 x 60 in the second, so its
// size tells which file owns the name at each step.
TEST_F(FrameCacheTest, NewerFileReplacesANameAndRemovalSparesReplacedNames) {
    frames->addSpriteFramesWithFile("engine/test_atlas.plist");
    frames->addSpriteFramesWithFile("engine/test_atlas2.plist");
    EXPECT_EQ(sizeOf("test_frame_b.png"), Size(50, 60));

    // Loading the first file again is a no-op: it does not win the name back.
    frames->addSpriteFramesWithFile("engine/test_atlas.plist");
    EXPECT_EQ(sizeOf("test_frame_b.png"), Size(50, 60));

    // Removal goes by the file a frame came from, not just by the names the file lists.
    // test_frame_a.png goes, while test_frame_b.png now belongs to the second atlas and stays.
    frames->removeSpriteFramesFromFile("engine/test_atlas.plist");
    EXPECT_EQ(frames->getSpriteFrameByName("test_frame_a.png"), nullptr);
    EXPECT_EQ(sizeOf("test_frame_b.png"), Size(50, 60));
    EXPECT_EQ(sizeOf("test_frame_c.png"), Size(20, 10));

    frames->removeSpriteFramesFromFile("engine/test_atlas2.plist");
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);

    // Once removed, a file loads again.
    frames->addSpriteFramesWithFile("engine/test_atlas.plist");
    EXPECT_EQ(sizeOf("test_frame_b.png"), Size(30, 30));
}

// The sprite holds its frame and the frame's texture by itself. Both caches are emptied and the
// pool is drained, so whatever is still readable afterwards is kept alive by the retained sprite.
TEST_F(FrameCacheTest, SpritesKeepARemovedFrame) {
    frames->addSpriteFramesWithFile("engine/test_atlas.plist");
    Sprite* sprite = Sprite::createWithSpriteFrameName("test_frame_a.png");
    ASSERT_NE(sprite, nullptr);
    sprite->retain();
    frames->removeSpriteFramesFromFile("engine/test_atlas.plist");
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::drain();
    ASSERT_NE(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getSpriteFrame()->getRect(), Rect(0, 0, 40, 20));
    EXPECT_EQ(sprite->getTexture()->getContentSize(), Size(256, 256));
    sprite->release();
}

TEST_F(FrameCacheTest, UnknownPlistIsAnEngineErrorAndAddsNothing) {
    // Called before the loads because both are expected to log an error, one for the missing file
    // and one for the plist without frames.
    allowEngineErrors();
    frames->addSpriteFramesWithFile("engine/missing.plist");
    frames->addSpriteFramesWithFile("engine/test_particle.plist"); // a plist without frames
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
    EXPECT_EQ(engineErrors().size(), 2u);
}

// The registered frame has a size but no texture, and a sprite must accept that: it reports 150 x
// 150 and a null texture.
TEST_F(FrameCacheTest, TestFramesNeedNoAtlas) {
    frames->registerTestFrame("slot_t_3_1.png", Size(150, 150));
    Sprite* sprite = Sprite::createWithSpriteFrameName("slot_t_3_1.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(150, 150));
    EXPECT_EQ(sprite->getTexture(), nullptr);
}

// Covers negative numbers, fractions and spaces inside the braces. Missing numbers read as zero,
// so "{{1,2}" keeps its origin and gets an empty size.
TEST(FrameCacheParsing, RectAndPointTexts) {
    EXPECT_EQ(SpriteFrameCache::parseRect("{{12,-3},{40.5,20}}"), Rect(12, -3, 40.5f, 20));
    EXPECT_EQ(SpriteFrameCache::parseVec2("{ -1.5 , 2 }"), Vec2(-1.5f, 2));
    EXPECT_EQ(SpriteFrameCache::parseRect("{{1,2}"), Rect(1, 2, 0, 0));
    EXPECT_EQ(SpriteFrameCache::parseRect(""), Rect());
}

// A number past a float's range reads as 0, like a missing one: no frame of infinite size.
TEST(FrameCacheParsing, NumbersPastAFloatReadAsZero) {
    // A float ends near 3.4e38. The values 1e39 and 1e308 still fit a double and -1e400 does not,
    // so both ways of overflowing are covered. Just the number that is too large becomes zero; its
    // neighbours keep their values.
    struct Case {
        const char* text;
        Rect rect;
    } cases[] = {
        {"{{1,2},{1e39,20}}", Rect(1, 2, 0, 20)},
        {"{{-1e400,2},{3,4}}", Rect(0, 2, 3, 4)},
        {"{{1,2},{3,1e308}}", Rect(1, 2, 3, 0)},
        {"{{1e38,2},{3,4}}", Rect(1e38f, 2, 3, 4)}, // still a float
    };
    for (const Case& c : cases) EXPECT_EQ(SpriteFrameCache::parseRect(c.text), c.rect) << c.text;
    EXPECT_EQ(SpriteFrameCache::parseVec2("{1e39,-1e39}"), Vec2(0, 0));
}

} // namespace
