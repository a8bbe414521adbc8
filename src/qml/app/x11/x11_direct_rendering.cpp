/*
 * Asks the X server for three extensions and reports whether at least one is present, keeping "no"
 * apart from "no answer".
 */
#include "x11_direct_rendering.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <xcb/xcb.h>

namespace velkin {

std::optional<bool> x11HasDirectRendering(xcb_connection_t *connection)
{
    if (!connection || xcb_connection_has_error(connection))
        return std::nullopt;
    static constexpr const char *extensions[] = {"DRI3", "DRI2", "NV-GLX"};
    // All requests go out before the first reply is awaited, which is what keeps this to one round
    // trip.
    xcb_query_extension_cookie_t cookies[std::size(extensions)];
    for (std::size_t i = 0; i < std::size(extensions); ++i)
        cookies[i] = xcb_query_extension(connection, uint16_t(std::strlen(extensions[i])), extensions[i]);
    bool answered = false;
    bool present = false;
    // No early exit on a hit: each reply must be collected and freed by the caller.
    for (const xcb_query_extension_cookie_t &cookie : cookies) {
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
        if (!reply)
            continue;
        answered = true;
        present = present || reply->present;
        std::free(reply);
    }
    if (!answered)
        return std::nullopt;
    return present;
}

} // namespace velkin
