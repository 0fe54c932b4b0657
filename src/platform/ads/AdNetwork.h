// The phone's advertising SDK, as this machine can have it: an offline network of our own that
// behaves as the real one does. Requests load after a delay or fail; a banner shows at the top of
// the screen; an interstitial and the one rewarded video that the whole program shares show as
// full-screen panels with a close button. The network answers on a thread of its own, as SDKs do;
// its answers are queued and handed to the game on the main thread, once a frame, by the scene's
// advertising system. Everything the game calls is main-thread only.
//
// Test mode: tests set the load delay (unscaled seconds), failures, the video's length and whether
// the player watches it to the end, and can wait for the network's thread to answer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/core/Core.h"

namespace engine::ads {

struct AdRequest {};  // an empty request: no keywords, no targeting

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

enum class AdSize { Banner };  // the standard 320x50 banner
enum class AdPosition { Top };

struct NetworkBehaviour {
    float loadDelay = 1.5f;  // unscaled seconds from a request to its answer
    bool failLoads = false;  // every request fails (no fill)
    float videoLength = 5;   // unscaled seconds a rewarded video runs
    bool watchToEnd = true;  // false: the player closes the video halfway
    bool autoClose = false;  // tests: a shown advert closes by itself (after the video when watched)
};

class AdNetwork {
  public:
    // Completion once the network is up (on the main thread, with the next dispatch).
    static void Initialize(std::function<void()> done);
    static bool initialized();

    static NetworkBehaviour& behaviour();
    static void SetBehaviour(const NetworkBehaviour& b);
    // Forgets every advert, request and queued answer, and the behaviour (tests).
    static void Reset();

    // Waits until the network's thread has answered every request that is due (tests).
    static void WaitForAnswers();
    // Called once a frame on the main thread: sends due requests to the network's thread, hands its
    // answers to the game, runs the shown advert's clock.
    static void Dispatch();

    // The advert on screen, if any: its kind ("interstitial", "rewarded") and a way to close it
    // as the player's close button does.
    static std::string shownKind();
    static void CloseShown();
    static int requestCount();  // requests made since the last Reset
};

class BannerView {
  public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    bool isLoaded() const;
    bool isVisible() const;
    const std::string& adUnitId() const;

    struct State;
    std::shared_ptr<State> state_;
};

class InterstitialAd {
  public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLoaded;
    AdEvent<> OnAdFailedToLoad;
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    void Destroy();
    const std::string& adUnitId() const;

    struct State;
    std::shared_ptr<State> state_;
};

// The single rewarded video of the program.
class RewardBasedVideoAd {
  public:
    static RewardBasedVideoAd& Instance();
    AdEvent<> OnAdClosed;
    AdEvent<Reward> OnAdRewarded;
    AdEvent<> OnAdLoaded;
    AdEvent<> OnAdFailedToLoad;
    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const;
    // Shows the loaded video; without one nothing shows (and no event comes).
    void Show();

    struct State;
    std::shared_ptr<State> state_;

  private:
    RewardBasedVideoAd();
};

}  // namespace engine::ads
