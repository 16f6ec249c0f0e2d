#include "SessionRegistry.h"

namespace inst {

SessionRegistry& SessionRegistry::instance()
{
    static SessionRegistry registry;
    return registry;
}

void SessionRegistry::add(const std::string& database, std::int64_t userId)
{
    std::lock_guard lock(mutex_);
    ++counts_[{database, userId}];
}

void SessionRegistry::remove(const std::string& database, std::int64_t userId)
{
    std::lock_guard lock(mutex_);
    auto it = counts_.find({database, userId});
    if (it != counts_.end() && --it->second <= 0) counts_.erase(it);
}

bool SessionRegistry::isConnected(const std::string& database, std::int64_t userId) const
{
    std::lock_guard lock(mutex_);
    return counts_.count({database, userId}) != 0;
}

} // namespace inst
