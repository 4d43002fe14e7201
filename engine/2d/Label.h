#pragma once
#include "2d/Node.h"

#include <string>
#include <vector>

namespace engine {

enum class GlyphCollection { DYNAMIC, NEHE, ASCII, CUSTOM };

// How a TTF label is set up: font file, integer size, glyphs, outline, distance field.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    const char* customGlyphs = nullptr;
    bool distanceFieldEnabled = false;
    int outlineSize = 0;

    TTFConfig(const std::string& file = "", float size = 12, GlyphCollection glyphCollection = GlyphCollection::DYNAMIC,
              const char* custom = nullptr, bool distanceField = false, int outline = 0)
        : fontFilePath(file), fontSize(size), glyphs(glyphCollection), customGlyphs(custom),
          distanceFieldEnabled(distanceField), outlineSize(outline) {}
};

// A text node. Its content size comes from a deterministic metric, recomputed at once by every
// change of text or style: each code point advances factor × size (0.6 unless a test registers
// another factor for the font), the additional kerning goes between neighbours on a line, a line
// is 1.2 × size high, and an outline adds twice its width. With a box (dimensions) the content size
// is the box, lines wrap inside its width and are placed by the alignment.
class Label : public Node {
public:
    // A label with the default system font and no text (set up later with setTTFConfig).
    static Label* create();
    // Null when the font file is not found (an engine error).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlign = TextHAlignment::LEFT, int maxLineWidth = 0);
    // Always succeeds.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);

    bool init() override;
    virtual bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                             const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                             TextVAlignment vAlign = TextVAlignment::TOP);
    virtual bool initWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                    const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                                    TextVAlignment vAlign = TextVAlignment::TOP);

    // False (label unchanged, engine error) when the font file is not found.
    virtual bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _ttf; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _systemFont; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _systemFontSize; }
    // The font in use (TTF file as given, or the system font name) and its size.
    const std::string& getFontName() const;
    float getFontSize() const;
    bool isTTF() const { return _isTTF; }

    // UTF-8.
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Code points.
    int getStringLength() const;
    int getStringNumLines() const { return static_cast<int>(_lines.size()); }

    // Kept apart from the node colour; drawn as text colour × node colour / 255.
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    Color4B getDisplayedTextColor() const;

    // A width below 1 keeps the current one, so calling again with only a colour keeps the width.
    void enableOutline(const Color4B& color, int width = -1);
    void disableEffect();
    int getOutlineSize() const { return _outline; }
    const Color4B& getEffectColor() const { return _outlineColor; }

    void setAdditionalKerning(float kerning);
    float getAdditionalKerning() const { return _kerning; }

    // Fixed box; height 0 means as many lines as needed. (0, 0) removes the box.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    float getWidth() const { return _dimensions.width; }
    float getHeight() const { return _dimensions.height; }
    void setAlignment(TextHAlignment hAlign);
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign) { setAlignment(hAlign, _vAlign); }
    void setVerticalAlignment(TextVAlignment vAlign) { setAlignment(_hAlign, vAlign); }
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }

    // Lines after wrapping, and each line's rect in node space (boxed labels).
    const std::vector<std::string>& getLines() const { return _lines; }
    const std::vector<Rect>& getLineRects() const { return _lineRects; }

    void draw(Renderer* renderer, const Transform& transform, uint32_t flags) override;

    // Test hooks: the advance factor of a font (file name or system font name).
    static void setFontAdvanceFactor(const std::string& font, float factor);
    static float getFontAdvanceFactor(const std::string& font);
    static void resetFontAdvanceFactors();

protected:
    Label();
    void updateContent();

    // What draw() reads comes first, together: a big scene's draws touch few lines of each label.
    std::string _text;
    SharedString _drawnText, _drawnFont; // what the last draw recorded
    bool _drawnStale = true;             // text or font may have changed since the last draw
    bool _isTTF = false;
    Color4B _textColor = Color4B::WHITE;
    int _outline = 0;
    std::vector<Rect> _lineRects;
    TTFConfig _ttf;
    std::string _systemFont = "Arial";
    float _systemFontSize = 12;
    Color4B _outlineColor = Color4B::BLACK;
    float _kerning = 0;
    Size _dimensions;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    std::vector<std::string> _lines;
};

} // namespace engine
