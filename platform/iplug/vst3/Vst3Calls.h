#pragma once

#include "travesty/component.h"
#include "travesty/edit_controller.h"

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
