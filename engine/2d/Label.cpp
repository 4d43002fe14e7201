/*
 * Lays out text with simple arithmetic instead of real glyphs, and records it for the renderer.
 * Setters that affect layout store their value and then call updateContent(), which splits the
 * text into code points, wraps it, and derives the content size, the lines and, for boxed labels,
 * the line rectangles. draw() does no layout: it copies these results into a frame entry and
 * refreshes its shared text and font only when updateContent() has marked them stale.
 */
#include "2d/Label.h"

#include "base/Log.h"
#include "platform/Files.h"
#include "render/FrameRecord.h"
#include "render/Renderer.h"

#include <algorithm>
#include <map>
#include <new>

namespace engine {

namespace {

const float kDefaultAdvance = 0.6f;
const float kLineHeight = 1.2f;

// Allocated once and never deleted, so the map is still usable while other statics are being
// destroyed at exit.
std::map<std::string, float>& advanceFactors() {
    static auto* factors = new std::map<std::string, float>();
    return *factors;
}

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Splits UTF-8 text into code points, each kept as its bytes. A malformed byte counts as one.
std::vector<std::string> codePoints(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0, n = text.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 0xC3 starts two bytes, 0xE2 three, 0xF0 four.
        // A stray continuation byte falls through to 1.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text is taken bytewise, which keeps text[i + k]
        // below in range.
        if (i + len > n) len = 1;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

using Line = std::vector<std::string>;

std::string join(const Line& line) {
    std::string s;
    for (const auto& cp : line) s += cp;
    return s;
}

// Width depends only on the number of code points, so wrapping can work with counts alone.
struct Metric {
    float advance;
    float kerning;
    float width(std::size_t n) const {
        // Zero must leave early: n - 1 is unsigned and would wrap round.
        if (n == 0) return 0;
        // Five code points with advance 12 and kerning 1 give 5 x 12 + 4 x 1 = 64. The clamp stops
        // strongly negative kerning from giving a negative width.
        return std::max(0.0f, float(n) * advance + float(n - 1) * kerning);
    }
    // The small tolerance keeps float rounding from wrapping a line that fills the box exactly.
    bool fits(std::size_t n, float maxWidth) const { return width(n) <= maxWidth + 1e-3f; }
};

// Greedy wrap of one paragraph: break at spaces; a word wider than the box breaks at the code point
// that overflows (at least one code point per line, so it always progresses).
void wrapParagraph(const Line& paragraph, const Metric& m, float maxWidth, std::vector<Line>* out) {
    // Each space starts a new word, so two spaces in a row leave an empty word between them, and
    // both spaces survive when the line does not break there.
    std::vector<Line> words(1);
    for (const auto& cp : paragraph) {
        if (cp == " ")
            words.emplace_back();
        else
            words.back().push_back(cp);
    }
    Line cur;
    // Overwrites cur, so the caller must have stored the previous line first.
    auto place = [&](Line word) {
        // With advance 12, no kerning and a box 60 wide, a 12-code-point word yields lines of 5
        // and 5 and leaves 2 in cur, where following words can still join.
        while (word.size() > 1 && !m.fits(word.size(), maxWidth)) {
            std::size_t k = 1;
            while (k + 1 <= word.size() && m.fits(k + 1, maxWidth)) ++k;
            out->emplace_back(word.begin(), word.begin() + static_cast<long>(k));
            word.erase(word.begin(), word.begin() + static_cast<long>(k));
        }
        cur = std::move(word);
    };
    for (std::size_t w = 0; w < words.size(); ++w) {
        const Line& word = words[w];
        if (w == 0) {
            place(word);
            continue;
        }
        // The extra 1 is the joining space: in a box of 5 code points "ab cd" stays on one line
        // and "abc de" breaks.
        if (m.fits(cur.size() + 1 + word.size(), maxWidth)) {
            cur.push_back(" ");
            cur.insert(cur.end(), word.begin(), word.end());
        } else {
            out->push_back(cur); // the space at the break is dropped
            cur.clear();
            place(word);
        }
    }
    // Runs for an empty paragraph too, so a blank line in the text keeps its height.
    out->push_back(cur);
}

} // namespace

// Labels already laid out keep their size until their next updateContent().
void Label::setFontAdvanceFactor(const std::string& font, float factor) { advanceFactors()[font] = factor; }

float Label::getFontAdvanceFactor(const std::string& font) {
    auto& factors = advanceFactors();
    auto it = factors.find(font);
    // The exact name wins; otherwise a factor registered for "main.ttf" also serves
    // "fonts/main.ttf".
    if (it == factors.end()) it = factors.find(baseName(font));
    return it == factors.end() ? kDefaultAdvance : it->second;
}

void Label::resetFontAdvanceFactors() { advanceFactors().clear(); }

Label::Label() { _anchorPoint = Vec2(0.5f, 0.5f); }

Label* Label::create() {
    auto* label = new (std::nothrow) Label();
    if (label && label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new (std::nothrow) Label();
    if (label && label->initWithTTF(text, fontFile, fontSize, dimensions, hAlign, vAlign)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlign,
                            int maxLineWidth) {
    auto* label = new (std::nothrow) Label();
    // Calls Node::init() directly because the font must be accepted before anything else is set;
    // the setString() below then lays out with the final alignment and width.
    if (label && label->Node::init() && label->setTTFConfig(config)) {
        label->_hAlign = hAlign;
        if (maxLineWidth > 0) label->_dimensions = Size(float(maxLineWidth), 0);
        label->setString(text);
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new (std::nothrow) Label();
    if (label && label->initWithSystemFont(text, font, fontSize, dimensions, hAlign, vAlign)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

// The init... functions use the plain Node step so a subclass's init may call them.
bool Label::init() {
    if (!Node::init()) return false;
    updateContent();
    return true;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!Node::init()) return false;
    TTFConfig config(fontFile, fontSize);
    // Carries over an outline set before this call, so the config and _outline agree.
    config.outlineSize = _outline;
    if (!setTTFConfig(config)) return false;
    _dimensions = dimensions;
    _hAlign = hAlign;
    _vAlign = vAlign;
    // Must come last: setTTFConfig() has already laid out once with the old box and text, and this
    // pass picks up the new ones.
    setString(text);
    return true;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                               const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!Node::init()) return false;
    _isTTF = false;
    _systemFont = font;
    _systemFontSize = fontSize;
    _dimensions = dimensions;
    _hAlign = hAlign;
    _vAlign = vAlign;
    setString(text);
    return true;
}

bool Label::setTTFConfig(const TTFConfig& config) {
    // Checked before any field changes, so a failed call leaves the label as it was.
    if (config.fontFilePath.empty() || Files::getInstance()->fullPathForFilename(config.fontFilePath).empty()) {
        engineError("Label: font file not found: %s", config.fontFilePath.c_str());
        return false;
    }
    _ttf = config;
    _isTTF = true;
    // A config without an outline keeps the current width; disableEffect() is the way to clear it.
    if (config.outlineSize > 0) _outline = config.outlineSize;
    updateContent();
    return true;
}

void Label::setSystemFontName(const std::string& font) {
    _systemFont = font;
    _isTTF = false;
    updateContent();
}

// Unlike setSystemFontName(), this does not switch a TTF label to the system font; the size is
// kept for a later switch.
void Label::setSystemFontSize(float size) {
    _systemFontSize = size;
    if (!_isTTF) updateContent();
}

const std::string& Label::getFontName() const { return _isTTF ? _ttf.fontFilePath : _systemFont; }
float Label::getFontSize() const { return _isTTF ? _ttf.fontSize : _systemFontSize; }

void Label::setString(const std::string& text) {
    _text = text;
    updateContent();
}

int Label::getStringLength() const { return static_cast<int>(codePoints(_text).size()); }

Color4B Label::getDisplayedTextColor() const {
    const Color3B& c = getDisplayedColor();
    // Integer division rounds down: 200 under a node channel of 128 gives 200 x 128 / 255 = 100.
    // Alpha is the text colour's own.
    return Color4B(uint8_t(_textColor.r * c.r / 255), uint8_t(_textColor.g * c.g / 255),
                   uint8_t(_textColor.b * c.b / 255), _textColor.a);
}

void Label::enableOutline(const Color4B& color, int width) {
    _outlineColor = color;
    if (width > 0) _outline = width;
    if (_isTTF) _ttf.outlineSize = _outline;
    updateContent();
}

// The colour stays, but enableOutline() then needs a width of at least 1 to bring the outline
// back.
void Label::disableEffect() {
    _outline = 0;
    _ttf.outlineSize = 0;
    updateContent();
}

void Label::setAdditionalKerning(float kerning) {
    _kerning = kerning;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    // Negative sizes become 0, which means no limit in that direction.
    _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlign) { setAlignment(hAlign, _vAlign); }

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    _hAlign = hAlign;
    _vAlign = vAlign;
    updateContent();
}

// Rebuilds the whole layout from the current fields, so callers must store their changes before
// calling it.
void Label::updateContent() {
    _drawnStale = true;
    const float size = getFontSize();
    const Metric m{getFontAdvanceFactor(getFontName()) * size, _kerning};
    const float lineHeight = kLineHeight * size;
    const float outline = float(_outline);
    const bool boxed = _dimensions.width > 0 || _dimensions.height > 0;

    std::vector<Line> lines;
    // Empty text gives no lines at all, so an unboxed empty label has zero size, even with an
    // outline.
    if (!_text.empty()) {
        Line paragraph;
        auto flush = [&]() {
            if (_dimensions.width > 0)
                wrapParagraph(paragraph, m, _dimensions.width, &lines);
            else
                lines.push_back(paragraph);
            paragraph.clear();
        };
        for (const auto& cp : codePoints(_text)) {
            if (cp == "\n")
                flush();
            else
                paragraph.push_back(cp);
        }
        // Ends the last paragraph, which has no newline after it; "a\n" therefore counts as two
        // lines, the second empty.
        flush();
    }

    float widest = 0;
    for (const auto& line : lines) widest = std::max(widest, m.width(line.size()));
    const float textHeight = float(lines.size()) * lineHeight;
    Size content;
    // "Hello" at size 20, factor 0.6 and outline 2 measures 5 x 12 + 4 = 64 by 24 + 4 = 28.
    if (!lines.empty()) content = Size(widest + 2 * outline, textHeight + 2 * outline);
    if (boxed) {
        // Each side is fixed separately, so a box with only a width still grows in height with its
        // lines.
        if (_dimensions.width > 0) content.width = _dimensions.width;
        if (_dimensions.height > 0) content.height = _dimensions.height;
    }

    _lines.clear();
    _lineRects.clear();
    for (const auto& line : lines) _lines.push_back(join(line));
    if (boxed) {
        // y grows upwards and top is the upper edge of the first line. Two lines of 24 centred in
        // a height of 100 start at (100 + 48) / 2 = 74, leaving 26 above and below.
        float top = content.height;
        if (_vAlign == TextVAlignment::CENTER)
            top = (content.height + textHeight) / 2;
        else if (_vAlign == TextVAlignment::BOTTOM)
            top = textHeight;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            float w = m.width(lines[i].size());
            float x = 0;
            if (_hAlign == TextHAlignment::CENTER)
                x = (content.width - w) / 2;
            else if (_hAlign == TextHAlignment::RIGHT)
                x = content.width - w;
            // A rectangle's y is its lower edge, hence i + 1: with top 74 the first line sits at
            // 50 and the second at 26.
            _lineRects.emplace_back(x, top - float(i + 1) * lineHeight, w, lineHeight);
        }
    }
    setContentSize(content);
}

void Label::draw(Renderer* renderer, const Transform& transform, uint32_t) {
    if (!renderer || _text.empty()) return;
    // Shared copies, renewed only when the text or the font changed since the last draw (font
    // names are few: interned).
    if (_drawnStale) {
        // A stale mark may come from a mere box or alignment change, so comparing first keeps the
        // existing copy when the text is the same.
        if (_drawnText != _text) _drawnText = SharedString(_text);
        if (_drawnFont != getFontName()) _drawnFont = SharedString::intern(getFontName());
        _drawnStale = false;
    }
    FrameEntry& entry = renderer->addDraw(this, transform, DrawKind::Label, _drawnText, _drawnFont);
    entry.fontSize = getFontSize();
    entry.outlineWidth = _outline;
    entry.textColor = getDisplayedTextColor();
    // Unboxed labels have no line rectangles, so their entry gets none.
    for (const Rect& r : _lineRects) entry.lineRects.push_back(transform.apply(r));
}

} // namespace engine
