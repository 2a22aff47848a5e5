/*
 * Finds the standalone program's window by listing the root's children and comparing each one's
 * WM_NAME with "GroxWenlo".
 */
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

// The standalone program's top-level window on a display: the root's child titled "GroxWenlo",
// 0 when there is none.
inline xcb_window_t FindProgramWindow(xcb_connection_t* connection, xcb_window_t root)
{
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    xcb_window_t found = 0;
    for (int i = 0; tree != nullptr && i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t child = xcb_query_tree_children(tree)[i];
        // Reads at most 64 32-bit units, so 256 bytes, of the name as STRING.
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, child, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64),
            nullptr);
        if (name != nullptr &&
            std::string(static_cast<const char*>(xcb_get_property_value(name)),
                        static_cast<size_t>(xcb_get_property_value_length(name))) == "GroxWenlo")
            found = child;
        // Replies are malloc'd by xcb, and free takes null when a request failed.
        std::free(name);
    }
    std::free(tree);
    return found;
}
