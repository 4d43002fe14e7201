// Hotel pack versions: the "hotel_data" record and the installation of a hotel's pack, from the
// app's assets for version 1, else downloaded, verified and unpacked.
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
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

const char* const kHotelKey = "hotel_data";
const char* const kHotelMember = "hotel_version";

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
    if (n < 1) return;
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
    if (element.IsObject()) {
        auto member = element.FindMember(versionMember);
        if (member != element.MemberEnd()) {
            std::string text = std::to_string(version);
            member->value.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
        }
    }

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    Settings* settings = Settings::getInstance();
    settings->setStringForKey(key, std::string(buffer.GetString(), buffer.GetSize()));
    settings->flush();
}

// A hotel pack download and everyone waiting on it. The request is held, so that a download
// cancelled by someone else (its completion then never comes) is seen and replaced.
struct Download {
    WqURLRequest* request = nullptr;
    std::vector<CommonLayer::PackCallback> waiting;
};

std::map<int, Download>& downloadsInFlight() {
    static std::map<int, Download> inFlight;
    return inFlight;
}

void finishDownload(int hotel, bool installed) {
    auto& inFlight = downloadsInFlight();
    auto it = inFlight.find(hotel);
    if (it == inFlight.end()) return;
    Download download = std::move(it->second);
    inFlight.erase(it);
    if (download.request) download.request->release();
    for (auto& done : download.waiting)
        if (done) done(installed);
}

} // namespace

int CommonLayer::getHotelVersion(int hotel) { return readVersion(kHotelKey, kHotelMember, hotel); }

void CommonLayer::setHotelVersion(int hotel, int version) { writeVersion(kHotelKey, kHotelMember, hotel, version); }

CommonLayer::PackState CommonLayer::initHotelData(int hotel, PackCallback done) {
    const auto& hotels = StaticVars::s_hotelPacket;
    if (hotel < 1 || static_cast<std::size_t>(hotel) > hotels.size()) return PackState::Unknown;
    Model::HotelPacket* entry = hotels.at(static_cast<std::size_t>(hotel - 1));
    if (!entry) return PackState::Unknown;

    const int current = entry->version;
    if (getHotelVersion(hotel) >= current) return PackState::Current;

    // A download of this pack already runs: wait for that one.
    auto& inFlight = downloadsInFlight();
    auto running = inFlight.find(hotel);
    if (running != inFlight.end()) {
        if (running->second.request && !running->second.request->isCanceled()) {
            running->second.waiting.push_back(std::move(done));
            return PackState::Downloading;
        }
        // Cancelled: its completion never comes, so its waiters are told now.
        finishDownload(hotel, false);
    }

    char zip[32];
    std::snprintf(zip, sizeof zip, "hotel%d.zip", hotel);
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
            log("CommonLayer: hotel %d pack would not unpack from the assets", hotel);
            return PackState::Failed;
        }
        setHotelVersion(hotel, 1);
        return PackState::Installed;
    }

    if (entry->url.empty()) {
        log("CommonLayer: hotel %d pack has no address", hotel);
        return PackState::Failed;
    }
    String* userData = String::createWithFormat("%d", hotel);
    // The version asked for is the one recorded, whatever the list says by the time it arrives.
    WqURLRequest* request = WqHttpClient::getInstance()->startAsyncDownloadAndUnzip(
        [hotel, current](WqURLRequest* finished) {
            finishDownload(hotel, onHotelDownloadFinished(finished, current));
        },
        entry->url, userData, entry->checksum, nullptr);
    if (!request) return PackState::Failed;
    request->retain();
    Download& download = inFlight[hotel];
    download.request = request;
    download.waiting.push_back(std::move(done));
    return PackState::Downloading;
}

bool CommonLayer::onHotelDownloadFinished(WqURLRequest* request, int version) {
    if (!request) return false;
    String* boxed = dynamic_cast<String*>(request->userData);
    int hotel = boxed ? boxed->intValue() : 0;
    if (request->status != WqURLRequest::Status::Ok) {
        log("hotel %d pack not installed (download, check or unpack failed)", hotel);
        return false;
    }
    log("unzip finished hotel %d", hotel);
    if (hotel < 1) return false;
    setHotelVersion(hotel, version);
    return true;
}

void CommonLayer::installHotelPack(int hotel, std::function<void()> ready, std::function<void()> failed) {
    WeakNodeRef self(this);
    PackState state = initHotelData(hotel, [self, ready, failed](bool installed) {
        auto* layer = dynamic_cast<CommonLayer*>(self.get());
        if (!layer || !layer->lifeToken.isValid()) return; // the screen that waited has gone or left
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
        networkWarning();
        if (failed) failed();
        break;
    case PackState::Unknown:
        if (failed) failed();
        break;
    }
}
