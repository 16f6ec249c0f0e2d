// Database links: another instance of the root, reached as the link's user.
#include "InstanceFixture.h"

using namespace testing_support;

namespace {

class Links : public InstanceFixture
{
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        remote_ = secondInstance("DEMO2");
        auto remoteSys = logon("SYS", "sys", true, remote_);
        script(*remoteSys, "create user zarn identified by zarn\n/\ngrant connect, resource to zarn\n/\n"
                           "create table zarn.ka000hed (sifra000 varchar2(10) primary key, desc_000 varchar2(40), "
                           "memo clob)\n/\n"
                           "insert into zarn.ka000hed (sifra000, desc_000) values ('A', 'remote a')\n/\n"
                           "insert into zarn.ka000hed (sifra000, desc_000) values ('B', 'remote b')\n/\n"
                           "create table zarn.secret (x number)");
        script(sys(), "alter system set db_domain = 'WORLD' scope = spfile\n/\n"
                      "create user zarn identified by zarn\n/\n"
                      "grant connect, resource, create database link to zarn");
        zarn_ = logon("ZARN", "zarn");
        run(*zarn_, "create database link PROD.WORLD connect to zarn identified by zarn using '" + remote_ + "'");
    }

    QString remote_;
    std::unique_ptr<ora::Connection> zarn_;
};

} // namespace

TEST_F(Links, RemoteTablesAndDictionaryReadAsTheLinksUser)
{
    EXPECT_EQ(scalar(*zarn_, "select count(*) from zarn.ka000hed@PROD.WORLD"), "2");
    // A link name without its domain takes the database's domain.
    EXPECT_EQ(scalar(*zarn_, "select desc_000 from zarn.ka000hed@prod where sifra000 = 'B'"), "remote b");
    EXPECT_EQ(scalar(*zarn_, "select count(*) from all_tables@PROD where owner = 'ZARN'"), "2");
    EXPECT_EQ(scalar(*zarn_, "select user from dual@PROD"), "ZARN");
    EXPECT_EQ(scalar(*zarn_, "select count(*) from all_users@PROD where username = 'ZARN'"), "1");
    EXPECT_EQ(scalar(*zarn_, "select db_link from user_db_links"), "PROD.WORLD");
    // A local table joined with a remote one.
    run(*zarn_, "create table local_keys (k varchar2(10))");
    run(*zarn_, "insert into local_keys values ('A')");
    EXPECT_EQ(scalar(*zarn_, "select r.desc_000 from local_keys l, zarn.ka000hed@prod r where r.sifra000 = l.k"),
              "remote a");
}

TEST_F(Links, RemoteWritesAndTheirChecks)
{
    run(*zarn_, "update zarn.ka000hed@PROD set desc_000 = 'changed' where sifra000 = 'A'");
    auto remoteZarn = logon("ZARN", "zarn", false, remote_);
    EXPECT_EQ(scalar(*remoteZarn, "select desc_000 from zarn.ka000hed where sifra000 = 'A'"), "changed");
    EXPECT_EQ(errorOf(*zarn_, "insert into zarn.ka000hed@PROD (sifra000) values ('A')"), 1);
    EXPECT_EQ(scalar(*remoteZarn, "select count(*) from zarn.ka000hed"), "2");
}

TEST_F(Links, FailuresOfLinks)
{
    EXPECT_EQ(errorOf(*zarn_, "select * from dual@nolink"), 2019);
    // A reference without a name after "@" is no local table.
    EXPECT_EQ(errorOf(*zarn_, "select * from dual@"), 1729);
    EXPECT_EQ(errorOf(*zarn_, "select * from dual@ where 1 = 1"), 1729);
    EXPECT_EQ(errorOf(*zarn_, "select memo from zarn.ka000hed@PROD"), 22992);
    run(*zarn_, "create database link BADPW connect to zarn identified by wrong using '" + remote_ + "'");
    EXPECT_EQ(errorOf(*zarn_, "select * from dual@badpw"), 1017);
    run(*zarn_, "create database link NOWHERE connect to zarn identified by zarn using 'NOSUCHDB'");
    EXPECT_EQ(errorOf(*zarn_, "select * from dual@nowhere"), 12154);
    EXPECT_EQ(errorOf(*zarn_, "drop database link nolink"), 2024);
    EXPECT_EQ(errorOf(*zarn_, "create database link prod.world connect to zarn identified by zarn using 'X'"), 2011);
}
