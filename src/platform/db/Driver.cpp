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

std::shared_ptr<Driver> currentDriver()
{
    std::lock_guard lock(driverMutex);
    return registeredDriver;
}

} // namespace ora
