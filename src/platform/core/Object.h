// Base of everything a Ref<T> can point at (game objects and components), with the handle table
// that makes references read as empty once their target is destroyed.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct Handle {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

class Object;

// Slots of live objects. A destroyed object's slot gets a new generation, so every handle to it
// reads as empty from then on, even before its memory is released at the end of the frame.
class HandleTable {
  public:
    static Handle Register(Object* object);
    static void Release(Handle handle);
    // Every Ref reads through here, many times a step: inline, and no guard of a local static.
    static Object* Resolve(Handle handle) {
        if (handle.index == 0 || handle.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }

  private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // Constant-initialised (empty until the first object registers and slot 0 is laid down), so
    // the tables exist before any object of any file's static set-up and outlive every object.
    static constinit inline std::vector<Slot> slots_;
    static constinit inline std::vector<uint32_t> free_;
};

class Object {
  public:
    Object();
    Object(const Object&);             // a copy is a new object with its own handle
    Object& operator=(const Object&);  // keeps this object's identity
    virtual ~Object();

    Handle handle() const { return handle_; }
    int GetInstanceID() const { return instanceId_; }
    // False from the moment Destroy is called (the memory goes at the end of the frame).
    bool IsAlive() const { return HandleTable::Resolve(handle_) == this; }

    // Marks the object destroyed: handles to it read empty from now on. Used by the scene when
    // an object is destroyed; the memory goes later.
    void InvalidateHandle();

  private:
    Handle handle_;
    int instanceId_;
};

}  // namespace engine
