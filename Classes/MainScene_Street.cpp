// The street of hotels: its buildings with their states, signs and window lights, the scroll to
// the opening hotel, dragging with a fling, and the cars on the road.
#include "MainScene.h"

#include "Button.h"
#include "GameStyle.h"
#include "NumberLabel.h"
#include "StaticVars.h"
#include "StreetLayout.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "input/Touch.h"
#include "media/Animate.h"
#include "media/Animation.h"
#include "media/SpriteFrameCache.h"
#include "platform/Random.h"
#include "platform/Settings.h"

#include <string>

using namespace engine;

namespace {

const int kPictureTag = 1000;
const int kCarLimit = 25; // a new car only while at most this many drive
const float kFlingMinimum = 5;
const float kFlingDecay = 0.7f;

// Made anew for each use, so the limits follow the current screen gap and number of hotels.
StreetLayout layoutNow() {
    return StreetLayout(getScreenGapNormalized().width, static_cast<int>(StaticVars::s_hotelPacket.size()));
}

std::string numbered(const char* prefix, int a, const char* suffix) {
    return prefix + std::to_string(a) + suffix;
}

// Frames "hotel<id>[_off]_<n>.png", n = 1, 2, ... as long as the frame cache has them.
Animation* lightFrames(int hotelId, bool off) {
    Animation* animation = Animation::create();
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (int n = 1;; ++n) {
        std::string name = "hotel" + std::to_string(hotelId) + (off ? "_off_" : "_") + std::to_string(n) + ".png";
        SpriteFrame* frame = cache->getSpriteFrameByName(name);
        // The first missing number ends the list, even if later ones exist. Without frame 1 the
        // animation comes back empty but not null, which addHotelAnimation tests for.
        if (!frame) break;
        animation->addSpriteFrame(frame);
    }
    return animation;
}

// Null is allowed because a locked building may have no sign.
void greyed(Node* node) {
    if (node) node->setColor(Color3B(70, 70, 70));
}

} // namespace

void MainScene::buildStreet() {
    // Built once: entering the stage again keeps the buildings, their labels and lights.
    if (_buildingsBuilt || !street) return;
    _buildingsBuilt = true;
    hotelPictures.clear();
    jackpotLabels.clear();
    hotelButtons.clear();
    const int count = static_cast<int>(StaticVars::s_hotelPacket.size());
    // One building more than there are hotels: with 3 packets the numbers run from 1 to 4, and
    // number 4 finds no packet. addHotelAnimation comes last, as it needs the pictures and
    // lastOpenHotel that these calls leave behind.
    for (int i = 1; i <= count + 1; ++i) addHotel(i);
    addHotelAnimation();
}

