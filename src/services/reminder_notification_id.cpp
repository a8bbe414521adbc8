#include "services/reminder_notification_id.h"

#include <cstdint>

int notificationIdForTask(const QString &taskId)
{
    constexpr std::uint32_t kOffsetBasis = 0x811C9DC5u;
    constexpr std::uint32_t kPrime = 16777619u;
    std::uint32_t hash = kOffsetBasis;
    for (const QChar unit : taskId) {
        hash = (hash ^ unit.unicode()) * kPrime; // unsigned arithmetic wraps modulo 2^32
        hash &= 0x7FFFFFFFu;
    }
    // Masked once more so that an empty id, which skips the loop, stays within 31 bits too.
    hash &= 0x7FFFFFFFu;
    return hash == 0 ? 1 : static_cast<int>(hash);
}
