#pragma once
#include <string>
#include <vector>

namespace engine {
class Label;
class Node;
class Sprite;
}

namespace testsupport {

// Follows a path of tags ("1002/1101/7") from `root` by first match at each level; null when any
// step finds nothing. An empty path is the root itself.
engine::Node* findByTagPath(engine::Node* root, const std::string& path);
// The first node of the subtree (depth-first, in child order) with that tag, or null.
engine::Node* findByTag(engine::Node* root, int tag);
// Typed form of findByTag: the first node with the tag that is a T.
template <class T>
T* findFirst(engine::Node* root, int tag);
// Every T of the subtree, depth first in child order, the root first.
template <class T>
std::vector<T*> all(engine::Node* root);
// The first label of the subtree showing exactly that text, or null.
engine::Label* labelWithText(engine::Node* root, const std::string& text);

// The path of the sprite's texture; empty for no sprite or no texture.
std::string textureOf(const engine::Sprite* sprite);
// Whether the text ends with the tail: a texture path and the file it should show.
bool endsWith(const std::string& text, const std::string& tail);

} // namespace testsupport

#include "2d/Node.h"

namespace testsupport {
template <class T>
T* findFirst(engine::Node* root, int tag) {
    if (!root) return nullptr;
    if (root->getTag() == tag)
        if (T* t = dynamic_cast<T*>(root)) return t;
    for (engine::Node* child : root->getChildren())
        if (T* t = findFirst<T>(child, tag)) return t;
    return nullptr;
}

namespace detail {
template <class T>
void collect(engine::Node* root, std::vector<T*>& out) {
    if (!root) return;
    if (T* t = dynamic_cast<T*>(root)) out.push_back(t);
    for (engine::Node* child : root->getChildren()) collect(child, out);
}
} // namespace detail

template <class T>
std::vector<T*> all(engine::Node* root) {
    std::vector<T*> out;
    detail::collect(root, out);
    return out;
}
} // namespace testsupport
