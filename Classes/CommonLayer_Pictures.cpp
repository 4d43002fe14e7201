// The picture cache under "images/", the promotion popups and the checks on links from the server.
#include "CommonLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "ModalLayer.h"
#include "StaticVars.h"
#include "WqHttpClient.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/Log.h"
#include "platform/Files.h"
#include "platform/Random.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace engine;

namespace {

// Longest cache name kept; the temporary name adds a few characters and stays under the file
// system's 255.
const std::size_t kMaxCacheName = 128;
// Longest piece of the address kept in front of the digest of a generated name.
const std::size_t kMaxStem = 40;
const long kPictureTimeoutSeconds = 180;
const long kPictureConnectSeconds = 30;
const long kMaxRedirects = 10;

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

bool CommonLayer::storePicture(const std::string& url, const char* bytes, std::size_t size, PictureKind kind) {
    std::string name = pictureCacheName(url, kind);
    if (name.empty()) {
        log("CommonLayer: picture address gives no safe cache name; not stored");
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

void CommonLayer::downloadImage(const std::string& url) {
    std::string path = pictureCachePath(url);
    if (path.empty()) {
        log("CommonLayer: picture address refused");
        return;
    }
    if (Files::getInstance()->isFileExist(path)) return;

    WqHttpClient::getInstance(); // the client owns libcurl's global set-up
    CURL* curl = curl_easy_init();
    if (!curl) return;
    std::vector<char> body;
    CURLcode code = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curl_easy_setopt(curl, option, value);
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_TIMEOUT, kPictureTimeoutSeconds);
    set(CURLOPT_CONNECTTIMEOUT, kPictureConnectSeconds);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    // Server addresses never reach local files or other protocols.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_WRITEFUNCTION, &WqHttpClient::writeData);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&body));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_NOSIGNAL, 1L);
    if (code == CURLE_OK) code = curl_easy_perform(curl);
    long status = 0;
    if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    // Only a complete 200 answer with a body becomes a cached picture.
    if (code != CURLE_OK || status != 200 || body.empty()) {
        log("CommonLayer: picture download failed (curl %d, status %ld)", static_cast<int>(code), status);
        return;
    }
    storePicture(url, body.data(), body.size());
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
