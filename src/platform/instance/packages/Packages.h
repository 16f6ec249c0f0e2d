#pragma once

// The supplied packages of the instance, registered with PL/SQL once.
namespace inst::plsql::packages {

void registerAll();

void registerDbmsOutput();
void registerDbmsPipe();
void registerUtlFile();
void registerDbmsSql();
void registerDbmsUtility();
void registerDbmsApplicationInfo();
void registerDbmsLock();
void registerDbmsRowid();
void registerDbmsRepair();
void registerDbmsSystem();
void registerDbmsStats();
void registerDbmsJob();
void registerDbmsScheduler();

} // namespace inst::plsql::packages
