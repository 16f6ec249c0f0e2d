#pragma once

#include "InstanceFixture.h"
#include "ScriptStore.h"
#include "TOracleSession.h"

#include <QString>
#include <QStringList>
#include <memory>

// A fresh instance with the schemas the script runner works on: ZARN, ZORV_UTIL with its
// statement store ZORV_EXS, and the DBA user ADMIN whose session `session` is logged on.
class StoreFixture : public testing_support::InstanceFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement as SYS and commits it.
    void sql(const QString& text);
    // The stored rows of a script, by counter.
    std::vector<ScriptStore::Row> stored(const QString& script);
    // The statuses of the script's rows, one letter per row ("XXEN").
    QString statuses(const QString& script);
    QStringList texts(const QString& script);
    // Stores rows of a script with the given statuses and texts, owned by ADMIN.
    void storeRows(const QString& script, const QString& statuses, const QStringList& texts);
    // A file in the test's home folder; its path.
    QString writeFile(const QString& name, const QByteArray& bytes);
    QString readFile(const QString& path);
    // The status of a constraint as ALL_CONSTRAINTS shows it.
    QString constraintStatus(const QString& owner, const QString& name);

    TOracleSession session;
};
