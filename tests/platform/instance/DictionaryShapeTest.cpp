// The dictionary and dynamic views as the programs read them: the columns
// they name, the types they rely on, the NLS settings a logon asks for and
// the database's files.
#include "InstanceFixture.h"

#include <QFileInfo>

using namespace testing_support;

namespace {

struct ViewColumns
{
    const char* view;
    const char* columns; // separated by blanks
};

const ViewColumns kViewColumns[] = {
    {"ALL_TABLES", "OWNER TABLE_NAME TABLESPACE_NAME"},
    {"ALL_TAB_COLUMNS", "OWNER TABLE_NAME COLUMN_NAME DATA_TYPE DATA_LENGTH DATA_PRECISION DATA_SCALE "
                        "NULLABLE COLUMN_ID DATA_DEFAULT LAST_ANALYZED"},
    {"DBA_TAB_COLUMNS", "OWNER TABLE_NAME COLUMN_NAME DATA_TYPE DATA_LENGTH DATA_PRECISION DATA_SCALE "
                        "NULLABLE COLUMN_ID DATA_DEFAULT LAST_ANALYZED"},
    {"ALL_COL_COMMENTS", "OWNER TABLE_NAME COLUMN_NAME COMMENTS"},
    {"DBA_TABLES", "OWNER TABLE_NAME TABLESPACE_NAME CLUSTER_NAME PCT_FREE PCT_USED PCT_INCREASE "
                   "INITIAL_EXTENT NEXT_EXTENT MIN_EXTENTS MAX_EXTENTS BLOCKS EMPTY_BLOCKS AVG_ROW_LEN "
                   "CHAIN_CNT NUM_ROWS AVG_SPACE LAST_ANALYZED"},
    {"ALL_OBJECTS",
     "OWNER OBJECT_NAME OBJECT_TYPE STATUS TIMESTAMP LAST_DDL_TIME OBJECT_ID DATA_OBJECT_ID CREATED"},
    {"USER_OBJECTS",
     "OBJECT_NAME OBJECT_TYPE STATUS TIMESTAMP LAST_DDL_TIME OBJECT_ID DATA_OBJECT_ID CREATED"},
    {"DBA_OBJECTS",
     "OWNER OBJECT_NAME OBJECT_TYPE STATUS TIMESTAMP LAST_DDL_TIME OBJECT_ID DATA_OBJECT_ID CREATED"},
    {"ALL_SOURCE", "OWNER NAME TYPE LINE TEXT"},
    {"ALL_ERRORS", "OWNER NAME TYPE SEQUENCE LINE POSITION TEXT ATTRIBUTE MESSAGE_NUMBER"},
    {"SYS.OBJ$", "OBJ# NAME OWNER# MTIME TYPE TYPE#"},
    {"SYS.ERROR$", "OBJ# LINE POSITION POSITION# TEXT"},
    {"ALL_ARGUMENTS", "OWNER PACKAGE_NAME OBJECT_NAME ARGUMENT_NAME POSITION DATA_TYPE DEFAULT_VALUE IN_OUT"},
    {"DBA_OBJECT_SIZE", "OWNER NAME TYPE SOURCE_SIZE PARSED_SIZE CODE_SIZE ERROR_SIZE"},
    {"ALL_TRIGGERS", "OWNER TRIGGER_NAME TABLE_OWNER TABLE_NAME TRIGGER_TYPE TRIGGERING_EVENT "
                     "BASE_OBJECT_TYPE REFERENCING_NAMES WHEN_CLAUSE STATUS DESCRIPTION TRIGGER_BODY"},
    {"DBA_TRIGGERS", "OWNER TRIGGER_NAME TABLE_OWNER TABLE_NAME TRIGGER_TYPE TRIGGERING_EVENT "
                     "BASE_OBJECT_TYPE REFERENCING_NAMES WHEN_CLAUSE STATUS DESCRIPTION TRIGGER_BODY"},
    {"ALL_VIEWS", "OWNER VIEW_NAME TEXT_LENGTH TEXT"},
    {"ALL_MVIEWS",
     "OWNER MVIEW_NAME CONTAINER_NAME QUERY REFRESH_MODE REFRESH_METHOD STALENESS COMPILE_STATE"},
    {"ALL_CONSTRAINTS", "OWNER CONSTRAINT_NAME TABLE_NAME CONSTRAINT_TYPE SEARCH_CONDITION R_OWNER "
                        "R_CONSTRAINT_NAME DELETE_RULE STATUS VALIDATED DEFERRABLE DEFERRED INDEX_NAME"},
    {"DBA_CONSTRAINTS", "OWNER CONSTRAINT_NAME TABLE_NAME CONSTRAINT_TYPE SEARCH_CONDITION R_OWNER "
                        "R_CONSTRAINT_NAME DELETE_RULE STATUS VALIDATED DEFERRABLE DEFERRED INDEX_NAME"},
    {"ALL_CONS_COLUMNS", "OWNER CONSTRAINT_NAME TABLE_NAME COLUMN_NAME POSITION"},
    {"DBA_CONS_COLUMNS", "OWNER CONSTRAINT_NAME TABLE_NAME COLUMN_NAME POSITION"},
    {"ALL_INDEXES", "OWNER INDEX_NAME INDEX_TYPE TABLE_OWNER TABLE_NAME UNIQUENESS TABLESPACE_NAME STATUS"},
    {"DBA_INDEXES", "OWNER INDEX_NAME INDEX_TYPE TABLE_OWNER TABLE_NAME UNIQUENESS TABLESPACE_NAME STATUS"},
    {"ALL_IND_COLUMNS", "INDEX_OWNER INDEX_NAME TABLE_OWNER TABLE_NAME COLUMN_NAME COLUMN_POSITION"},
    {"DBA_IND_COLUMNS", "INDEX_OWNER INDEX_NAME TABLE_OWNER TABLE_NAME COLUMN_NAME COLUMN_POSITION"},
    {"ALL_SEQUENCES", "SEQUENCE_OWNER SEQUENCE_NAME MIN_VALUE MAX_VALUE INCREMENT_BY LAST_NUMBER"},
    {"USER_DB_LINKS", "DB_LINK USERNAME HOST CREATED"},
    {"ALL_DB_LINKS", "OWNER DB_LINK USERNAME HOST"},
    {"DBA_DB_LINKS", "OWNER DB_LINK"},
    {"ALL_USERS", "USERNAME USER_ID CREATED"},
    {"DBA_USERS", "USERNAME USER_ID CREATED DEFAULT_TABLESPACE TEMPORARY_TABLESPACE ACCOUNT_STATUS"},
    {"DBA_ROLES", "ROLE"},
    {"DBA_ROLE_PRIVS", "GRANTEE GRANTED_ROLE ADMIN_OPTION DEFAULT_ROLE"},
    {"DBA_SYS_PRIVS", "GRANTEE PRIVILEGE ADMIN_OPTION"},
    {"DBA_TAB_PRIVS", "GRANTEE OWNER TABLE_NAME GRANTOR PRIVILEGE GRANTABLE"},
    {"SESSION_PRIVS", "PRIVILEGE"},
    {"SESSION_ROLES", "ROLE"},
    {"DBA_TABLESPACES",
     "TABLESPACE_NAME STATUS CONTENTS INITIAL_EXTENT NEXT_EXTENT PCT_INCREASE MIN_EXTENTS MAX_EXTENTS"},
    {"DBA_DATA_FILES",
     "FILE_NAME FILE_ID TABLESPACE_NAME BYTES BLOCKS STATUS AUTOEXTENSIBLE INCREMENT_BY MAXBLOCKS"},
    {"DBA_FREE_SPACE", "TABLESPACE_NAME FILE_ID BYTES BLOCKS"},
    {"DBA_ROLLBACK_SEGS", "SEGMENT_NAME OWNER TABLESPACE_NAME SEGMENT_ID STATUS INITIAL_EXTENT NEXT_EXTENT "
                          "MIN_EXTENTS MAX_EXTENTS PCT_INCREASE"},
    {"DBA_SEGMENTS",
     "OWNER SEGMENT_NAME SEGMENT_TYPE TABLESPACE_NAME BYTES BLOCKS EXTENTS INITIAL_EXTENT NEXT_EXTENT"},
    {"DBA_LOBS", "OWNER TABLE_NAME COLUMN_NAME SEGMENT_NAME"},
    {"DICT", "TABLE_NAME COMMENTS"},
    {"DICTIONARY", "TABLE_NAME COMMENTS"},
    {"DUAL", "DUMMY"},
    {"V$SESSION", "SADDR SID SERIAL# AUDSID PADDR USER# USERNAME COMMAND TADDR LOCKWAIT STATUS SERVER "
                  "SCHEMA# SCHEMANAME OSUSER PROCESS MACHINE TERMINAL PROGRAM TYPE SQL_ADDRESS PREV_SQL_ADDR "
                  "SQL_HASH_VALUE PREV_HASH_VALUE MODULE MODULE_HASH ACTION ACTION_HASH CLIENT_INFO "
                  "FIXED_TABLE_SEQUENCE ROW_WAIT_OBJ# ROW_WAIT_FILE# ROW_WAIT_ROW# LOGON_TIME LAST_CALL_ET"},
    {"GV$SESSION", "INST_ID SID USER# STATUS LAST_CALL_ET"},
    {"V$PROCESS", "ADDR PID SPID USERNAME TERMINAL PROGRAM"},
    {"V$SESS_IO", "SID BLOCK_GETS CONSISTENT_GETS PHYSICAL_READS BLOCK_CHANGES CONSISTENT_CHANGES"},
    {"V$SESSTAT", "SID STATISTIC# VALUE"},
    {"V$MYSTAT", "SID STATISTIC# VALUE"},
    {"V$STATNAME", "STATISTIC# NAME CLASS"},
    {"V$SYSSTAT", "STATISTIC# NAME CLASS VALUE"},
    {"V$PARAMETER", "NUM NAME TYPE VALUE ISDEFAULT ISSES_MODIFIABLE ISSYS_MODIFIABLE DESCRIPTION"},
    {"V$VERSION", "BANNER"},
    {"V$SQL", "SQL_TEXT HASH_VALUE ADDRESS EXECUTIONS PARSING_USER_ID"},
    {"V$SQLAREA", "SQL_TEXT EXECUTIONS LOADS ROWS_PROCESSED PARSE_CALLS DISK_READS BUFFER_GETS SORTS "
                  "VERSION_COUNT HASH_VALUE ADDRESS FIRST_LOAD_TIME PARSING_USER_ID"},
    {"V$SQLTEXT", "ADDRESS HASH_VALUE COMMAND_TYPE PIECE SQL_TEXT"},
    {"V$SQLTEXT_WITH_NEWLINES", "ADDRESS HASH_VALUE COMMAND_TYPE PIECE SQL_TEXT"},
    {"V$OPEN_CURSOR", "SADDR SID USER_NAME ADDRESS HASH_VALUE SQL_TEXT"},
    {"GV$OPEN_CURSOR", "INST_ID SADDR SID USER_NAME ADDRESS HASH_VALUE SQL_TEXT"},
    {"V$TRANSACTION",
     "ADDR SES_ADDR XIDUSN XIDSLOT XIDSQN STATUS START_TIME USED_UBLK USED_UREC CR_GET CR_CHANGE"},
    {"V$LOCKED_OBJECT",
     "XIDUSN XIDSLOT XIDSQN OBJECT_ID SESSION_ID ORACLE_USERNAME OS_USER_NAME PROCESS LOCKED_MODE"},
    {"V$LOCK", "ADDR KADDR SID TYPE ID1 ID2 LMODE REQUEST CTIME BLOCK"},
    {"V$ROLLNAME", "USN NAME"},
    {"V$ROLLSTAT", "USN STATUS XACTS OPTSIZE RSSIZE EXTENTS"},
    {"V$DATAFILE", "FILE# NAME STATUS BYTES"},
    {"V$CONTROLFILE", "STATUS NAME"},
    {"V$LOGFILE", "GROUP# STATUS MEMBER"},
    {"V$DB_PIPES", "OWNERID NAME TYPE PIPE_SIZE"},
    {"V$LIBRARYCACHE",
     "NAMESPACE GETS GETHITS GETHITRATIO PINS PINHITS PINHITRATIO RELOADS INVALIDATIONS DLM_LOCK_REQUESTS "
     "DLM_PIN_REQUESTS DLM_PIN_RELEASES DLM_INVALIDATION_REQUESTS DLM_INVALIDATIONS"},
    {"V$DB_OBJECT_CACHE", "OWNER NAME DB_LINK NAMESPACE TYPE SHARABLE_MEM LOADS EXECUTIONS LOCKS PINS KEPT"},
    {"V$BH", "FILE# BLOCK# CLASS# STATUS OBJD"},
    {"V$PGASTAT", "NAME VALUE UNIT"},
    {"V$SESSION_WAIT", "SID EVENT"},
    {"V$INSTANCE", "INSTANCE_NAME STATUS"},
    {"V$DATABASE", "NAME"},
    {"V$NLS_PARAMETERS", "PARAMETER VALUE"},
    {"NLS_SESSION_PARAMETERS", "PARAMETER VALUE"},
    {"NLS_INSTANCE_PARAMETERS", "PARAMETER VALUE"},
    {"NLS_DATABASE_PARAMETERS", "PARAMETER VALUE"},
};

struct TypedColumn
{
    const char* view;
    const char* column;
    const char* type;
};

// Types the programs depend on: text they slice or compare with a fixed
// width, LONG memos, RAW addresses bound back, DATEs compared to the second.
const TypedColumn kTypedColumns[] = {
    {"ALL_TABLES", "TABLESPACE_NAME", "VARCHAR2(30)"},
    {"ALL_TAB_COLUMNS", "DATA_DEFAULT", "LONG"},
    {"ALL_TAB_COLUMNS", "LAST_ANALYZED", "DATE"},
    {"ALL_TAB_COLUMNS", "NULLABLE", "VARCHAR2(1)"},
    {"ALL_TAB_COLUMNS", "COLUMN_ID", "NUMBER"},
    {"ALL_COL_COMMENTS", "COMMENTS", "VARCHAR2(4000)"},
    {"ALL_OBJECTS", "STATUS", "VARCHAR2(7)"},
    {"ALL_OBJECTS", "TIMESTAMP", "VARCHAR2(19)"},
    {"ALL_OBJECTS", "LAST_DDL_TIME", "DATE"},
    {"ALL_OBJECTS", "CREATED", "DATE"},
    {"ALL_OBJECTS", "OBJECT_ID", "NUMBER"},
    {"ALL_SOURCE", "LINE", "NUMBER"},
    {"ALL_SOURCE", "TEXT", "VARCHAR2(4000)"},
    {"ALL_ERRORS", "TEXT", "VARCHAR2(4000)"},
    {"ALL_ERRORS", "ATTRIBUTE", "VARCHAR2(9)"},
    {"ALL_ARGUMENTS", "DEFAULT_VALUE", "LONG"},
    {"ALL_ARGUMENTS", "IN_OUT", "VARCHAR2(9)"},
    {"ALL_TRIGGERS", "STATUS", "VARCHAR2(8)"},
    {"ALL_TRIGGERS", "DESCRIPTION", "VARCHAR2(4000)"},
    {"ALL_TRIGGERS", "TRIGGER_BODY", "LONG"},
    {"ALL_VIEWS", "TEXT", "LONG"},
    {"ALL_VIEWS", "TEXT_LENGTH", "NUMBER"},
    {"ALL_MVIEWS", "QUERY", "LONG"},
    {"ALL_CONSTRAINTS", "CONSTRAINT_TYPE", "VARCHAR2(1)"},
    {"ALL_CONSTRAINTS", "SEARCH_CONDITION", "LONG"},
    {"ALL_CONSTRAINTS", "DELETE_RULE", "VARCHAR2(9)"},
    {"ALL_CONSTRAINTS", "STATUS", "VARCHAR2(8)"},
    {"ALL_CONSTRAINTS", "VALIDATED", "VARCHAR2(13)"},
    {"ALL_CONS_COLUMNS", "POSITION", "NUMBER"},
    {"ALL_IND_COLUMNS", "COLUMN_POSITION", "NUMBER"},
    {"ALL_USERS", "CREATED", "DATE"},
    {"DBA_TABLES", "LAST_ANALYZED", "DATE"},
    {"V$SESSION", "SADDR", "RAW(8)"},
    {"V$SESSION", "PADDR", "RAW(8)"},
    {"V$SESSION", "TADDR", "VARCHAR2(16)"},
    {"V$SESSION", "LOCKWAIT", "VARCHAR2(16)"},
    {"V$SESSION", "STATUS", "VARCHAR2(8)"},
    {"V$SESSION", "SERVER", "VARCHAR2(9)"},
    {"V$SESSION", "TYPE", "VARCHAR2(10)"},
    {"V$SESSION", "LOGON_TIME", "DATE"},
    {"V$PROCESS", "ADDR", "RAW(8)"},
    {"V$SESSTAT", "VALUE", "NUMBER"},
    {"V$SQL", "SQL_TEXT", "VARCHAR2(1000)"},
    {"V$SQLAREA", "FIRST_LOAD_TIME", "VARCHAR2(19)"},
    {"V$SQLTEXT", "SQL_TEXT", "VARCHAR2(64)"},
    {"V$SQLTEXT_WITH_NEWLINES", "SQL_TEXT", "VARCHAR2(64)"},
    {"V$OPEN_CURSOR", "SQL_TEXT", "VARCHAR2(60)"},
    {"V$TRANSACTION", "START_TIME", "VARCHAR2(20)"},
    {"V$TRANSACTION", "ADDR", "RAW(8)"},
    {"V$DB_PIPES", "OWNERID", "NUMBER"},
};

QString typeText(const ora::ColumnInfo& c)
{
    switch (c.type) {
    case ora::DataType::Varchar2:
        return QString("VARCHAR2(%1)").arg(c.size);
    case ora::DataType::Char:
        return QString("CHAR(%1)").arg(c.size);
    case ora::DataType::Raw:
        return QString("RAW(%1)").arg(c.size);
    case ora::DataType::Number:
        return "NUMBER";
    case ora::DataType::Date:
        return "DATE";
    case ora::DataType::Long:
        return "LONG";
    default:
        return QString("type %1").arg(int(c.type));
    }
}

class DictionaryShape : public InstanceFixture
{
protected:
    // The result columns of a view as the client is told them.
    std::vector<ora::ColumnInfo> describe(const QString& view)
    {
        auto st = sys().prepare("select * from " + view + " where rownum < 1");
        ora::BindSet none;
        st->execute(none);
        return st->columns();
    }

