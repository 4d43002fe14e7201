// Pack versions: the "hotel_data" and "theme_data" records and the installation of a hotel's or a
// theme's pack, from the app's assets for version 1, else downloaded, verified and unpacked.
#include "CommonLayer.h"

#include "StaticVars.h"
#include "WqHttpClient.h"
#include "WqLib.h"
#include "WqURLRequest.h"

#include "base/Log.h"
#include "base/WeakNodeRef.h"
#include "platform/BoxedValues.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

using PackKind = CommonLayer::PackKind;

// The settings key (also the record's array member) and the element member of a kind.
const char* recordKey(PackKind kind) { return kind == PackKind::Hotel ? "hotel_data" : "theme_data"; }
const char* versionMember(PackKind kind) { return kind == PackKind::Hotel ? "hotel_version" : "theme_version"; }
const char* packPrefix(PackKind kind) { return kind == PackKind::Hotel ? "hotel" : "theme"; }

// What the server's list says of pack n: its current version and where to get it.
struct PackEntry {
    bool found = false;
    int version = 0;
    std::string url;
    std::string checksum;
};

PackEntry packEntry(PackKind kind, int n) {
    PackEntry entry;
    if (n < 1) return entry;
    const auto index = static_cast<std::size_t>(n - 1);
    if (kind == PackKind::Hotel) {
        if (index >= StaticVars::s_hotelPacket.size()) return entry;
        Model::HotelPacket* hotel = StaticVars::s_hotelPacket.at(index);
        if (!hotel) return entry;
        entry = {true, hotel->version, hotel->url, hotel->checksum};
    } else {
        if (index >= StaticVars::s_themePacket.size()) return entry;
        Model::ThemePacket* theme = StaticVars::s_themePacket.at(index);
        if (!theme) return entry;
        entry = {true, theme->version, theme->url, theme->checksum};
    }
    return entry;
}

// The leading decimal integer of a text ("12abc" gives 12, "abc" 0), saturating at the int range.
int leadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

// The record's array when the stored text is an object holding it, else null.
rapidjson::Value* versionArray(rapidjson::Document& doc, const char* key) {
    std::string text = Settings::getInstance()->getStringForKey(key);
    if (text.empty()) return nullptr;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return nullptr;
    auto member = doc.FindMember(key);
    if (member == doc.MemberEnd() || !member->value.IsArray()) return nullptr;
    return &member->value;
}

int readVersion(const char* key, const char* versionMember, int n) {
    if (n < 1) return 0;
    rapidjson::Document doc;
    rapidjson::Value* array = versionArray(doc, key);
    if (!array || array->Size() < static_cast<rapidjson::SizeType>(n)) return 0;
    const rapidjson::Value& element = (*array)[static_cast<rapidjson::SizeType>(n - 1)];
    if (!element.IsObject()) return 0;
    auto version = element.FindMember(versionMember);
    if (version == element.MemberEnd() || !version->value.IsString()) return 0;
    return leadingInteger(std::string(version->value.GetString(), version->value.GetStringLength()));
}

void writeVersion(const char* key, const char* versionMember, int n, int version) {
    if (n < 1 || version < 0) {
        log("%s: refused to record pack %d at version %d", key, n, version);
        return;
    }
    rapidjson::Document doc;
    rapidjson::Value* array = versionArray(doc, key);
    if (!array) {
        // Not a usable record: start afresh with only the array.
        doc.SetObject();
        doc.AddMember(rapidjson::Value(key, doc.GetAllocator()), rapidjson::Value(rapidjson::kArrayType),
                      doc.GetAllocator());
        array = &doc[key];
    }
    auto& allocator = doc.GetAllocator();
    while (array->Size() < static_cast<rapidjson::SizeType>(n)) {
        rapidjson::Value element(rapidjson::kObjectType);
        element.AddMember(rapidjson::Value(versionMember, allocator), rapidjson::Value("0", allocator), allocator);
        array->PushBack(element, allocator);
    }
    rapidjson::Value& element = (*array)[static_cast<rapidjson::SizeType>(n - 1)];
    // A damaged element would otherwise keep the pack unrecorded, and so reinstalling on every
    // entry: it is replaced, a missing member added.
    if (!element.IsObject()) element.SetObject();
    const std::string text = std::to_string(version);
    rapidjson::Value value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
    auto member = element.FindMember(versionMember);
    if (member != element.MemberEnd())
        member->value = value;
    else
        element.AddMember(rapidjson::Value(versionMember, allocator), value, allocator);

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    Settings* settings = Settings::getInstance();
    settings->setStringForKey(key, std::string(buffer.GetString(), buffer.GetSize()));
    settings->flush();
}

// A pack download and everyone waiting on it. The request is held, so that a download
// cancelled by someone else (its completion then never comes) is seen and replaced.
struct Download {
    WqURLRequest* request = nullptr;
    std::vector<CommonLayer::PackCallback> waiting;
};

