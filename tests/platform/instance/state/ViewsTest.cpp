// The dynamic views as the dictionary knows them and the monitor's queries
// over them.
#include "StateFixture.h"

using namespace testing_support;

using Views = StateFixture;

TEST_F(Views, EveryViewIsInTheDictionaryAndSelectable)
{
    const auto views = run("select table_name TableName,substr(comments,1,80) Comments  from dict "
                           "where table_name like 'V$%' or table_name like 'GV$%' order by 1");
    ASSERT_GE(views.size(), 50u);
    for (const ora::Row& v : views) {
        const QString name = text(v[0]);
        EXPECT_NE(text(v[1]), "<null>") << name.toStdString();
        EXPECT_EQ(errorOf("select * from " + name), 0) << name.toStdString();
        EXPECT_NE(scalar("select count(*) from dba_tab_columns where owner = 'SYS' and table_name = '" +
                         name + "'"),
                  "0")
            << name.toStdString();
    }
    EXPECT_EQ(scalar("select column_name from dba_tab_columns where owner = 'SYS' and table_name = 'GV$LOCK' "
                     "and column_id = 1"),
              "INST_ID");
    // Without dictionary rights the views stay hidden.
    auto s = app();
    EXPECT_EQ(errorOf(*s, "select * from v$lock"), 942);
}

TEST_F(Views, InstanceDatabaseAndRollbackSegments)
{
    EXPECT_EQ(scalar("select status from v$instance"), "OPEN");
    EXPECT_EQ(scalar("select logins from v$instance"), "ALLOWED");
    EXPECT_EQ(scalar("select open_mode from v$database"), "READ WRITE");
    EXPECT_EQ(scalar("select count(*) from v$version"), "5");
    auto s = app();
    run(*s, "update app.t set v = 'x' where id = 1");
    EXPECT_EQ(scalar("select sum(xacts) from v$rollstat"), "1");
    EXPECT_EQ(scalar("select count(*) from v$transaction t, v$rollname r where r.usn = t.xidusn"), "1");
    const QString start = scalar("select start_time from v$transaction");
    EXPECT_EQ(start.size(), 17);
    EXPECT_EQ(scalar("select count(*) from v$transaction "
                     "where (sysdate - to_date(start_time, 'MM/DD/YY HH24:MI:SS')) * 86400 between 0 and 60"),
              "1");
    EXPECT_EQ(scalar("select used_urec from v$transaction"), "1");
    s->rollback();
    EXPECT_EQ(scalar("select nvl(sum(xacts), 0) from v$rollstat"), "0");
}

TEST_F(Views, CacheModelsChangeAsWorkIsDone)
{
    auto s = app();
    const qlonglong pins =
        scalar("select pins from v$librarycache where namespace = 'SQL AREA'").toLongLong();
    for (int i = 0; i < 4; ++i)
        run(*s, "select * from app.t where id = 1");
    EXPECT_GE(scalar("select pins from v$librarycache where namespace = 'SQL AREA'").toLongLong(), pins + 4);
    EXPECT_EQ(errorOf("select namespace,gets,to_char(gethitratio*100,'999.9') GETHITRATIO,"
                      "  pins,to_char(pinhitratio*100,'999.9') PINHITRATIO,"
                      "  reloads,invalidations,DLM_LOCK_REQUESTS,DLM_PIN_REQUESTS,"
                      " DLM_PIN_RELEASES,DLM_INVALIDATION_REQUESTS,"
                      " DLM_INVALIDATIONS"
                      " from v$libraryCache"),
              0);
    EXPECT_NE(scalar("select executions from v$db_object_cache where owner = 'APP' and name = 'T'"),
              "<0 rows>");
    EXPECT_NE(scalar("select count(*) from v$bh b, dba_objects o where b.objd = o.data_object_id "
                     "and o.owner = 'APP' and o.object_name = 'T'"),
              "0");
    EXPECT_EQ(scalar("select count(*) from v$pgastat where name in ('aggregate PGA target parameter', "
                     "'aggregate PGA auto target', 'maximum PGA allocated')"),
              "3");
}