    static const ora::ColumnInfo* find(const std::vector<ora::ColumnInfo>& columns, const QString& name)
    {
        for (const ora::ColumnInfo& c : columns)
            if (c.name == name) return &c;
        return nullptr;
    }
};

} // namespace

TEST_F(DictionaryShape, ViewsOfferTheColumnsTheProgramsRead)
{
    for (const ViewColumns& v : kViewColumns) {
        std::vector<ora::ColumnInfo> columns;
        try {
            columns = describe(v.view);
        } catch (const EOracleError& e) {
            ADD_FAILURE() << v.view << ": " << e.Message().toStdString();
            continue;
        }
        for (const QString& name : QString(v.columns).split(' '))
            EXPECT_TRUE(find(columns, name)) << v.view << "." << name.toStdString();
    }
}

TEST_F(DictionaryShape, ColumnsHaveTheTypesTheProgramsRelyOn)
{
    for (const TypedColumn& t : kTypedColumns) {
        const auto columns = describe(t.view);
        const ora::ColumnInfo* c = find(columns, t.column);
        ASSERT_TRUE(c) << t.view << "." << t.column;
        EXPECT_EQ(typeText(*c), t.type) << t.view << "." << t.column;
        // The dictionary describes the view with the same type.
        EXPECT_EQ(
            scalar(QString("select data_type || decode(data_type, 'VARCHAR2', '(' || data_length || ')', "
                           "'RAW', '(' || data_length || ')') from dba_tab_columns where owner = 'SYS' "
                           "and table_name = '%1' and column_name = '%2'")
                       .arg(t.view, t.column)),
            t.type)
            << t.view << "." << t.column;
    }
}

