#pragma once

#include "travesty/component.h"
#include "travesty/edit_controller.h"

#include <atomic>
#include <cstdint>

// Function tables of host interfaces that the declarations give only in their C form.
struct v3_component_handler_cpp : v3_funknown {
    v3_component_handler handler;
};
struct v3_bstream_cpp : v3_funknown {
    v3_bstream stream;
};

// Calls through a host interface pointer: (*object)->method(object, ...).
template <typename Table> Table* Vtbl(void* object) noexcept
{
    return *static_cast<Table**>(object);
}

// Reference counting of our own objects handed to the host: the object is deleted with its last
// reference, and nothing it throws while going reaches the host.
inline uint32_t AddReference(std::atomic<uint32_t>& references) noexcept
{
    return references.fetch_add(1) + 1;
}

template <typename Object>
uint32_t ReleaseReference(std::atomic<uint32_t>& references, Object* object) noexcept
{
    const uint32_t left = references.fetch_sub(1) - 1;
    if (left == 0) {
        try {
            delete object;
        } catch (...) {
        }
    }
    return left;
}