// Adds one building; hotel counts from 1 and its packet lies at hotel - 1. Both ways out push one
// entry to each of the three lists, so index hotel - 1 fits them too, which the window lights and
// the jackpot updates rely on.
void MainScene::addHotel(int hotel) {
    log("addHotel: %i", hotel);
    const int count = static_cast<int>(StaticVars::s_hotelPacket.size());
    const Model::HotelPacket* entry =
        hotel >= 1 && hotel <= count ? StaticVars::s_hotelPacket.at(static_cast<std::size_t>(hotel - 1)) : nullptr;
    const int level = StaticVars::s_userPacket ? StaticVars::s_userPacket->level : 0;
    // buildStreet goes upwards, so the last number written here is the highest hotel the player
    // may enter.
    if (street::isEnterable(entry, level)) lastOpenHotel = hotel;

    const StreetLayout layout = layoutNow();
    // The button's own image is blank: picture, sign and captions are its children, placed by the
    // size of that blank image.
    Button* building = Button::create("ui/blank.png", [this](Button* sender) { menuActionGoLobbyScene(sender); },
                                      Button::CHILD_TINT);
    if (!building) {
        // Without the art the street keeps its positions: every list keeps one entry per building.
        hotelPictures.push_back(nullptr);
        jackpotLabels.push_back(nullptr);
        hotelButtons.push_back(nullptr);
        return;
    }
    building->setPosition(layout.buildingX(hotel), layout.buildingY());
    building->setTag(hotel);

    // A building without a packet keeps this picture. With hotelId 7, version 0 gives
    // "hotels/hotel7_off.png" and any other version "hotels/hotel7.png".
    std::string file = "hotels/hotel_off.png";
    if (entry) file = numbered("hotels/hotel", entry->hotelId, entry->version == 0 ? "_off.png" : ".png");
    Sprite* picture = Sprite::create(file);
    // An empty sprite stands in for missing art, so the code below and addHotelAnimation can still
    // tint the picture and hang lights on it.
    if (!picture) picture = Sprite::create();
    picture->setAnchorPoint(Vec2(0, 0));
    picture->setPosition(0, StreetLayout::pictureOffsetY(hotel));
    building->addChild(picture, 0, kPictureTag);
    const float middle = building->getContentSize().width / 2;

    const street::BuildingState state = street::buildingState(hotel, count, entry, level);
    // signOf is asked only for hotels that are not coming soon; the others take a default Sign.
    const street::Sign sign = state == street::BuildingState::ComingSoon
                                  ? street::Sign()
                                  : street::signOf(entry, StaticVars::s_themePacket);
    NumberLabel* jackpot = nullptr;
    Sprite* signSprite = nullptr;
    if (sign.kind == street::SignKind::Jackpot) {
        signSprite = Sprite::create("ui/game/jackpot_bg_0.png");
        if (signSprite) {
            signSprite->setPosition(middle + 10, building->getContentSize().height / 2);
            building->addChild(signSprite, 5);
            const Size size = signSprite->getContentSize();
            if (Sprite* title = Sprite::create("ui/game/jackpot_txt.png")) {
                title->setPosition(size.width / 2 + 10, 80);
                signSprite->addChild(title);
            }
            if (Label* dollar = Label::createWithTTF("$", kTextFont, 32)) {
                dollar->setPosition(40, size.height / 2);
                signSprite->addChild(dollar);
            }
            // sign.theme counts from 1, so theme 14 is read at index 13.
            const Model::ThemePacket* theme = StaticVars::s_themePacket.at(static_cast<std::size_t>(sign.theme - 1));
            // The packet's value is only the starting figure: onResponse_SyncData later writes new
            // ones through jackpotLabels.
            jackpot = NumberLabel::create(theme ? theme->jackpotCoin : 0, kTextFont, 32);
            if (jackpot) {
                jackpot->setPosition(size.width / 2 + 10, size.height / 2);
                signSprite->addChild(jackpot, 1, hotel);
            }
        }
    } else if (sign.kind == street::SignKind::AutoDaub) {
        signSprite = Sprite::create("ui/lobby/autodaub_1.png");
        if (signSprite) {
            const float below = sign.theme == 34 ? 0 : 20;
            signSprite->setPosition(middle, building->getContentSize().height / 2 - below);
            building->addChild(signSprite, 5);
            const Size size = signSprite->getContentSize();
            if (Sprite* bingo = Sprite::create("ui/lobby/autodaub_bingo.png")) {
                bingo->setPosition(size.width / 2, size.height / 2 + 40);
                signSprite->addChild(bingo);
            }
            // Only an open hotel's sign is animated. With all three frames at one second each, a
            // round takes 3 s.
            if (state == street::BuildingState::Open) {
                Animation* frames = Animation::create();
                for (int n = 1; n <= 3; ++n) frames->addSpriteFrameWithFile(numbered("ui/lobby/autodaub_", n, ".png"));
                if (!frames->getFrames().empty()) {
                    frames->setDelayPerUnit(1.0f);
                    signSprite->runAction(RepeatForever::create(Animate::create(frames)));
                }
            }
        }
    }

    // The Locked case reads entry->openLevel without a check, so buildingState may answer Locked
    // only for a building that has a packet.
    switch (state) {
    case street::BuildingState::ComingSoon:
        picture->setColor(Color3B(100, 100, 100));
        if (Label* soon = outlinedLabel("Coming Soon!", kTextFont, 35, Color4B(0, 0, 0, 255), 2)) {
            soon->setAdditionalKerning(-4);
            soon->setPosition(middle, 36);
            building->addChild(soon, 10);
        }
        building->setEnable(false);
        break;
    case street::BuildingState::Locked:
        greyed(signSprite);
        greyed(building);
        greyed(picture);
        if (Sprite* lock = Sprite::create("ui/icon_lock.png")) {
            lock->setPosition(middle, 95);
            building->addChild(lock, 3);
        }
        if (Label* unlock = Label::createWithTTF("Unlock Lv. " + std::to_string(entry->openLevel), kTextFont, 30)) {
            unlock->setPosition(middle, 26);
            building->addChild(unlock, 10);
        }
        building->setEnable(false);
        break;
    case street::BuildingState::Open:
        break;
    }

    // The label is null for a building without a jackpot sign and is pushed all the same, to keep
    // the index in step with the hotel number.
    jackpotLabels.push_back(jackpot);
    hotelPictures.push_back(picture);
    hotelButtons.push_back(building);
    street->addChild(building, StreetLayout::buildingZ(hotel));
}

