// The statements of the storage manager's Apply: in mode "Modify" only the clauses of the
// fields that differ from the snapshot.
#include "StorageRecords.h"

#include "Errors.h"

#include <gtest/gtest.h>

namespace {

// A tablespace as the page shows it: flags are the texts "T" and "F", sizes are texts too, and
// units are left at their defaults. Tests use it as the snapshot and change a copy, so that a
// clause in the result can be traced to the field that was changed.
TaTS shownTablespace()
{
    TaTS ts;
    ts.Name = "ZARN_PR";
    ts.Online = "T";
    ts.ReadOnly = "F";
    ts.Permanent = "T";
    ts.IniSize = "64";
    ts.NextSize = "64";
    ts.Inc = "0";
    ts.Min = "1";
    ts.Unlimited = "T";
    return ts;
}

} // namespace

TEST(StorageApplyTest, TablespaceSendsWhatChanged)
{
    const TaTS snapshot = shownTablespace();
    struct Case
    {
        const char* what;
        // Each case edits a fresh copy of the snapshot, so no change carries over into the next
        // case.
        std::function<void(TaTS&)> change;
        QStringList statements;
    };
    const Case cases[] = {
        {"nothing", [](TaTS&) {}, {}},
        {"offline", [](TaTS& t) { t.Online = "F"; }, {"ALTER TABLESPACE \"ZARN_PR\" OFFLINE NORMAL"}},
        {"next size",
         [](TaTS& t) {
             t.NextSize = "1";
             // Number and unit form one value: 64 in the default unit becomes "1 M", and the
             // initial size, which did not change, is left out of the clause.
             t.nextUnit = 'M';
         },
         {"ALTER TABLESPACE ZARN_PR DEFAULT STORAGE ( NEXT 1 M)"}},
        {"maximum value",
         [](TaTS& t) {
             // Two fields make one clause here: with Unlimited off the limit is taken from Value,
             // giving MAXEXTENTS 200.
             t.Unlimited = "F";
             t.Value = "200";
         },
         {"ALTER TABLESPACE ZARN_PR DEFAULT STORAGE ( MAXEXTENTS 200)"}},
        {"temporary and online again",
         [](TaTS& t) { t.Permanent = "F"; },
         {"ALTER TABLESPACE ZARN_PR TEMPORARY"}},
    };
    for (const Case& c : cases) {
        TaTS page = snapshot;
        c.change(page);
        // The third argument is false for a change and true for a new tablespace; the last one
        // carries the file clause, which a change does not need.
        const StoragePlan plan = StorageApply::tablespace(page, snapshot, false, {});
        EXPECT_EQ(plan.statements, c.statements) << c.what;
        // The success text is set even if there is nothing to execute, as in the first case.
        EXPECT_EQ(plan.success, "TABLESPACE UPDATED!");
        EXPECT_TRUE(plan.refusal.isEmpty());
    }
}

TEST(StorageApplyTest, ReadOnlyIsSwitchedWhileTheTablespaceIsOnline)
{
    struct Case
    {
        const char* what;
        const char* onlineBefore;
        const char* readOnlyBefore;
        const char* online;
        const char* readOnly;
        QStringList statements;
    };
    // Oracle switches READ ONLY and READ WRITE only on an online tablespace. The order therefore
    // depends on the direction: coming online, ONLINE goes first; going offline, READ WRITE is
    // sent before OFFLINE.
    const Case cases[] = {
        {"read only", "T", "F", "T", "T", {"ALTER TABLESPACE \"ZARN_PR\" READ ONLY"}},
        {"read write", "T", "T", "T", "F", {"ALTER TABLESPACE \"ZARN_PR\" READ WRITE"}},
        {"online and read only", "F", "F", "T", "T",
         {"ALTER TABLESPACE \"ZARN_PR\" ONLINE", "ALTER TABLESPACE \"ZARN_PR\" READ ONLY"}},
        {"read write and offline", "T", "T", "F", "F",
         {"ALTER TABLESPACE \"ZARN_PR\" READ WRITE", "ALTER TABLESPACE \"ZARN_PR\" OFFLINE NORMAL"}},
    };
    for (const Case& c : cases) {
        TaTS snapshot = shownTablespace();
        snapshot.Online = c.onlineBefore;
        snapshot.ReadOnly = c.readOnlyBefore;
        // Copied after the flags are set, so the page differs from the snapshot in nothing but the
        // two flags of the case.
        TaTS page = snapshot;
        page.Online = c.online;
        page.ReadOnly = c.readOnly;
        EXPECT_EQ(StorageApply::tablespace(page, snapshot, false, {}).statements, c.statements) << c.what;
    }
    TaTS fresh = shownTablespace();
    fresh.ReadOnly = "T";
    // mid(1) drops the CREATE statement, which comes first, and leaves what follows the creation.
    EXPECT_EQ(StorageApply::tablespace(fresh, {}, true, " DATAFILE 'a.dbf'").statements.mid(1),
              QStringList{"ALTER TABLESPACE \"ZARN_PR\" READ ONLY"})
        << "a new tablespace is made read only after it is created";
}

