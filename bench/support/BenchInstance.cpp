#include "BenchInstance.h"

#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "driver/EmbeddedDriver.h"
#include "engine/InstanceAdmin.h"

#include <QDir>
#include <QTemporaryDir>

namespace bench_support {

TOracleSession& benchUserSession(const QStringList& setupAsSys)
{
    static QTemporaryDir folder;
    static TOracleSession* bench = [&] {
        qputenv("ZORV_INSTANCES", QDir(folder.path()).filePath("instances").toUtf8());
        inst::CreateOptions options;
        options.sysPassword = "sys";
        inst::createInstance("BENCH", options);
        inst::registerEmbeddedDriver();

        auto* s = new TOracleSession;
        s->SetLogonUsername("sys");
        s->SetLogonPassword("sys");
        s->SetLogonDatabase("BENCH");
        s->SetConnectAs(cmSysDBA);
        s->LogOn();
        TOracleQuery setup;
        setup.SetSession(s);
        for (const QString& sql :
             QStringList{"create user bench identified by bench", "grant connect, resource to bench"} + setupAsSys) {
            setup.SetSQLText(sql);
            setup.Execute();
        }
        s->Commit();
        s->LogOff();
        s->SetLogonUsername("bench");
        s->SetLogonPassword("bench");
        s->SetConnectAs(cmNormal);
        s->LogOn();
        return s;
    }();
    return *bench;
}

} // namespace bench_support
