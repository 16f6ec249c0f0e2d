#include "RunnerFixture.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>

void StoreFixture::SetUp()
{
    InstanceFixture::SetUp();
    for (const char* statement : {
             "create user zarn identified by zarn",
             "grant connect, resource, dba to zarn",
             "create user zorv_util identified by zorv_util",
             "grant connect, resource, dba to zorv_util",
             "create user admin identified by admin",
             "grant connect, dba to admin",
             "create table zorv_util.zorv_exs (script_name varchar2(30) not null, script_counter number not "
             "null,"
             " script_stat char(1) default 'N', script_cont long, script_err varchar2(2000),"
             " script_owner varchar2(30), script_date date,"
             " constraint uk_zorv_exs unique (script_name, script_owner, script_counter),"
             " constraint ck_zorv_exs_stat check (script_stat in ('N', 'X', 'E', 'D')))",
             "create index zorv_util.zorv_ex1 on zorv_util.zorv_exs (script_name, script_counter)",
         })
        sql(QString::fromLatin1(statement));
    session.SetLogonUsername(QStringLiteral("ADMIN"));
    session.SetLogonPassword(QStringLiteral("admin"));
    session.SetLogonDatabase(alias());
    session.LogOn();
}

void StoreFixture::TearDown()
{
    session.LogOff();
    InstanceFixture::TearDown();
}

void StoreFixture::sql(const QString& text)
{
    run(text);
    sys().commit();
}

std::vector<ScriptStore::Row> StoreFixture::stored(const QString& script)
{
    ScriptStore::Filter filter;
    filter.script = script;
    return ScriptStore::rows(session, filter);
}

QString StoreFixture::statuses(const QString& script)
{
    QString letters;
    for (const ScriptStore::Row& row : stored(script))
        letters += row.status;
    return letters;
}

QStringList StoreFixture::texts(const QString& script)
{
    QStringList result;
    for (const ScriptStore::Row& row : stored(script))
        result << row.text;
    return result;
}

void StoreFixture::storeRows(const QString& script, const QString& statuses, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i) {
        ScriptStore::insert(session, {script, i + 1, texts[i], QStringLiteral("ADMIN")});
        const ScriptStore::Row row = stored(script).back();
        ScriptStore::writeStatus(session, row.rowId, statuses.mid(i, 1));
    }
    session.Commit();
}

QString StoreFixture::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(testing_support::testHome()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QString StoreFixture::readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString StoreFixture::constraintStatus(const QString& owner, const QString& name)
{
    return scalar(
        QStringLiteral("select status from all_constraints where owner='%1' and constraint_name='%2'")
            .arg(owner, name));
}
