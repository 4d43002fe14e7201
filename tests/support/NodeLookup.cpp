/*
 * Finds nodes, labels and texture paths in a scene tree, on top of the header's depth-first
 * templates.
 */
#include "NodeLookup.h"

#include "2d/Label.h"
#include "2d/Node.h"
#include "2d/Sprite.h"
#include "media/Texture2D.h"

#include <cstdlib>
#include <sstream>

namespace testsupport {

engine::Node* findByTagPath(engine::Node* root, const std::string& path) {
    engine::Node* node = root;
    std::stringstream parts(path);
    std::string part;
    while (node && std::getline(parts, part, '/')) {
        // Empty parts are skipped, so "/1002//7" walks the same way as "1002/7".
        if (part.empty()) continue;
        // A part that is not a number becomes tag 0.
        node = node->getChildByTag(std::atoi(part.c_str()));
    }
    return node;
}

engine::Node* findByTag(engine::Node* root, int tag) { return findFirst<engine::Node>(root, tag); }

engine::Label* labelWithText(engine::Node* root, const std::string& text) {
    for (engine::Label* label : all<engine::Label>(root))
        if (label->getString() == text) return label;
    return nullptr;
}

std::string textureOf(const engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The size test comes first because the unsigned subtraction would wrap for a tail longer than
    // the text.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace testsupport