TEST_F(DictionaryShape, NlsParametersFollowTheSessionForEveryUser)
{
    run("create user plain identified by plain");
    run("grant create session to plain");
    auto s = logon("PLAIN", "plain");
    const QString sessionFormat =
        "select value from nls_session_parameters where parameter = 'NLS_DATE_FORMAT'";
    EXPECT_EQ(scalar(*s, sessionFormat), "DD.MM.RR");
    run(*s, "alter session set nls_date_format = 'YYYY-MM-DD HH24:MI'");
    run(*s, "alter session set nls_territory = germany");
    EXPECT_EQ(scalar(*s, sessionFormat), "YYYY-MM-DD HH24:MI");
    EXPECT_EQ(scalar(*s, "select value from v$nls_parameters where parameter = 'NLS_TERRITORY'"), "GERMANY");
    // The other levels keep their values; another session keeps its own.
    EXPECT_EQ(scalar(*s, "select value from nls_instance_parameters where parameter = 'NLS_DATE_FORMAT'"),
              "DD.MM.RR");
    EXPECT_EQ(scalar(*s, "select value from nls_database_parameters where parameter = 'NLS_CHARACTERSET'"),
              "AL32UTF8");
    EXPECT_EQ(scalar(sessionFormat), "DD.MM.RR");
    // The character sets belong to the database, not to the session.
    EXPECT_EQ(scalar(*s, "select count(*) from nls_session_parameters where parameter like '%CHARACTERSET'"),
              "0");
    EXPECT_EQ(scalar(*s, "select count(*) from nls_session_parameters where value is null"), "0");
}

