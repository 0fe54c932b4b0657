/*
 * Simulates an advertising network inside the game. LoadAd queues a request with a due time in one
 * shared Network; Dispatch, run once a frame, hands due requests to a worker thread and runs the
 * answers it left, so callbacks stay on the main thread. Show puts up one full-screen panel, and
 * Dispatch then drives its clock, reward and closing. The mutex guards the worker's queues and
 * flags; the remaining shared state belongs to the main thread. Banner and interstitial callbacks
 * hold weak pointers to the advert's State, since they can outlive the advert.
 */
#include "platform/ads/AdNetwork.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/ads/AdPanels.h"

namespace engine::ads {

struct BannerView::State {
    std::string unit;
    // As on the phones' SDKs, a banner view shows itself once it has loaded, until it is hidden.
    bool loaded = false, visible = true, alive = true;
    Ref<GameObject> panel;
};
struct InterstitialAd::State {
    std::string unit;
    bool loaded = false, alive = true;
    // Read by late callbacks, which must check `alive` first.
    InterstitialAd* owner = nullptr;
};
struct RewardBasedVideoAd::State {
    std::string unit;
    bool loaded = false;
};

namespace {

// The network's own thread: it answers requests and leaves the answers for the main thread.
class NetworkThread {
  public:
    ~NetworkThread() {
        {
            // The flag is set under the lock so that the worker can't miss it between testing its
            // condition and going to sleep.
            std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        // A thread still joinable when destroyed would end the program. Jobs left in the queue are
        // dropped, as Run tests the flag first.
        if (thread_.joinable()) thread_.join();
    }
    // `answer` runs later on the main thread with whether the request filled.
    void Ask(bool fills, std::function<void(bool)> answer) {
        std::lock_guard lock(m_);
        // The thread starts with the first request. Run begins by taking the lock, so it waits
        // until this job is queued.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        jobs_.push_back({fills, std::move(answer)});
        cv_.notify_all();
    }
    std::vector<std::function<void()>> TakeAnswers() {
        std::lock_guard lock(m_);
        // Moved out under the lock and run by the caller without it, so a callback can use this
        // class again without deadlock.
        std::vector<std::function<void()>> out(std::make_move_iterator(answers_.begin()),
                                               std::make_move_iterator(answers_.end()));
        answers_.clear();
        return out;
    }
    void WaitIdle() {
        std::unique_lock lock(m_);
        // Both tests are needed: while a job is being answered the queue may be empty although its
        // answer isn't stored yet.
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }
    void Clear() {
        // Waiting first keeps a job in progress from adding its answer after the clearing.
        WaitIdle();
        std::lock_guard lock(m_);
        answers_.clear();
    }

  private:
    struct Job {
        bool fills;
        std::function<void(bool)> answer;
    };
    void Run() {
        std::unique_lock lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            // Here a real SDK would talk to its servers; ours decides at once.
            auto answer = [fills = job.fills, cb = std::move(job.answer)] { cb(fills); };
            lock.lock();
            // Stored, not called: the callback touches game objects and events, so it has to wait
            // for the main thread.
            answers_.push_back(std::move(answer));
            busy_ = false;
            idle_.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable cv_, idle_;
    std::deque<Job> jobs_;
    std::deque<std::function<void()>> answers_;
    bool busy_ = false, stop_ = false;
    std::thread thread_;
};

struct Pending {
    // In unscaled seconds, so a changed time scale doesn't shift it.
    float due;
    std::function<void(bool)> answer;
};

struct Shown {
    std::string kind;  // "interstitial" or "rewarded"; empty: nothing on screen
    Ref<GameObject> panel;
    float since = 0;
    // Set once the reward is paid, because the clock test stays true in every later frame.
    bool rewarded = false;
    std::function<void()> onClosed;
    std::function<void()> onRewarded;
};

struct Network {
    NetworkBehaviour behaviour;
    bool initialized = false;
    std::vector<std::function<void()>> initDone;
    std::vector<Pending> pending;
    std::vector<std::shared_ptr<BannerView::State>> banners;
    Shown shown;
    int requests = 0;
    NetworkThread thread;
};

Network& Net() {
    static Network n;
    return n;
}

void Request(std::function<void(bool)> answer) {
    Network& n = Net();
    ++n.requests;
    // With a delay of 0.5, a request made at 10.0 is due at 10.5.
    n.pending.push_back({Time::unscaledTime() + n.behaviour.loadDelay, std::move(answer)});
}

void Close() {
    Shown& s = Net().shown;
    if (s.kind.empty()) return;
    // At the end of the frame: the close button that got us here is still running its click.
    if (GameObject* p = s.panel.get()) Destroy(p);
    // The handler is moved out and the slot emptied before the call, so a handler may show the
    // next advert at once. In the other order Present would still find the slot taken.
    std::function<void()> closed = std::move(s.onClosed);
    s = Shown{};
    if (closed) closed();
}

void Present(const std::string& kind, std::function<void()> onClosed, std::function<void()> onRewarded) {
    Shown& s = Net().shown;
    if (!s.kind.empty()) return;  // one full-screen advert at a time
    s.kind = kind;
    s.since = Time::unscaledTime();
    s.onClosed = std::move(onClosed);
    s.onRewarded = std::move(onRewarded);
    s.panel = AdPanels::FullScreen(ActiveScene(), kind == "rewarded", [] { Close(); });
}

}  // namespace

void AdNetwork::Initialize(std::function<void()> done) {
    Network& n = Net();
    // Queued even when the network is already initialized; the next Dispatch runs it.
    if (done) n.initDone.push_back(std::move(done));
    n.initialized = true;
}

bool AdNetwork::initialized() {
    return Net().initialized;
}

NetworkBehaviour& AdNetwork::behaviour() {
    return Net().behaviour;
}

void AdNetwork::SetBehaviour(const NetworkBehaviour& b) {
    Net().behaviour = b;
}

// Returns the network to its first state without telling anyone: waiting callbacks are dropped and
// the shown advert goes without its closed event. The rewarded video is a single lasting object,
// so its handlers and loaded flag need clearing by hand.
void AdNetwork::Reset() {
    Network& n = Net();
    n.thread.Clear();
    if (GameObject* p = n.shown.panel.get()) DestroyImmediate(p);
    n.shown = Shown{};
    n.pending.clear();
    n.initDone.clear();
    n.banners.clear();
    n.behaviour = NetworkBehaviour{};
    n.initialized = false;
    n.requests = 0;
    RewardBasedVideoAd::Instance().OnAdClosed.Clear();
    RewardBasedVideoAd::Instance().OnAdRewarded.Clear();
    RewardBasedVideoAd::Instance().OnAdLoaded.Clear();
    RewardBasedVideoAd::Instance().OnAdFailedToLoad.Clear();
    RewardBasedVideoAd::Instance().state_->loaded = false;
}

void AdNetwork::WaitForAnswers() {
    // Waits for the worker alone. Requests not yet due aren't covered, and the answers still need
    // a Dispatch to run.
    Net().thread.WaitIdle();
}

void AdNetwork::Dispatch() {
    Network& n = Net();
    // The list is emptied before the calls, so a callback that calls Initialize again is served in
    // the next Dispatch and doesn't change the list being walked.
    for (auto& done : std::exchange(n.initDone, {})) done();
    const float now = Time::unscaledTime();
    for (size_t i = 0; i < n.pending.size();) {
        if (n.pending[i].due <= now) {
            // Whether a load fails is decided now, when it is due, not when it was requested.
            n.thread.Ask(!n.behaviour.failLoads, std::move(n.pending[i].answer));
            // Erasing moves the next entry into slot i, so i stays; raising it here would skip
            // that entry.
            n.pending.erase(n.pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Runs after the loop above because a callback may request another load, which adds to
    // n.pending. An answer the worker hasn't finished yet is picked up in a later call.
    for (auto& answer : n.thread.TakeAnswers()) answer();

    // The shown advert's clock: the video pays once it has run to its end.
    Shown& s = n.shown;
    if (s.kind == "rewarded") {
        float ran = now - s.since;
        AdPanels::SetVideoClock(s.panel.get(), ran, n.behaviour.videoLength);
        // With a videoLength of 10 and watchToEnd off, the video closes at 5 seconds without a
        // reward. Otherwise the reward comes at 10, and the advert stays up until closed unless
        // autoClose is set.
        if (!n.behaviour.watchToEnd && ran >= n.behaviour.videoLength / 2) {
            Close();
        } else if (!s.rewarded && ran >= n.behaviour.videoLength) {
            s.rewarded = true;
            // Paid before closing, so with autoClose the rewarded event comes before the closed
            // one.
            if (s.onRewarded) s.onRewarded();
            if (n.behaviour.autoClose) Close();
        }
    } else if ((s.kind == "interstitial" && n.behaviour.autoClose) || (!s.kind.empty() && !s.panel.get())) {
        // An interstitial that closes itself, or an advert whose scene ended under it.
        Close();
    }
    // Creates missing panels, which covers a first load, Show after Hide, and a scene change that
    // took the panel along.
    for (auto& b : n.banners)
        if (b->alive && b->loaded && b->visible && !b->panel.get())
            b->panel = AdPanels::Banner(ActiveScene());
}

std::string AdNetwork::shownKind() {
    return Net().shown.kind;
}

void AdNetwork::CloseShown() {
    Close();
}

int AdNetwork::requestCount() {
    return Net().requests;
}

// --- Banner

BannerView::BannerView(std::string adUnitId, AdSize, AdPosition) : state_(std::make_shared<State>()) {
    state_->unit = std::move(adUnitId);
    // The network shares the state so that Dispatch can find this banner; the destructor must take
    // it out again.
    Net().banners.push_back(state_);
}

BannerView::~BannerView() {
    state_->alive = false;
    if (GameObject* p = state_->panel.get()) Destroy(p);
    std::erase(Net().banners, state_);
}

void BannerView::LoadAd(const AdRequest&) {
    std::weak_ptr<State> weak = state_;
    Request([weak](bool ok) {
        if (auto s = weak.lock()) s->loaded = ok;
    });
}

void BannerView::Show() {
    // Sets the flag alone; the next Dispatch creates the panel if the banner has loaded.
    state_->visible = true;
}

void BannerView::Hide() {
    // Cleared along with the panel, or Dispatch would build a new one.
    state_->visible = false;
    if (GameObject* p = state_->panel.get()) Destroy(p);
}

bool BannerView::isLoaded() const {
    return state_->loaded;
}

bool BannerView::isVisible() const {
    return state_->visible && state_->loaded;
}

const std::string& BannerView::adUnitId() const {
    return state_->unit;
}

// --- Interstitial

InterstitialAd::InterstitialAd(std::string adUnitId) : state_(std::make_shared<State>()) {
    state_->unit = std::move(adUnitId);
    state_->owner = this;
}

InterstitialAd::~InterstitialAd() {
    Destroy();
}

void InterstitialAd::LoadAd(const AdRequest&) {
    std::weak_ptr<State> weak = state_;
    Request([weak](bool ok) {
        auto s = weak.lock();
        // After Destroy the advert may still exist while a request is under way; its answer is
        // then ignored and raises no event.
        if (!s || !s->alive) return;
        s->loaded = ok;
        if (ok)
            s->owner->OnAdLoaded.Raise();
        else
            s->owner->OnAdFailedToLoad.Raise();
    });
}

bool InterstitialAd::IsLoaded() const {
    return state_->alive && state_->loaded;
}

void InterstitialAd::Show() {
    // The slot is checked before the load is used up, so an advert refused because another is on
    // screen stays loaded.
    if (!IsLoaded() || !Net().shown.kind.empty()) return;
    // One load allows one showing; the next needs a new LoadAd.
    state_->loaded = false;
    std::weak_ptr<State> weak = state_;
    Present(
        "interstitial",
        [weak] {
            if (auto s = weak.lock(); s && s->alive) s->owner->OnAdClosed.Raise();
        },
        nullptr);
}

// Final for this advert: nothing sets `alive` again, so later answers are ignored and Show does
// nothing. A panel already on screen stays, but its closing raises no event.
void InterstitialAd::Destroy() {
    state_->alive = false;
    state_->loaded = false;
}

const std::string& InterstitialAd::adUnitId() const {
    return state_->unit;
}

// --- Rewarded video

RewardBasedVideoAd::RewardBasedVideoAd() : state_(std::make_shared<State>()) {}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    static RewardBasedVideoAd video;
    return video;
}

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
    state_->unit = adUnitId;
    // Capturing `this` works because the one instance is a static that outlasts the scenes. A
    // failed load leaves the loaded flag alone, so a video loaded earlier can still be shown.
    Request([this](bool ok) {
        if (ok) {
            state_->loaded = true;
            OnAdLoaded.Raise();
        } else {
            OnAdFailedToLoad.Raise();
        }
    });
}

bool RewardBasedVideoAd::IsLoaded() const {
    return state_->loaded;
}

void RewardBasedVideoAd::Show() {
    if (!state_->loaded || !Net().shown.kind.empty()) return;
    state_->loaded = false;
    Present(
        "rewarded", [this] { OnAdClosed.Raise(); }, [this] { OnAdRewarded.Raise(Reward{}); });
}

// Every scene hands the network's answers to the game once a frame, after LateUpdate.
namespace {
// Keeps no state of its own: requests and answers live in the shared Network, so they carry over
// from one scene to the next.
class AdDispatchSystem : public SceneSystem {
  public:
    void OnLateUpdate() override { AdNetwork::Dispatch(); }
};
const SceneSystemRegistration g_dispatch(90, [](Scene&) { return std::make_unique<AdDispatchSystem>(); });
}  // namespace

}  // namespace engine::ads
