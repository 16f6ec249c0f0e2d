#include "Driver.h"

#include <mutex>

namespace ora {

namespace {
std::mutex driverMutex;
std::shared_ptr<Driver> registeredDriver;
} // namespace

void registerDriver(std::shared_ptr<Driver> driver)
{
    std::lock_guard lock(driverMutex);
    registeredDriver = std::move(driver);
}

void Connection::executeAndCommit(Statement& statement, BindSet& binds, Statement& record,
                                  BindSet& recordBinds)
{
    statement.execute(binds);
    try {
        record.execute(recordBinds);
        commit();
    } catch (...) {
        try {
            rollback();
        } catch (const EOracleError&) {
            // The record's error is the one to report.
        }
        throw;
    }
}

std::shared_ptr<Driver> currentDriver()
{
    std::lock_guard lock(driverMutex);
    return registeredDriver;
}

} // namespace ora
