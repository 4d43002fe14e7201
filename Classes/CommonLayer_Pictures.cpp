// The picture cache under "images/", the promotion popups and the checks on links from the server.
#include "CommonLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "ModalLayer.h"
#include "StaticVars.h"
#include "WqHttpClient.h"
#include "WqLib.h"
#include "WqURLRequest.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/Log.h"
#include "media/Image.h"
#include "platform/Files.h"
#include "platform/Random.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// Longest cache name kept; the temporary name adds a few characters and stays under the file
// system's 255.
const std::size_t kMaxCacheName = 128;
// Longest piece of the address kept in front of the digest of a generated name.
const std::size_t kMaxStem = 40;
const int kPictureTimeoutSeconds = 180;
// Largest width and height of a picture kept in the cache.
const int kMaxPictureSide = 4096;

const char* const kCacheFolder = "images/";

bool hasSeparatorOrNul(const std::string& text) {
    for (char c : text)
        if (c == '/' || c == '\\' || c == '\0') return true;
    return false;
}

// "name.ext": a dot with something on both sides, not a hidden file.
bool namesAFile(const std::string& part) {
    std::size_t dot = part.rfind('.');
    return part[0] != '.' && dot != std::string::npos && dot > 0 && dot + 1 < part.size();
}

std::string cacheFolder() { return Files::getInstance()->getWritablePath() + kCacheFolder; }

bool startsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool isIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The callables waiting for each picture being fetched, by address. Main thread only.
std::map<std::string, std::vector<CommonLayer::PictureCallback>>& picturesInFlight() {
    static std::map<std::string, std::vector<CommonLayer::PictureCallback>> inFlight;
    return inFlight;
}

void finishPicture(const std::string& url, bool stored) {
    auto& inFlight = picturesInFlight();
    auto it = inFlight.find(url);
    if (it == inFlight.end()) return;
    std::vector<CommonLayer::PictureCallback> waiting = std::move(it->second);
    inFlight.erase(it);
    for (auto& landed : waiting) landed(stored);
}

// The user data of a picture download. The client releases it on the main thread when the
// request completes, after the callback and also when the request was cancelled (its callback
// then never runs): the address is then no longer in flight, and its waiters hear of a failure.
class PictureFetch : public engine::Ref {
public:
    explicit PictureFetch(std::string url) : _url(std::move(url)) {}
    ~PictureFetch() override { finishPicture(_url, false); }

private:
    std::string _url;
};

} // namespace

// ---- Picture cache

std::string CommonLayer::pictureCacheName(const std::string& url, PictureKind kind) {
    if (url.empty()) return "";
    std::size_t queryAt = url.find('?');
    std::string path = url.substr(0, queryAt);
    std::string query = queryAt == std::string::npos ? std::string() : url.substr(queryAt);
    while (!path.empty() && path.back() == '/') path.pop_back();
    std::size_t slash = path.rfind('/');
    std::string part = slash == std::string::npos ? path : path.substr(slash + 1);
    if (part.empty() || part == "." || part == ".." || hasSeparatorOrNul(part)) return "";

    if (namesAFile(part)) {
        // The server gives every picture a file name of its own: keep it, as readers expect.
        std::string plain = kind == PictureKind::Download ? part + query : part;
        if (plain.size() > kMaxCacheName || hasSeparatorOrNul(plain)) return "";
        return plain;
    }

    // A generic last part ("picture", "large"): the digest of the whole address tells them apart.
    std::string stem;
    for (char c : part) {
        if (stem.size() >= kMaxStem) break;
        bool plainChar = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.';
        if (plainChar && !(stem.empty() && c == '.')) stem += c;
    }
    if (stem.empty()) stem = "picture";
    return stem + "_" + WqLib::getMD5(url.data(), url.size()).substr(0, 16);
}

std::string CommonLayer::pictureCachePath(const std::string& url, PictureKind kind) {
    std::string name = pictureCacheName(url, kind);
    return name.empty() ? std::string() : cacheFolder() + name;
}

bool CommonLayer::isPictureCached(const std::string& url, PictureKind kind) {
    std::string path = pictureCachePath(url, kind);
    return !path.empty() && Files::getInstance()->isFileExist(path);
}

bool CommonLayer::isStorablePicture(const char* bytes, std::size_t size) {
    int width = 0, height = 0;
    if (!bytes || size == 0 || !Image::readSize(std::string(bytes, size), &width, &height)) return false;
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

bool CommonLayer::storePicture(const std::string& url, const char* bytes, std::size_t size, PictureKind kind) {
    std::string name = pictureCacheName(url, kind);
    if (name.empty()) {
        log("CommonLayer: picture address gives no safe cache name; not stored");
        return false;
    }
    if (!isStorablePicture(bytes, size)) {
        // Not cached, so a later look for it fetches it again.
        log("CommonLayer: picture %s is not an image of a usable size; not stored", name.c_str());
        return false;
    }
    std::string folder = cacheFolder();
    if (!WqLib::folder_exists(folder)) WqLib::_mkdir(folder);
    // Cache names never begin with ".", so this name is never taken for a cached picture.
    std::string temporary = folder + "." + name + ".part";
    std::string finalPath = folder + name;

    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        log("CommonLayer: cannot create %s", temporary.c_str());
        return false;
    }
    bool ok = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    if (std::fclose(file) != 0) ok = false;
    if (ok && std::rename(temporary.c_str(), finalPath.c_str()) != 0) ok = false;
    if (!ok) {
        std::remove(temporary.c_str());
        log("CommonLayer: picture %s not stored", name.c_str());
    }
    return ok;
}

