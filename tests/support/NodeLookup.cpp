#include "NodeLookup.h"

#include "2d/Node.h"

#include <cstdlib>
#include <sstream>

namespace testsupport {

engine::Node* findByTagPath(engine::Node* root, const std::string& path) {
    engine::Node* node = root;
    std::stringstream parts(path);
    std::string part;
    while (node && std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        node = node->getChildByTag(std::atoi(part.c_str()));
    }
    return node;
}

engine::Node* findByTag(engine::Node* root, int tag) { return findFirst<engine::Node>(root, tag); }

} // namespace testsupport