using PackId = std::pair<PackKind, int>;

std::map<PackId, Download>& downloadsInFlight() {
    static std::map<PackId, Download> inFlight;
    return inFlight;
}

void finishDownload(PackId pack, bool installed) {
    auto& inFlight = downloadsInFlight();
    auto it = inFlight.find(pack);
    if (it == inFlight.end()) return;
    Download download = std::move(it->second);
    inFlight.erase(it);
    if (download.request) download.request->release();
    for (auto& done : download.waiting)
        if (done) done(installed);
}

} // namespace

int CommonLayer::getPackVersion(PackKind kind, int n) { return readVersion(recordKey(kind), versionMember(kind), n); }

void CommonLayer::setPackVersion(PackKind kind, int n, int version) {
    writeVersion(recordKey(kind), versionMember(kind), n, version);
}

CommonLayer::PackState CommonLayer::initPackData(PackKind kind, int n, PackCallback done) {
    const PackEntry entry = packEntry(kind, n);
    if (!entry.found) return PackState::Unknown;
    const char* prefix = packPrefix(kind);

    const int current = entry.version;
    if (getPackVersion(kind, n) >= current) return PackState::Current;

    // A download of this pack already runs: wait for that one.
    const PackId pack(kind, n);
    auto& inFlight = downloadsInFlight();
    auto running = inFlight.find(pack);
    if (running != inFlight.end()) {
        if (running->second.request && !running->second.request->isCanceled()) {
            running->second.waiting.push_back(std::move(done));
            return PackState::Downloading;
        }
        // Cancelled: its completion never comes, so its waiters are told now.
        finishDownload(pack, false);
    }

    char zip[32];
    std::snprintf(zip, sizeof zip, "%s%d.zip", prefix, n);
    const std::string zipName = zip;
    Files* files = Files::getInstance();
    const std::string full = files->fullPathForFilename(zipName);
    const std::string dataFolder = files->getWritablePath() + "data/";

    if (current == 1 && !full.empty() && files->isFileExist(full)) {
        // The folder that holds the asset.
        std::string folder = full.substr(0, full.size() - zipName.size());
        const WqLib::UnzipOutcome unpacked = WqLib::unzipPack(folder, zipName, dataFolder);
        if (!unpacked.complete()) {
            // A pack with skipped entries is not the version it claims to be: not recorded.
            log("CommonLayer: %s %d pack would not unpack from the assets", prefix, n);
            return PackState::Failed;
        }
        setPackVersion(kind, n, 1);
        return PackState::Installed;
    }

    if (entry.url.empty()) {
        log("CommonLayer: %s %d pack has no address", prefix, n);
        return PackState::Failed;
    }
    String* userData = String::createWithFormat("%d", n);
    // The version asked for is the one recorded, whatever the list says by the time it arrives.
    WqURLRequest* request = WqHttpClient::getInstance()->startAsyncDownloadAndUnzip(
        [pack, current](WqURLRequest* finished) {
            finishDownload(pack, onPackDownloadFinished(pack.first, finished, current));
        },
        entry.url, userData, entry.checksum, nullptr);
    if (!request) return PackState::Failed;
    request->retain();
    Download& download = inFlight[pack];
    download.request = request;
    download.waiting.push_back(std::move(done));
    return PackState::Downloading;
}

bool CommonLayer::onPackDownloadFinished(PackKind kind, WqURLRequest* request, int version) {
    if (!request) return false;
    String* boxed = dynamic_cast<String*>(request->userData);
    int n = boxed ? boxed->intValue() : 0;
    const char* prefix = packPrefix(kind);
    if (request->status != WqURLRequest::Status::Ok) {
        log("%s %d pack not installed (download, check or unpack failed)", prefix, n);
        return false;
    }
    log("unzip finished %s %d", prefix, n);
    if (n < 1) return false;
    setPackVersion(kind, n, version);
    return true;
}

void CommonLayer::installPack(PackKind kind, int n, std::function<void()> ready, std::function<void()> failed) {
    WeakNodeRef self(this);
    std::weak_ptr<void> alive = lifeToken.watch();
    PackState state = initPackData(kind, n, [self, alive, ready, failed](bool installed) {
        auto* layer = dynamic_cast<CommonLayer*>(self.get());
        // The screen that waited has gone, or left the stage.
        if (!layer || alive.expired()) return;
        layer->stopIndicator();
        if (installed) {
            if (ready) ready();
        } else {
            layer->networkWarning();
            if (failed) failed();
        }
    });
    switch (state) {
    case PackState::Current:
    case PackState::Installed:
        if (ready) ready();
        break;
    case PackState::Downloading:
        startIndicator();
        break;
    case PackState::Failed:
        stopIndicator();
        networkWarning();
        if (failed) failed();
        break;
    case PackState::Unknown:
        if (failed) failed();
        break;
    }
}
