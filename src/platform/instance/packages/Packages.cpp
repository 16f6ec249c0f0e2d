#include "Packages.h"

namespace inst::plsql::packages {

void registerAll()
{
    registerDbmsOutput();
    registerDbmsPipe();
    registerUtlFile();
    registerDbmsSql();
    registerDbmsUtility();
    registerDbmsApplicationInfo();
    registerDbmsLock();
    registerDbmsRowid();
    registerDbmsRepair();
    registerDbmsSystem();
    registerDbmsStats();
    registerDbmsJob();
    registerDbmsScheduler();
}

} // namespace inst::plsql::packages
