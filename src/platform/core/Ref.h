// Ref<T>: the only way a component keeps hold of another object or component. Resolved at each use
// through the handle table, so a destroyed target reads as empty and never dangles.
#pragma once

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "platform/core/Object.h"

namespace engine {

class RefBase {
  public:
    RefBase() = default;
    explicit RefBase(const Object* o) : handle_(o ? o->handle() : Handle{}) {}
    Object* GetObject() const { return HandleTable::Resolve(handle_); }
    void SetObject(const Object* o) { handle_ = o ? o->handle() : Handle{}; }
    Handle handle() const { return handle_; }
    void Reset() { handle_ = {}; }

  protected:
    [[noreturn]] static void DereferencedEmpty() {
        std::fprintf(stderr, "engine: dereferenced an empty Ref\n");
        std::abort();
    }
    Handle handle_;
};

template <class T>
class Ref : public RefBase {
  public:
    using element_type = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* p) : RefBase(p) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& o) : RefBase(o.get()) {}

    T* get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const {
        T* p = get();
        if (!p) DereferencedEmpty();
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    Ref& operator=(const T* p) {
        SetObject(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    // Two refs are equal when they point at the same live object (two empty refs are equal).
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

}  // namespace engine
