#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace inst {

// The sessions this process has open, per database and user (DROP USER of a
// connected user fails with ORA-01940). Sessions of other processes are the
// business of the shared session registry of the transaction layer.
class SessionRegistry
{
public:
    static SessionRegistry& instance();
    void add(const std::string& database, std::int64_t userId);
    void remove(const std::string& database, std::int64_t userId);
    bool isConnected(const std::string& database, std::int64_t userId) const;

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::int64_t>, int> counts_;
};

} // namespace inst