void MainScene::addHotelAnimation() {
    log("_unlocked %i", lastOpenHotel);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The sheets are loaded before the loop, because lightFrames finds only frames already in the
    // cache. How many are loaded depends on the highest open hotel: 3 needs just the first, 5 the
    // first two, 9 all three.
    cache->addSpriteFramesWithFile("hotels_1.plist");
    if (lastOpenHotel > 3) cache->addSpriteFramesWithFile("hotels_2.plist");
    if (lastOpenHotel > 8) cache->addSpriteFramesWithFile("hotels_3.plist");

    const int count = static_cast<int>(StaticVars::s_hotelPacket.size());
    // The extra building at the end has no packet, so the loop stops at the packet count.
    for (int k = 1; k <= count && static_cast<std::size_t>(k) <= hotelPictures.size(); ++k) {
        const Model::HotelPacket* entry = StaticVars::s_hotelPacket.at(static_cast<std::size_t>(k - 1));
        Sprite* picture = hotelPictures[static_cast<std::size_t>(k - 1)];
        if (!entry || !picture) continue;
        const bool unlocked = k <= lastOpenHotel;
        // Hotels beyond the last open one stay without lights, except those of version 0, which
        // have "_off" frames of their own.
        if (!unlocked && entry->version != 0) continue;
        Animation* frames = lightFrames(entry->hotelId, entry->version == 0);
        if (frames->getFrames().empty()) continue;
        // With four frames, an unlocked hotel rests 0.5 s and plays for 0.8 s, while one still
        // locked rests 1.5 s and plays for 4 s.
        frames->setDelayPerUnit(unlocked ? 0.2f : 1.0f);
        Sprite* lights = Sprite::create();
        lights->setAnchorPoint(Vec2(0, 0));
        lights->setPosition(0, 0);
        picture->addChild(lights);
        lights->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(unlocked ? 0.5f : 1.5f), Animate::create(frames))));
    }

    currentHotel = openingHotel();
    log("hotel: %d", currentHotel);
    if (currentHotel > 1 && street) {
        const StreetLayout layout = layoutNow();
        // The move is relative and grows with the distance: for hotel 5 the street slides four
        // steps to the left in 1 s. Hotel 1 needs no move.
        street->runAction(MoveBy::create(currentHotel * 0.2f, Vec2((1 - currentHotel) * layout.step(), 0)));
    }
}

// ---- Dragging and the fling

bool MainScene::onTouchBegan(Touch* touch, Event*) {
    log("touch began");
    Node* found = rootNode ? rootNode->getChildByTag(TAG_STREET) : nullptr;
    if (!found || !streetTouchEnabled || !touch) return false;
    // The street's bounding box is in its parent's space, so the touch is converted to rootNode's
    // space and not to the street's.
    const Vec2 at = rootNode->convertToNodeSpace(touch->getLocation());
    if (!found->getBoundingBox().containsPoint(at)) return false;
    // This also stops a fling still under way: slideOut returns when it next runs and finds a
    // finger down.
    touching = true;
    return true;
}

