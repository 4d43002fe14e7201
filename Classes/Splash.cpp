/*
 * Builds the brand screen and leaves it on a timer. scene() wraps a layer whose init() lays out a
 * white background, an arrow and separately fading letters, then starts a delayed call to
 * enterMainView(), which swaps in the loading scene. The letter animations and the exit timer run
 * independently, so their durations have to be kept in step by hand.
 */
#include "Splash.h"

#include "LoadingScene.h"

#include "2d/Label.h"
#include "2d/LayerColor.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/TransitionFade.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"

#include <new>
#include <string>

using namespace engine;

namespace {

// Cut byte by byte in init(), so it has to stay plain ASCII; the colour split there also depends
// on its length.
const char* const kWord = "DRAVENO";
const char* const kFont = "brenmoor/Viga-Regular.ttf";
const float kFontSize = 70;
const Color4B kLightLetters(252, 103, 33, 255);
const Color4B kDarkLetters(196, 69, 0, 255);
// Has to outlast the letters: the seventh is fully visible at 1.5 s.
const float kShowTime = 2.2f;

} // namespace

Scene* Splash::scene() {
    Scene* scene = Scene::create();
    if (Splash* layer = Splash::create()) scene->addChild(layer, 0);
    return scene;
}

Splash* Splash::create() { return game::create<Splash>(); }

bool Splash::init() {
    if (!CommonLayer::init()) return false;

    // White over the whole window, margins included.
    LayerColor* white = LayerColor::create(Color4B(255, 255, 255, 255), visibleWidth, visibleHeight);
    // Half the difference on each side centres the layer on the design area; with a design width
    // of 900 and a visible width of 1000, x is -50.
    white->setPosition((designWidth - visibleWidth) / 2, (designHeight - visibleHeight) / 2);
    rootNode->addChild(white);

    // A missing font costs only the word and the arrow; the timer below is still started, so the
    // screen does not get stuck.
    Label* word = Label::createWithTTF(kWord, kFont, kFontSize);
    if (!word) {
        log("Splash: font %s missing", kFont);
    } else {
        // The whole word only gives the container its size; the letters are drawn one by one.
        Node* container = Node::create();
        container->setContentSize(word->getContentSize());
        const Size& area = white->getContentSize();
        container->setPosition(area.width / 2 + 40, area.height / 2);
        white->addChild(container);

        const Size& size = container->getContentSize();
        word->setAnchorPoint(Vec2(0.5f, 0.5f));
        word->setPosition(size.width / 2, size.height / 2);
        word->setVisible(false);
        container->addChild(word);

        if (Sprite* arrow = Sprite::create("brenmoor/arrow.png")) {
            arrow->setPosition(-60, size.height / 2);
            container->addChild(arrow);
        }

        const std::string letters = kWord;
        float x = 0;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            Label* letter = Label::createWithTTF(letters.substr(i, 1), kFont, kFontSize);
            // A skipped letter adds no width, yet i still advances, so later letters keep their
            // delay and colour.
            if (!letter) continue;
            letter->setAnchorPoint(Vec2(0, 0.5f));
            letter->setPosition(x, size.height / 2);
            // Indexes 0 to 3, "DRAV", are light and "ENO" is dark.
            letter->setTextColor(i <= 3 ? kLightLetters : kDarkLetters);
            // Starts transparent, otherwise the letter would show during its delay.
            letter->setOpacity(0);
            container->addChild(letter);
            // Delay and fade both grow with the index: letter 0 appears at 0.3 s at once, letter 6
            // waits 0.9 s and fades for 0.6 s.
            float step = 0.1f * static_cast<float>(i);
            letter->runAction(Sequence::create(DelayTime::create(0.3f + step), FadeIn::create(step)));
            x += letter->getContentSize().width;
        }
    }

    // Cancelled with the layer when the scene is replaced earlier.
    runAction(Sequence::create(DelayTime::create(kShowTime), CallFunc::create([this] { enterMainView(); })));
    return true;
}

void Splash::enterMainView() {
    log("Splash::enterMainView");
    Scene* next = LoadingScene::scene();
    // If the loading scene or the fade cannot be made, the splash stays on screen.
    if (!next) return;
    if (TransitionFade* fade = TransitionFade::create(0.5f, next, Color3B::WHITE))
        Director::getInstance()->replaceScene(fade);
}
