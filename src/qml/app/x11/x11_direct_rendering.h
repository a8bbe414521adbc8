// Whether an X server offers direct rendering to a GPU: Mesa's DRI3 or DRI2, or NVIDIA's own GLX.
// Without any of them, OpenGL on that display is a software rasterizer.
#pragma once

#include <optional>

struct xcb_connection_t;

namespace velkin {

// One round trip; nullopt when the connection is missing or has failed.
std::optional<bool> x11HasDirectRendering(xcb_connection_t *connection);

} // namespace velkin
