#pragma once
// Plays the game's screens as a player would, for the tests and for game-host alike: finds the
// running screen, its labels, nodes by tag path, buttons by their picture and popups, taps them,
// steps frames and, with a scripted transport, answers the requests the screens send. It reads
// the screens only through their node tree and the frame record, never through their fields.
//
// Built into a library of its own (screen_driver) that links nothing: the tests link it with the
// static game, the host with the game's shared library.
#include "FrameDriver.h"
#include "TouchInjector.h"

#include <functional>
#include <string>
#include <vector>

class Button;

namespace engine {
class FrameRecord;
class Label;
class Node;
class Scene;
} // namespace engine

namespace testsupport {

class ScriptedTransport;

class ScreenDriver {
public:
    // What a popup says: its first label is its title, the others its text; button labels apart.
    struct PopupText {
        std::string title;
        std::string text;
        std::vector<std::string> buttons;
    };

    // `network` answers the requests (answerNext); may be null where nothing is answered by hand.
    explicit ScreenDriver(ScriptedTransport* network = nullptr);

    // ---- Finding
    // The running scene; null without one or while a transition runs.
    static engine::Scene* scene();
    // The running screen if it is a T (the first T among the running scene's children), else null.
    template <class T>
    static T* screen();
    // The class name of the running screen (its CommonLayer), "" without one.
    static std::string screenName();
    // The first label from `root` (default: the running scene) showing exactly the text and
    // visible on stage; null without one.
    static engine::Label* label(const std::string& text, engine::Node* root = nullptr);
    // The node at a tag path ("1002/1101/7", one child tag per level) from `root` (default: the
    // running scene); null when a step finds nothing.
    static engine::Node* node(const std::string& tagPath, engine::Node* root = nullptr);
    // The first node tagged so under `root` (default: the running scene), at any depth.
    static engine::Node* popup(int tag, engine::Node* root = nullptr);
    // Every modal layer (popup, message box) under the running scene, depth first.
    static std::vector<engine::Node*> popups();
    static PopupText readPopup(engine::Node* popup);
    // The first button under `root` visible on stage whose picture's path contains `picture`.
    static Button* button(engine::Node* root, const std::string& picture);
    // Whether the button takes a tap now: enabled, visible on stage, and under no popup.
    static bool pressable(const Button* button);
    // The first sprite under `root` whose picture's path contains `picture`, and the first label
    // among its children (a bar's value); null without them.
    static engine::Label* labelOnPicture(engine::Node* root, const std::string& picture);
    static bool visibleOnStage(const engine::Node* node);
    static const engine::FrameRecord& lastFrame();

    // ---- Acting
    // A tap on the node's centre; false (no tap) for null or while touches are off.
    static bool tap(engine::Node* node);
    bool tapLabel(const std::string& text);
    bool tapNode(const std::string& tagPath) { return tap(node(tagPath)); }
    // Answers the next request of a type (REQUEST::RequestType) with a JSON body.
    void answerNext(int type, const std::string& json, int httpStatus = 200);
    void step(int frames = 1) { _frames.step(frames); }
    bool stepUntil(const std::function<bool()>& condition, int budget = 600) {
        return _frames.stepUntil(condition, budget);
    }
    FrameDriver& frames() { return _frames; }

private:
    ScriptedTransport* _network;
    FrameDriver _frames;
};

} // namespace testsupport

#include "2d/Scene.h"

namespace testsupport {
template <class T>
T* ScreenDriver::screen() {
    engine::Scene* running = scene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren())
        if (T* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}
} // namespace testsupport
