// An advertising event: handlers subscribed by components, called on the main thread. A handler
// belongs to its component: once that component is gone (its scene ended) the handler is dropped
// unheard, so an event raised after a scene change never reaches what the old scene left behind.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine::ads {

template <class... Args>
class AdEvent {
  public:
    int Subscribe(const Component* owner, std::function<void(Args...)> handler) {
        int id = nextId_++;
        handlers_.push_back({id, Ref<Component>(owner), std::move(handler)});
        return id;
    }
    void Unsubscribe(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    // Handlers whose owner still exists (subscriptions made while it runs wait for the next raise).
    int handlerCount() const {
        int n = 0;
        for (const Entry& e : handlers_) n += e.owner.get() != nullptr;
        return n;
    }
    void Raise(Args... args) {
        std::erase_if(handlers_, [](const Entry& e) { return e.owner.get() == nullptr; });
        std::vector<Entry> now = handlers_;
        for (const Entry& e : now)
            if (e.owner.get()) e.handler(args...);
    }
    void Clear() { handlers_.clear(); }

  private:
    struct Entry {
        int id;
        Ref<Component> owner;
        std::function<void(Args...)> handler;
    };
    std::vector<Entry> handlers_;
    int nextId_ = 1;
};

}  // namespace engine::ads