TEST(StorageApplyTest, NewTablespaceNeedsNameAndFile)
{
    TaTS page;
    page.Online = "F";
    page.Permanent = "T";
    page.Unlimited = "T";
    // The name is checked before the file: a valid file clause is passed, yet the refusal is about
    // the name.
    EXPECT_EQ(StorageApply::tablespace(page, {}, true, " DATAFILE 'a.dbf'").refusal, "Enter TABLESPACE name");
    page.Name = "novi_ts";
    EXPECT_EQ(StorageApply::tablespace(page, {}, true, {}).refusal, "Define DATAFILE");
    TaDF file;
    // The apostrophe has to be doubled in the clause, or it would end the SQL string after "o".
    file.Name = "o'hara.dbf";
    file.FileSize = "10";
    file.EnableAuto = "T";
    file.Increment = "1";
    file.Unlimited = "T";
    QString refusal;
    // The clause is built apart and handed on as text, so it must turn up unchanged in the CREATE
    // statement below.
    const QString clause = StorageApply::newTablespaceFile(file, &refusal);
    EXPECT_EQ(clause, " DATAFILE 'o''hara.dbf'  SIZE 10M  AUTOEXTEND ON  NEXT 1 M MAXSIZE UNLIMITED");
    page.IniSize = "128";
    const StoragePlan plan = StorageApply::tablespace(page, {}, true, clause);
    // The name is folded to capitals. CREATE uses it without quotes and ALTER with quotes, and
    // Oracle matches a quoted name exactly, so both must name NOVI_TS. A new tablespace starts
    // online, hence the second statement for Online "F".
    EXPECT_EQ(plan.statements, QStringList({"CREATE TABLESPACE NOVI_TS" + clause +
                                                " DEFAULT STORAGE ( INITIAL 128 K MAXEXTENTS UNLIMITED)"
                                                " PERMANENT",
                                            "ALTER TABLESPACE \"NOVI_TS\" OFFLINE"}));
    EXPECT_EQ(plan.success, "TABLESPACE CREATED!");
    // Missing input is refused with a text in the plan, but a name or number that cannot stand in
    // a statement throws: here a blank in the name, then a semicolon in the size.
    page.Name = "bad name";
    EXPECT_THROW(StorageApply::tablespace(page, {}, true, clause), EZorvError);
    page.Name = "OK";
    page.IniSize = "12;";
    EXPECT_THROW(StorageApply::tablespace(page, {}, true, clause), EZorvError);
}