void CommonLayer::downloadImage(const std::string& url, PictureCallback landed, const WqLifeToken* owner) {
    std::string path = pictureCachePath(url);
    if (path.empty()) {
        log("CommonLayer: picture address refused");
        if (landed) landed(false);
        return;
    }
    if (Files::getInstance()->isFileExist(path)) {
        if (landed) landed(true);
        return;
    }

    // The caller hears of the picture only while its owner lives; the picture is stored either way.
    std::weak_ptr<void> alive = owner ? owner->watch() : std::weak_ptr<void>();
    const bool tied = owner != nullptr;
    auto& inFlight = picturesInFlight();
    const bool fetching = inFlight.count(url) != 0;
    std::vector<PictureCallback>& waiting = inFlight[url];
    if (landed)
        waiting.push_back([landed, alive, tied](bool stored) {
            if (!tied || !alive.expired()) landed(stored);
        });
    if (fetching) return; // joins the download on its way

    auto* fetch = new PictureFetch(url);
    WqHttpClient::getInstance()->startAsyncPictureLoad(
        [url](WqURLRequest* request) {
            // Only a complete 200 answer with a body that reads as a picture is cached.
            bool stored = false;
            if (request->status == WqURLRequest::Status::Ok && !request->data.empty())
                stored = storePicture(url, request->data.data(), request->data.size());
            else
                log("CommonLayer: picture download failed (curl %d, status %d)", request->curlCode,
                    request->responseCode);
            finishPicture(url, stored);
        },
        url, fetch, kPictureTimeoutSeconds);
    fetch->release(); // held by the request until its completion
}

// ---- Promotion popups

void CommonLayer::showPromotion() {
    const auto& promotions = StaticVars::s_promotionPacket;
    for (std::size_t i = 0; i < promotions.size(); ++i) {
        Model::PromotionPacket* promotion = promotions.at(i);
        if (!promotion || promotion->picture.empty()) continue;
        uint32_t draw = Random::arc4random() % 100;
        if (static_cast<long long>(draw) >= promotion->openRate) continue;
        if (!isPictureCached(promotion->picture)) continue;

        Sprite* picture = Sprite::create(pictureCachePath(promotion->picture));
        if (!picture) continue; // cached but not a picture the engine can show
        ModalLayer* modal = ModalLayer::create();
        if (!modal) continue;
        picture->setPosition(480, 320);
        modal->rootNode->addChild(picture);
        const Size& area = picture->getContentSize();

        // Both buttons live inside the popup, which lives inside this screen.
        if (Button* close = Button::create("ui/btn_close.png", [modal](Button*) { modal->menuActionClose(); },
                                           Button::JELLY)) {
            close->setPosition(area.width - 20, area.height - 20);
            picture->addChild(close);
        }
        if (Button* action = Button::create("ui/btn_b.png", [this](Button* b) { menuActionPromotion(b); },
                                            Button::JELLY)) {
            action->setTag(static_cast<int>(i));
            action->setPosition(area.width / 2, 64);
            picture->addChild(action);
            if (Label* label = Label::createWithTTF(promotion->buttonName, kTitleFont, 35)) {
                const Size& button = action->getContentSize();
                label->setPosition(button.width / 2, button.height / 2);
                label->enableOutline(kOutlineColour, 2);
                label->setAdditionalKerning(-4);
                float room = button.width - 20;
                float width = label->getContentSize().width;
                if (width > room && width > 0) label->setScale(room / width);
                action->addChild(label);
            }
        }
        addChild(modal, ZORDER_PROMOTION_POPUP);
    }
}

void CommonLayer::menuActionPromotion(Button* sender) {
    if (!sender) return;
    int index = sender->getTag();
    const auto& promotions = StaticVars::s_promotionPacket;
    if (index < 0 || static_cast<std::size_t>(index) >= promotions.size()) return;
    Model::PromotionPacket* promotion = promotions.at(static_cast<std::size_t>(index));
    if (!promotion) return;
    if (!promotion->urlScheme.empty() && runServerApplication(promotion->urlScheme)) return;
    openServerLink(promotion->url, false);
}

// ---- Links from the server

bool CommonLayer::isSafeLink(const std::string& url) {
    const char* const schemes[] = {"market://", "https://", "http://"};
    bool known = false;
    for (const char* scheme : schemes) {
        if (startsWithNoCase(url, scheme) && url.size() > std::char_traits<char>::length(scheme)) known = true;
    }
    if (!known) return false;
    for (char c : url) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool CommonLayer::isAppPackageName(const std::string& name) {
    if (name.empty() || name.size() > 255) return false;
    int pieces = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('.', start);
        if (end == std::string::npos) end = name.size();
        if (end == start || !isIdentifierStart(name[start])) return false;
        for (std::size_t i = start + 1; i < end; ++i)
            if (!isIdentifierChar(name[i])) return false;
        ++pieces;
        start = end + 1;
    }
    return pieces >= 2;
}

bool CommonLayer::openServerLink(const std::string& url, bool forceUpdate) {
    if (!isSafeLink(url)) {
        log("CommonLayer: ignored a link that is not a market, https or http address");
        return false;
    }
    return WqLib::openURL(url, forceUpdate);
}

bool CommonLayer::runServerApplication(const std::string& name) {
    if (!isAppPackageName(name)) {
        log("CommonLayer: ignored an app name that is not a package name");
        return false;
    }
    return WqLib::runApplication(name);
}
