#pragma once
// The plain popup: a full-window layer that dims what lies under it and takes every touch on it,
// so the screen below cannot be touched while it is up. Popups put their content into its root
// node. It leaves the back key alone: the screen below keeps its own listener.
#include "PopupBase.h"

#include <string>

namespace engine {
class Sprite;
}

class ModalLayer : public PopupBase {
public:
    static ModalLayer* create();
    // Opens a popup on `parent` (z, tag) with a panel, the picture or an empty sprite where it is
    // missing, in the middle of the design space at scale 0 for its pop-in; the panel goes into
    // the root node at `panelZ` with `panelTag`. Returns the panel; null when no popup is made.
    static engine::Sprite* openPanel(engine::Node* parent, int z, int tag, const std::string& picture, int panelZ = 0,
                                     int panelTag = engine::Node::INVALID_TAG);
    bool init() override;

    // Removes the layer's content, then closes the layer.
    void menuActionClose();

protected:
    ModalLayer() = default;
    friend struct game::Construct;
};
