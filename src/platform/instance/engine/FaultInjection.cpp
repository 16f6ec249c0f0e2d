#include "FaultInjection.h"

#include <map>
#include <mutex>

namespace inst {

namespace {

struct Fault
{
    int code = 0;
    int count = 0;
};

std::mutex faultMutex;
std::map<std::pair<std::string, std::string>, Fault>& faults()
{
    static std::map<std::pair<std::string, std::string>, Fault> map;
    return map;
}

} // namespace

void addUserFault(const std::string& database, const std::string& user, int code, int count)
{
    std::lock_guard lock(faultMutex);
    faults()[{database, user}] = {code, count};
}

std::optional<int> takeUserFault(const std::string& database, const std::string& user)
{
    std::lock_guard lock(faultMutex);
    if (faults().empty()) return std::nullopt;
    auto it = faults().find({database, user});
    if (it == faults().end() || it->second.count <= 0) return std::nullopt;
    const int code = it->second.code;
    if (--it->second.count == 0) faults().erase(it);
    return code;
}

} // namespace inst
