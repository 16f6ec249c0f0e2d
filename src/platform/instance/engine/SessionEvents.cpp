#include "SessionEvents.h"

#include <mutex>

namespace inst {

namespace {

std::mutex eventsMutex;
std::shared_ptr<SessionEvents>& eventsSlot()
{
    static std::shared_ptr<SessionEvents> events = std::make_shared<SessionEvents>();
    return events;
}

} // namespace

void setSessionEvents(std::shared_ptr<SessionEvents> events)
{
    std::lock_guard lock(eventsMutex);
    eventsSlot() = events ? std::move(events) : std::make_shared<SessionEvents>();
}

SessionEvents& sessionEvents()
{
    std::lock_guard lock(eventsMutex);
    return *eventsSlot();
}

} // namespace inst
