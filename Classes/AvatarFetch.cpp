#include "AvatarFetch.h"

#include "CommonLayer.h"
#include "SocialRules.h"
#include "WqHttpClient.h"

#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/WeakNodeRef.h"
#include "platform/Files.h"

#include <deque>
#include <set>
#include <memory>
#include <utility>

using namespace engine;

namespace {

struct Job {
    std::string url;
    WeakNodeRef placeholder;
    float width = 80;
    std::weak_ptr<void> alive;
    bool tied = false;
    std::function<void()> landed;
};

std::deque<Job>& waiting() {
    static std::deque<Job> jobs;
    return jobs;
}

// Addresses being downloaded: a second row showing the same picture waits for the first download.
std::set<std::string>& inFlight() {
    static std::set<std::string> urls;
    return urls;
}

std::size_t& runningCount() {
    static std::size_t count = 0;
    return count;
}

// Held by a running download as its user data: the client releases it when the request ends in
// any way (cancelled ones too), which frees the download's place in the queue.
class Slot : public Ref {
public:
    Slot() { ++runningCount(); }
    ~Slot() override { free(); }
    // Once the picture has landed (or failed), before the queue moves on.
    void free() {
        if (_freed) return;
        _freed = true;
        if (runningCount() > 0) --runningCount();
    }

private:
    bool _freed = false;
};

// A placeholder still in a row: it has a parent.
bool rowAlive(const WeakNodeRef& ref) {
    Node* node = ref.get();
    return node && node->getParent();
}

void pump();

void landPicture(const Job& job, WqURLRequest* request) {
    if (request->status != WqURLRequest::Status::Ok || request->data.empty()) return;
    if (!CommonLayer::storePicture(job.url, request->data.data(), request->data.size(),
                                   CommonLayer::PictureKind::Profile))
        return;
    // The row may have gone while the picture came: then it is only cached.
    if (!rowAlive(job.placeholder) || (job.tied && job.alive.expired())) return;
    auto* placeholder = static_cast<Sprite*>(job.placeholder.get());
    Sprite* picture = Sprite::create(CommonLayer::pictureCachePath(job.url, CommonLayer::PictureKind::Profile));
    if (!picture || !picture->getSpriteFrame()) return;
    const float width = picture->getContentSize().width;
    placeholder->setSpriteFrame(picture->getSpriteFrame());
    if (width > 0) placeholder->setScale(job.width / width);
    if (job.landed) job.landed();
}

void start(Job job) {
    inFlight().insert(job.url);
    auto* slot = new Slot();
    auto shared = std::make_shared<Job>(std::move(job));
    WqHttpClient::getInstance()->startAsyncPictureLoad(
        [shared](WqURLRequest* request) {
            if (auto* held = dynamic_cast<Slot*>(request->userData)) held->free();
            inFlight().erase(shared->url);
            landPicture(*shared, request);
            pump();
        },
        shared->url, slot, AvatarFetch::kTimeoutSeconds);
    slot->release(); // the request holds it until it ends
}

void pump() {
    auto& jobs = waiting();
    std::deque<Job> later;
    while (runningCount() < AvatarFetch::kMaxRunning && !jobs.empty()) {
        Job job = std::move(jobs.front());
        jobs.pop_front();
        if (!rowAlive(job.placeholder) || (job.tied && job.alive.expired())) continue;
        if (inFlight().count(job.url)) {
            later.push_back(std::move(job));
            continue;
        }
        // Another row may have brought the same picture meanwhile.
        if (CommonLayer::isPictureCached(job.url, CommonLayer::PictureKind::Profile)) {
            auto* placeholder = static_cast<Sprite*>(job.placeholder.get());
            if (Sprite* picture =
                    Sprite::create(CommonLayer::pictureCachePath(job.url, CommonLayer::PictureKind::Profile))) {
                const float width = picture->getContentSize().width;
                if (picture->getSpriteFrame()) placeholder->setSpriteFrame(picture->getSpriteFrame());
                if (width > 0) placeholder->setScale(job.width / width);
                if (job.landed) job.landed();
            }
            continue;
        }
        start(std::move(job));
    }
    while (!later.empty()) {
        jobs.push_front(std::move(later.back()));
        later.pop_back();
    }
}

} // namespace

Sprite* AvatarFetch::show(const std::string& url, const Look& look, const WqLifeToken* owner,
                          std::function<void()> landed) {
    if (url.empty()) return Sprite::create(look.fallback);
    const std::string path = CommonLayer::pictureCachePath(url, CommonLayer::PictureKind::Profile);
    if (!path.empty() && Files::getInstance()->isFileExist(path)) {
        if (Sprite* cached = Sprite::create(path)) {
            const float width = cached->getContentSize().width;
            if (width > 0) cached->setScale(look.cachedWidth / width);
            return cached;
        }
        // A cached file that does not load counts as missing: fetched again below.
    }
    Sprite* placeholder = Sprite::create(look.placeholder);
    if (!placeholder) placeholder = Sprite::create();
    if (path.empty() || social::isGifAddress(url)) return placeholder;
    Job job;
    job.url = url;
    job.placeholder.reset(placeholder);
    job.width = look.landedWidth;
    job.tied = owner != nullptr;
    if (owner) job.alive = owner->watch();
    job.landed = std::move(landed);
    waiting().push_back(std::move(job));
    // The row is added to its page after this returns: the queue moves on in a later frame, once
    // the placeholder has a parent.
    Director::getInstance()->runOnMainThread([] { pump(); });
    return placeholder;
}

std::size_t AvatarFetch::running() { return runningCount(); }
std::size_t AvatarFetch::queued() { return waiting().size(); }