TEST(StorageApplyTest, DatafileResizeAutoextendAndStatus)
{
    TaDF snapshot;
    snapshot.Name = "/db/zarn_pr02.dbf";
    snapshot.Online = "T";
    snapshot.TableSpace = "ZARN_PR";
    snapshot.UseExisting = "F";
    snapshot.FileSize = "20";
    snapshot.EnableAuto = "F";
    snapshot.Unlimited = "F";
    struct Case
    {
        const char* what;
        std::function<void(TaDF&)> change;
        bool autoExtend;
        QStringList statements;
    };
    const Case cases[] = {
        {"nothing", [](TaDF&) {}, false, {}},
        {"resize",
         [](TaDF& d) {
             // The new size alone is sent as RESIZE, in megabytes; the status and the autoextend
             // setting did not change and stay out.
             d.UseExisting = "T";
             d.FileSize = "30";
         },
         false,
         {"ALTER DATABASE DATAFILE '/db/zarn_pr02.dbf'  RESIZE 30M"}},
        {"autoextend",
         [](TaDF& d) {
             // Increment and Value belong to the autoextend clause and go out with it, as NEXT 5 M
             // and MAXSIZE 100M.
             d.EnableAuto = "T";
             d.Increment = "5";
             d.Value = "100";
         },
         true,
         {"ALTER DATABASE DATAFILE '/db/zarn_pr02.dbf'   AUTOEXTEND ON  NEXT 5 M MAXSIZE 100M"}},
        {"offline",
         [](TaDF& d) { d.Online = "F"; },
         false,
         {"ALTER DATABASE DATAFILE '/db/zarn_pr02.dbf'  OFFLINE"}},
    };
    for (const Case& c : cases) {
        TaDF page = snapshot;
        c.change(page);
        EXPECT_EQ(StorageApply::datafile(page, snapshot, false, c.autoExtend).statements, c.statements)
            << c.what;
    }
    // Switching off needs a snapshot with autoextend on; against the first snapshot "F" would be
    // no change and give no statement.
    TaDF autoOn = snapshot;
    autoOn.EnableAuto = "T";
    TaDF off = autoOn;
    off.EnableAuto = "F";
    EXPECT_EQ(StorageApply::datafile(off, autoOn, false, false).statements,
              QStringList({"ALTER DATABASE DATAFILE '/db/zarn_pr02.dbf'  AUTOEXTEND OFF"}));

    // A new file is added through its tablespace, so TableSpace goes into the statement, while
    // changes to an existing file go through ALTER DATABASE.
    TaDF added;
    added.Name = "zarn_pr03.dbf";
    added.TableSpace = "ZARN_PR";
    added.Online = "T";
    added.FileSize = "5";
    EXPECT_EQ(StorageApply::datafile(added, {}, true, false).statements,
              QStringList({"ALTER TABLESPACE ZARN_PR ADD DATAFILE 'zarn_pr03.dbf'  SIZE 5M"}));
    // A name of nothing but blanks counts as missing.
    added.Name = " ";
    EXPECT_EQ(StorageApply::datafile(added, {}, true, false).refusal, "Enter DATAFILE name");
}

TEST(StorageApplyTest, RollbackSegmentKeepsOptimalUnlessChanged)
{
    TaRB snapshot;
    snapshot.Name = "RBS01";
    snapshot.Online = "T";
    snapshot.TableSpace = "RBS";
    snapshot.IniSize = "1024";
    snapshot.NextSize = "1024";
    snapshot.OptSize = "4096";
    snapshot.MinNum = "2";
    snapshot.Max = "121";
    struct Case
    {
        const char* what;
        std::function<void(TaRB&)> change;
        QStringList statements;
    };
    // Each case gives only the clauses of its own fields, so "next" must not mention OPTIMAL
    // although the snapshot has 4096. A cleared optimal size is a change as well and is written as
    // OPTIMAL NULL. Storage goes before the status.
    const Case cases[] = {
        {"nothing", [](TaRB&) {}, {}},
        {"next",
         [](TaRB& r) { r.NextSize = "2048"; },
         {"ALTER ROLLBACK SEGMENT RBS01 STORAGE ( NEXT 2048 K)"}},
        {"optimal removed",
         [](TaRB& r) { r.OptSize.clear(); },
         {"ALTER ROLLBACK SEGMENT RBS01 STORAGE ( OPTIMAL NULL )"}},
        {"maximum and offline",
         [](TaRB& r) {
             r.Max = "200";
             r.Online = "F";
         },
         {"ALTER ROLLBACK SEGMENT RBS01 STORAGE ( MAXEXTENTS 200)",
          "ALTER ROLLBACK SEGMENT \"RBS01\" OFFLINE"}},
    };
    for (const Case& c : cases) {
        TaRB page = snapshot;
        c.change(page);
        const StoragePlan plan = StorageApply::rollbackSegment(page, snapshot, false);
        EXPECT_EQ(plan.statements, c.statements) << c.what;
        EXPECT_EQ(plan.success, "ROLLBACK SEGMENT UPDATED");
    }

    TaRB created;
    created.Name = "rbs_new";
    created.Online = "T";
    // The name is set, so the refusal moves on to the next required field.
    EXPECT_EQ(StorageApply::rollbackSegment(created, {}, true).refusal, "Define TABLESPACE NAME");
    created.TableSpace = "RBS";
    created.IniSize = "512";
    created.MinNum = "2";
    // Fields left empty, such as the next size, the optimal size and the maximum, give no clause.
    // Oracle creates a rollback segment offline, so Online "T" needs a statement of its own after
    // the CREATE.
    EXPECT_EQ(StorageApply::rollbackSegment(created, {}, true).statements,
              QStringList(
                  {"CREATE ROLLBACK SEGMENT RBS_NEW TABLESPACE \"RBS\" STORAGE ( INITIAL 512 K MINEXTENTS 2)",
                   "ALTER ROLLBACK SEGMENT \"RBS_NEW\" ONLINE"}));
}