TEST_F(DictionaryShape, DatabaseFilesAreTheInstancesOwnFiles)
{
    run("create tablespace extra datafile 'extra01.dbf' size 2M");
    const auto files = run("select 'DataFile' vrsta,status,name name  from v$datafile\r\n"
                           "union\r\n"
                           "select 'ControlFile' vrsta,status,name name from v$controlFile\r\n"
                           "union\r\n"
                           "select 'LogFile' vrsta,status,member name from v$logFile");
    ASSERT_GE(files.size(), 4u);
    // UNION sorts: control file, data files, log file.
    EXPECT_EQ(text(files.front()[0]), "ControlFile");
    EXPECT_EQ(text(files.back()[0]), "LogFile");
    for (const ora::Row& f : files)
        EXPECT_TRUE(QFileInfo::exists(text(f[2]))) << text(f[2]).toStdString();
    EXPECT_EQ(scalar("select count(*) from dba_data_files df,v$datafile vdf where vdf.file# = df.file_id "
                     "and vdf.name = df.file_name and vdf.bytes = df.bytes"),
              scalar("select count(*) from dba_data_files"));
    EXPECT_EQ(scalar("select status from v$datafile where file# = 1"), "SYSTEM");

    const QString extra = "select status from v$datafile where name like '%extra01.dbf'";
    EXPECT_EQ(scalar(extra), "ONLINE");
    run("alter database datafile '" + scalar("select name from v$datafile where name like '%extra01.dbf'") +
        "' offline");
    EXPECT_EQ(scalar(extra), "OFFLINE");
}

TEST_F(DictionaryShape, ATablesFirstExtentTakesItsInitialStorage)
{
    run("create tablespace arh datafile 'arh01.dbf' size 1M");
    run("create tablespace kat datafile 'kat01.dbf' size 2M");
    run("create table arh_t (a number) tablespace arh storage (initial 960K next 64K pctincrease 0)");
    run("create table kat_t (a number) tablespace kat storage (initial 1800K)");
    run("create table kat_small (a number) tablespace kat");
    EXPECT_EQ(scalar("select bytes from dba_segments where segment_name = 'ARH_T'"), "983040");
    EXPECT_EQ(scalar("select initial_extent from dba_tables where table_name = 'ARH_T'"), "983040");
    EXPECT_EQ(scalar("select bytes from dba_segments where segment_name = 'KAT_SMALL'"), "65536");
    // The file's 64 KB header and the first extent fill ARH: no free space, so no row.
    EXPECT_EQ(scalar("select count(*) from dba_free_space where tablespace_name = 'ARH'"), "0");
    EXPECT_EQ(scalar("select bytes from dba_free_space where tablespace_name = 'KAT'"),
              QString::number(2097152 - 65536 - 1843200 - 65536));
}
