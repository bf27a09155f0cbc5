// Handle tables: a handle packs kind, generation and slot, so stale and foreign handles are caught.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/win/zephyr.h"

namespace platform {

// Counts the live objects of every kind, for leak checks.
int& liveCount(int kind);

// Reports a handle that does not name a live object of the expected kind (debug builds).
void reportBadHandle(int kind, uintptr_t value);

template <typename T>
class HandleTable {
public:
    explicit HandleTable(int kind) : kind_(kind) {}

    template <typename H>
    H add(std::unique_ptr<T> object) {
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& s = slots_[slot];
        s.generation = static_cast<uint8_t>(s.generation + 1 == 0 ? 1 : s.generation + 1);
        s.object = std::move(object);
        ++liveCount(kind_);
        return reinterpret_cast<H>(encode(slot, s.generation));
    }

    template <typename H>
    T* get(H handle) const {
        uintptr_t v = reinterpret_cast<uintptr_t>(handle);
        if (v == 0) return nullptr;
        uint32_t slot;
        if (!decode(v, slot)) {
            reportBadHandle(kind_, v);
            return nullptr;
        }
        return slots_[slot].object.get();
    }

    // Kind of a handle value without looking it up, for calls that take several kinds.
    static int kindOf(const void* handle) { return static_cast<int>(reinterpret_cast<uintptr_t>(handle) >> 28); }

    template <typename H>
    std::unique_ptr<T> remove(H handle) {
        uintptr_t v = reinterpret_cast<uintptr_t>(handle);
        uint32_t slot;
        if (v == 0 || !decode(v, slot)) {
            if (v) reportBadHandle(kind_, v);
            return nullptr;
        }
        --liveCount(kind_);
        free_.push_back(slot);
        return std::move(slots_[slot].object);
    }

    template <typename F>
    void forEach(F f) const {
        for (uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object) f(reinterpret_cast<void*>(encode(i, slots_[i].generation)), *slots_[i].object);
    }

private:
    struct Slot {
        std::unique_ptr<T> object;
        uint8_t generation = 0;
    };

    uintptr_t encode(uint32_t slot, uint8_t gen) const {
        return (static_cast<uintptr_t>(kind_) << 28) | (static_cast<uintptr_t>(gen) << 20) | (slot + 1);
    }
    bool decode(uintptr_t v, uint32_t& slot) const {
        if (static_cast<int>(v >> 28) != kind_ || (v >> 32) != 0) return false;
        uint32_t index = static_cast<uint32_t>(v & 0xFFFFF);
        if (index == 0 || index > slots_.size()) return false;
        slot = index - 1;
        const Slot& s = slots_[slot];
        return s.object && s.generation == static_cast<uint8_t>((v >> 20) & 0xFF);
    }

    int kind_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace platform