void MainScene::onTouchMoved(Touch* touch, Event*) {
    Node* found = rootNode ? rootNode->getChildByTag(TAG_STREET) : nullptr;
    if (!found || !streetTouchEnabled || !touch) return;
    // Window points, applied unchanged in design units.
    const float dx = convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(touch->getPreviousLocation()).x;
    // Overwritten with each move, so only the finger's last movement sets the speed of the fling.
    velocity = dx * kFlingDecay;
    found->setPositionX(layoutNow().clamp(found->getPositionX() + dx));
}

void MainScene::onTouchEnded(Touch* touch, Event*) {
    touching = false;
    if (!touch) return;
    const float distance = convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(touch->getStartLocation()).x;
    // Both tests must pass: 10 points from where the touch began and a last move fast enough. A
    // last move of 7 leaves a velocity of 4.9 and no fling, one of 8 leaves 5.6 and starts it.
    if ((distance >= 10 || distance <= -10) && (velocity > kFlingMinimum || velocity < -kFlingMinimum)) slideOut();
}

// One step of the fling, which calls itself again after 0.1 s until the velocity drops below the
// minimum. From 14 the street moves by 14, 9.8 and about 6.9; the next value, 4.8, ends it. At the
// street's edge clamp holds the position while the velocity still runs down.
void MainScene::slideOut() {
    if (touching) return;
    if (velocity < kFlingMinimum && velocity > -kFlingMinimum) return;
    Node* found = rootNode ? rootNode->getChildByTag(TAG_STREET) : nullptr;
    if (!found) return;
    found->setPositionX(layoutNow().clamp(found->getPositionX() + velocity));
    velocity *= kFlingDecay;
    runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] { slideOut(); })));
}

// ---- Cars

void MainScene::runEffect(float) {
    if (!street) return;
    const float length = street->getContentSize().width;
    for (int i = 0; i < 5; ++i) {
        // Checked before each car, so with 25 on the road a 26th is still added, and with 26 the
        // round ends.
        if (carCount > kCarLimit) return;
        // The lowest two random bits give 0 to 3, so the picture is one of car1 to car4.
        Sprite* car = Sprite::create(numbered("ui/car", static_cast<int>(Random::arc4random() & 3) + 1, ".png"));
        if (!car) car = Sprite::create();
        car->setAnchorPoint(Vec2(0.5f, 0));
        const int direction = static_cast<int>(Random::arc4random() & 1) == 1 ? 1 : -1;
        if (direction == 1) {
            car->setPosition(-75, 0);
            // Cars going right drive lower and at a higher z than those going left, so they pass
            // in front.
            street->addChild(car, 13);
        } else {
            car->setPosition(length + 75, 15);
            car->setFlippedX(true);
            street->addChild(car, 11);
        }
        // Counted at once, while the car still waits off the road; destroyCar at the end of its
        // sequence takes it off again.
        ++carCount;
        // The start is spread by place and chance: the third car (i = 2) waits between 3 and 7.5
        // s.
        const float wait = i * 1.5f + static_cast<float>(Random::arc4random() % 10) * 0.5f;
        // A random factor of 1.0 to 1.9 varies the speed: on a street 4000 wide the drive takes 10
        // to 19 s.
        const float drive = length * (1 + static_cast<float>(Random::arc4random() % 10) / 10) / 400;
        // The extra 150 covers the 75 points outside each end, so a car leaves the street fully
        // before it is removed.
        car->runAction(Sequence::create(DelayTime::create(wait), MoveBy::create(drive, Vec2((length + 150) * direction, 0)),
                                        CallFuncN::create([this](Node* node) { destroyCar(node); })));
    }
}

void MainScene::destroyCar(Node* car) {
    if (car) car->removeFromParentAndCleanup(true);
    --carCount;
}
