// The request head a local program sends to the browser sign-in's loopback listener, as the
// listener judges it: only "GET /?..." with exactly one state equal to the one-time value is the
// redirect, and what it hands on never carries the state. (The state is fixed here; the listener
// draws a fresh random one per sign-in.)
#include "fuzz_support.h"
#include "services/appwrite/oauth_loopback.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString state = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QByteArray head(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto query = appwrite::OAuthLoopback::acceptedRedirect(head, state);
    if (!query)
        return 0;
    fuzz::check(head.startsWith("GET /?"), "only a GET of the root with a query is accepted");
    fuzz::check(head.contains(state.toLatin1()) || head.contains('%'), "an accepted head names the state");
    for (const auto &[key, value] : *query)
        fuzz::check(key != QStringLiteral("state"), "the state is never handed on");
    // The same head with any other state is refused.
    fuzz::check(
        !appwrite::OAuthLoopback::acceptedRedirect(head, QStringLiteral("ffffffffffffffffffffffffffffffff")),
        "a head is accepted for one state only");
    return 0;
}
