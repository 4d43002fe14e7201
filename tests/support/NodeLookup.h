#pragma once
#include <string>

namespace engine {
class Node;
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
} // namespace testsupport
