#include "ClientInstanceFixture.h"

void ClientInstanceFixture::SetUp()
{
    InstanceFixture::SetUp();
    script(sys(), "create user zarn identified by secret\n/\n"
                  "grant connect, resource to zarn\n/\n");
    zarnScript(
        "create table emp (id number(10) primary key, name varchar2(30), hired date, "
        "salary number(10,2))\n/\n"
        "insert into emp values (1, 'ANA', to_date('15.01.2020', 'DD.MM.YYYY'), 1200.5)\n/\n"
        "insert into emp values (2, 'BOR', null, null)\n/\n"
        "insert into emp values (3, 'CIRIL', to_date('01.06.2021 08:30', 'DD.MM.YYYY HH24:MI'), 900)\n/\n"
        "commit\n/\n");
    session.SetLogonUsername("zarn");
    session.SetLogonPassword("secret");
    session.SetLogonDatabase(alias());
    session.LogOn();
}

void ClientInstanceFixture::TearDown()
{
    session.LogOff();
    zarn_.reset();
    InstanceFixture::TearDown();
}

ora::Connection& ClientInstanceFixture::zarn()
{
    if (!zarn_) zarn_ = logon("ZARN", "secret");
    return *zarn_;
}

QStringList ClientInstanceFixture::zarnColumn(const QString& sql)
{
    QStringList values;
    for (const ora::Row& row : run(zarn(), sql))
        values << testing_support::text(row.at(0));
    return values;
}

std::unique_ptr<TOracleSession> ClientInstanceFixture::newSession() const
{
    auto other = std::make_unique<TOracleSession>();
    other->SetLogonUsername(session.LogonUsername());
    other->SetLogonPassword(session.LogonPassword());
    other->SetLogonDatabase(session.LogonDatabase());
    other->LogOn();
    return other;
}
