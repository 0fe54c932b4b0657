/*
 * Gives each object a slot in the handle table and a running instance id, and recycles slots under
 * a new generation.
 */
#include "platform/core/Object.h"

namespace engine {

namespace {
int g_nextInstanceId = 1;
}

Handle HandleTable::Register(Object* object) {
    auto& slots = slots_;
    auto& free = free_;
    if (slots.empty()) slots.emplace_back();  // slot 0 is never handed out
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void HandleTable::Release(Handle handle) {
    auto& slots = slots_;
    if (handle.index == 0 || handle.index >= slots.size()) return;
    Slot& slot = slots[handle.index];
    // A second release of the same handle stops here, which lets the destructor follow
    // InvalidateHandle. Releasing {1, 1} moves slot 1 to generation 2, so its next object gets {1,
    // 2} and old handles stay empty.
    if (slot.generation != handle.generation) return;
    slot.object = nullptr;
    ++slot.generation;
    free_.push_back(handle.index);
}

Object::Object() : handle_(HandleTable::Register(this)), instanceId_(g_nextInstanceId++) {}
Object::Object(const Object&) : Object() {}
Object& Object::operator=(const Object&) {
    return *this;
}
Object::~Object() {
    HandleTable::Release(handle_);
}

void Object::InvalidateHandle() {
    HandleTable::Release(handle_);
}

}  // namespace engine
