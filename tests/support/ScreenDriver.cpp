/*
 * Reads the running scene as a player would see it and sends taps to it. Lookups start at a given
 * root, or at the current scene when it is null, and most of them skip nodes hidden by themselves
 * or by an ancestor. pressable() adds the drawing order, so a button under a popup does not count,
 * while tap() only delivers the touch. Scripted server answers go to the transport given to the
 * constructor.
 */
#include "ScreenDriver.h"

#include "NodeLookup.h"
#include "ScriptedTransport.h"

#include "Button.h"
#include "CommonLayer.h"
#include "ModalLayer.h"
#include "PopupBase.h"

#include <algorithm>

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "input/EventDispatcher.h"
#include "render/Renderer.h"

namespace testsupport {

using engine::Director;
using engine::Label;
using engine::Node;

namespace {

// The result is still null during a transition, so what uses it has to accept a null root.
Node* rootOr(Node* root) { return root ? root : ScreenDriver::scene(); }

bool onButton(const Node* node) {
    // Starts at the parent, so a button is not counted as being on itself.
    for (const Node* up = node ? node->getParent() : nullptr; up; up = up->getParent())
        if (dynamic_cast<const Button*>(up)) return true;
    return false;
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

void collectModals(Node* node, std::vector<Node*>& out) {
    if (!node) return;
    // Visibility is checked up to the top, so a modal inside a hidden parent is left out. An outer
    // modal comes before those inside it.
    if (dynamic_cast<ModalLayer*>(node) && ScreenDriver::visibleOnStage(node)) out.push_back(node);
    for (Node* child : node->getChildren()) collectModals(child, out);
}

// Whether a visible popup is drawn after `target`, so that it takes the touches meant for it.
// Children are walked in drawing order (z, then arrival); a popup holding the target is not over it.
bool popupAfter(Node* node, const Node* target, bool& passed) {
    // Sorts a copy, leaving the node's own child list as it is.
    std::vector<Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    for (Node* child : children) {
        if (!child->isVisible()) continue;
        if (child == target) {
            // The flag is shared by the whole recursion, so popups in later branches at higher
            // levels count too. Skipping the target's subtree keeps its own children from covering
            // it.
            passed = true;
            continue;
        }
        // Tested before descending: a popup that holds the target is met while the flag is still
        // false. With the target at z 0 and a sibling popup at z 10 the answer is true; a popup at
        // z -1 is walked first and does not count.
        if (passed && dynamic_cast<PopupBase*>(child)) return true;
        if (popupAfter(child, target, passed)) return true;
    }
    return false;
}

} // namespace

ScreenDriver::ScreenDriver(ScriptedTransport* network) : _network(network) {}

engine::Scene* ScreenDriver::scene() {
    Director* director = Director::getInstance();
    // Between two scenes there is no single current one, so lookups find nothing until the
    // transition ends.
    if (director->isTransitioning()) return nullptr;
    return director->getRunningScene();
}

std::string ScreenDriver::screenName() {
    CommonLayer* layer = screen<CommonLayer>();
    return layer ? layer->getDescription() : "";
}

bool ScreenDriver::visibleOnStage(const Node* node) {
    if (!node) return false;
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

Label* ScreenDriver::label(const std::string& text, Node* root) {
    for (Label* candidate : all<Label>(rootOr(root)))
        if (candidate->getString() == text && visibleOnStage(candidate)) return candidate;
    return nullptr;
}

Node* ScreenDriver::node(const std::string& tagPath, Node* root) {
    Node* from = rootOr(root);
    return from ? findByTagPath(from, tagPath) : nullptr;
}

Node* ScreenDriver::popup(int tag, Node* root) { return findByTag(rootOr(root), tag); }

std::vector<Node*> ScreenDriver::popups() {
    std::vector<Node*> out;
    collectModals(scene(), out);
    return out;
}

ScreenDriver::PopupText ScreenDriver::readPopup(Node* popup) {
    PopupText text;
    // The title is the largest words (a message box's first label); the rest is its text, in
    // tree order, on one line.
    std::vector<Label*> words;
    Label* title = nullptr;
    for (Label* label : all<Label>(popup)) {
        if (!visibleOnStage(label) || label->getString().empty()) continue;
        // Words on buttons are kept apart and can become neither title nor text.
        if (onButton(label)) {
            text.buttons.push_back(oneLine(label->getString()));
            continue;
        }
        words.push_back(label);
        const bool hasLetter = label->getString().find_first_of(
                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") != std::string::npos;
        // Size is font size times scale: 20 at scale 2 gives 40 and beats 30 at scale 1. On a tie
        // the earlier label stays. Without a letter a label cannot be the title, so a large "5000"
        // remains in the text.
        if (hasLetter && (!title || label->getFontSize() * label->getScale() > title->getFontSize() * title->getScale()))
            title = label;
    }
    if (title) text.title = oneLine(title->getString());
    for (Label* label : words)
        if (label != title) text.text += (text.text.empty() ? "" : " ") + oneLine(label->getString());
    return text;
}

Button* ScreenDriver::button(Node* root, const std::string& picture) {
    // The picture may be any part of the texture path, and the first visible match in tree order
    // wins.
    for (Button* candidate : all<Button>(rootOr(root)))
        if (textureOf(candidate).find(picture) != std::string::npos && visibleOnStage(candidate)) return candidate;
    return nullptr;
}

bool ScreenDriver::pressable(const Button* button) {
    if (!button || !button->getEnable() || !visibleOnStage(button)) return false;
    bool passed = false;
    Node* stage = scene();
    // Without a current scene there is nothing to search for popups, so the checks above decide
    // alone.
    return !stage || !popupAfter(stage, button, passed);
}

Label* ScreenDriver::labelOnPicture(Node* root, const std::string& picture) {
    for (engine::Sprite* sprite : all<engine::Sprite>(rootOr(root))) {
        if (textureOf(sprite).find(picture) == std::string::npos) continue;
        // Only direct children are looked at; a matching picture without a label is passed over
        // for the next one.
        for (Node* child : sprite->getChildren())
            if (auto* found = dynamic_cast<Label*>(child)) return found;
    }
    return nullptr;
}

const engine::FrameRecord& ScreenDriver::lastFrame() { return Director::getInstance()->getRenderer()->lastFrame(); }

bool ScreenDriver::tap(Node* node) {
    if (!node || !Director::getInstance()->getEventDispatcher()->isEnabled()) return false;
    // True means the touch was sent, not that anything reacted; call pressable() first when that
    // matters.
    TouchInjector().tapNode(node);
    return true;
}

bool ScreenDriver::tapLabel(const std::string& text) { return tap(label(text)); }

void ScreenDriver::answerNext(int type, const std::string& json, int httpStatus) {
    // Without a transport the answer is silently dropped.
    if (_network) _network->answer(type, json, httpStatus);
}

} // namespace testsupport
