#pragma once

#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Core.h"

namespace engine {

// A call a scene file binds to a widget event: the message `method` is sent to the `target`
// object (every component's OnMessage sees it) with a fixed argument, or with the event's own
// value when `argument` is "dynamic".
struct PersistentCall {
    Ref<GameObject> target;
    std::string method;
    std::string argument = "none";  // none, int, float, bool, string, dynamic
    int intArgument = 0;
    float floatArgument = 0;
    bool boolArgument = false;
    std::string stringArgument;

    void Reflect(Reflector& r) {
        Field(r, "target", target);
        Field(r, "method", method);
        Field(r, "argument", argument);
        Field(r, "int", intArgument);
        Field(r, "float", floatArgument);
        Field(r, "bool", boolArgument);
        Field(r, "string", stringArgument);
    }
    void Invoke(const std::any& dynamicValue) const {
        GameObject* go = target.get();
        if (!go || method.empty()) return;
        std::any arg;
        if (argument == "int")
            arg = intArgument;
        else if (argument == "float")
            arg = floatArgument;
        else if (argument == "bool")
            arg = boolArgument;
        else if (argument == "string")
            arg = stringArgument;
        else if (argument == "dynamic")
            arg = dynamicValue;
        go->SendMessage(method, arg, true);
    }
};

// A widget event: listeners added by code at run time plus the calls bound in the scene file.
// A copy (Instantiate) keeps the scene's calls (their targets are remapped with the copy) but not
// the code listeners, which captured the original's objects.
template <class... Args>
class UiEvent {
  public:
    UiEvent() = default;
    UiEvent(const UiEvent& o) : persistentCalls(o.persistentCalls) {}
    UiEvent& operator=(const UiEvent& o) {
        persistentCalls = o.persistentCalls;
        listeners_.clear();
        return *this;
    }

    std::vector<PersistentCall> persistentCalls;

    int AddListener(std::function<void(Args...)> fn) {
        int id = nextId_++;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        // A listener may add or remove listeners: run the ones present when the event came.
        auto copy = listeners_;
        for (auto& l : copy)
            if (l.fn) l.fn(args...);
        std::any value;
        if constexpr (sizeof...(Args) == 1) value = std::any(args...);
        for (const PersistentCall& c : persistentCalls) c.Invoke(value);
    }

    void Reflect(Reflector& r) { Field(r, "calls", persistentCalls); }

  private:
    struct Listener {
        int id;
        std::function<void(Args...)> fn;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
