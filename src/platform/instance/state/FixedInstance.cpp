#include "FixedSupport.h"
#include "ProcessIdentity.h"
#include "SessionState.h"
#include "engine/Session.h"

#include <QSysInfo>

namespace inst::state {

namespace {

using V = FixedValue;

const char* const N = "NUMBER";

std::string parameter(FixedContext& ctx, const char* name)
{
    return ctx.session.instance().parameters().value(name);
}

// "19.0.0.0.0" from "... Release 19.0.0.0.0 - Production".
std::string releaseOf(const std::string& banner)
{
    const size_t at = banner.find("Release ");
    if (at == std::string::npos) return banner;
    const size_t from = at + 8;
    return banner.substr(from, banner.find(' ', from) - from);
}

std::string instanceValue(FixedContext& ctx, const char* name)
{
    SqliteStmt& q = ctx.sql("SELECT value FROM \"x$instance\" WHERE name=?1");
    q.bind(1, name);
    const std::string v = q.step() ? q.text(0) : std::string();
    q.reset();
    return v;
}

bool restricted(FixedContext& ctx)
{
    SqliteStmt& q = ctx.sql("SELECT \"VALUE$\" FROM \"SYS.PROPS$\" WHERE \"NAME\"='RESTRICTED_SESSION'");
    const bool on = q.step() && q.text(0) == "1";
    q.reset();
    return on;
}

double created(FixedContext& ctx)
{
    SqliteStmt& q = ctx.sql("SELECT min(\"CTIME\") FROM \"SYS.OBJ$\"");
    const double t = q.step() ? q.real(0) : 0;
    q.reset();
    return t;
}

void instanceRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    const std::string startup = instanceValue(ctx, "startup");
    out.push_back({V::num(1), V::text(parameter(ctx, "instance_name")),
                   V::text(QSysInfo::machineHostName().toStdString()),
                   V::text(releaseOf(parameter(ctx, "version_banner"))),
                   startup.empty() ? V::null() : V::date(std::stod(startup)), V::text("OPEN"), V::text("NO"),
                   V::num(1), V::text("STOPPED"), V::text(restricted(ctx) ? "RESTRICTED" : "ALLOWED"),
                   V::text("NO"), V::text("ACTIVE"), V::text("PRIMARY_INSTANCE"), V::text("NORMAL"),
                   V::text("NO"), V::text("EE")});
}

void databaseRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    const std::string& path = ctx.session.instance().databasePath();
    const std::int64_t scn = 1000000 + ctx.session.catalog().version * 1000;
    std::string name = parameter(ctx, "db_name");
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    out.push_back({V::num(sqlHash(path)), V::text(name), V::date(created(ctx)), V::text("NOARCHIVELOG"),
                   V::num(scn), V::text("CURRENT"), V::text("READ WRITE"), V::text("MAXIMUM PERFORMANCE"),
                   V::text("PRIMARY"), V::text(QSysInfo::prettyProductName().toStdString()), V::num(scn + 1),
                   V::text(name)});
}

void versionRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    const std::string banner = parameter(ctx, "version_banner");
    const std::string release = releaseOf(banner);
    out.push_back({V::text(banner)});
    out.push_back({V::text("PL/SQL Release " + release + " - Production")});
    out.push_back({V::text("CORE\t" + release + "\tProduction")});
    out.push_back({V::text("TNS for " + QSysInfo::kernelType().toStdString() + ": Version " + release +
                           " - Production")});
    out.push_back({V::text("NLSRTL Version " + release + " - Production")});
}

// Instance parameters with this session's own values (ALTER SESSION).
void parameterRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    const fn::Nls& nls = ctx.session.nls();
    std::map<std::string, std::string> own = ctx.state.settings;
    own["nls_date_format"] = nls.dateFormat;
    own["nls_language"] = nls.language;
    own["nls_numeric_characters"] = std::string{nls.decimalChar, nls.groupChar};
    int num = 0;
    for (const Parameters::Entry& e : ctx.session.instance().parameters().all()) {
        std::string value = e.value;
        bool modified = false;
        if (auto it = own.find(e.name); it != own.end() && e.sessionModifiable && it->second != e.value) {
            value = it->second;
            modified = true;
        }
        const int type = e.type == "boolean" ? 1 : e.type == "integer" ? 3 : 2;
        out.push_back({V::num(++num), V::text(e.name), V::num(type), V::text(value), V::text(value),
                       V::text(e.isDefault && !modified ? "TRUE" : "FALSE"),
                       V::text(e.sessionModifiable ? "TRUE" : "FALSE"),
                       V::text(e.systemModifiable ? "IMMEDIATE" : "FALSE"),
                       V::text(modified ? "MODIFIED" : "FALSE"), V::text("FALSE"), V::text(e.description)});
    }
}

void pipeRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    SqliteStmt& q = ctx.sql("SELECT p.owner, p.name, p.private, "
                            "max(p.maxsize, coalesce((SELECT sum(m.bytes) FROM \"x$pipemsg\" AS m "
                            "WHERE m.pipe=p.name), 0)) FROM \"x$pipe\" AS p ORDER BY p.name");
    while (q.step())
        out.push_back({q.isNull(0) ? V::null() : V::num(q.i64(0)), V::text(q.text(1)),
                       V::text(q.i64(2) ? "PRIVATE" : "PUBLIC"), V::num(q.i64(3))});
    q.reset();
}

// The files of the database: data.db holds the SYSTEM tablespace and the
// catalog (so it is the control file too), its write-ahead log is the redo.
void datafileRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    SqliteStmt& q =
        ctx.sql("SELECT \"FILE#\", \"TS#\", \"NAME\", \"BYTES\", \"ONLINE_STATUS\" FROM \"SYS.FILE$\" "
                "ORDER BY \"FILE#\"");
    while (q.step()) {
        const std::string status = q.text(4);
        out.push_back({V::num(q.i64(0)), V::num(q.i64(1)), V::num(q.i64(0)), V::text(status),
                       V::text(status == "OFFLINE" ? "DISABLED" : "READ WRITE"), V::num(q.i64(3)),
                       V::num(q.i64(3) / 8192), V::num(q.i64(3)), V::num(8192),
                       V::text(ctx.session.instance().filePath(q.text(2)))});
    }
    q.reset();
}

void controlfileRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    out.push_back({V::null(), V::text(ctx.session.instance().databasePath()), V::text("NO"), V::num(16384)});
}

void logfileRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    out.push_back({V::num(1), V::null(), V::text("ONLINE"),
                   V::text(ctx.session.instance().databasePath() + "-wal"), V::text("NO")});
}

std::string upperText(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The NLS settings at their three levels: the session's (ALTER SESSION), the
// instance's (the parameter file) and the database's (fixed at creation).
void nlsRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    const fn::Nls& nls = ctx.session.nls();
    const Parameters& params = ctx.session.instance().parameters();
    const auto own = [&](const char* key, const std::string& otherwise) {
        const auto it = ctx.state.settings.find(key);
        return it == ctx.state.settings.end() ? otherwise : it->second;
    };
    const std::string territory = upperText(own("nls_territory", params.value("nls_territory")));
    const std::string release = releaseOf(params.value("version_banner"));
    struct Row
    {
        const char* name;
        std::string session, instance, database;
    };
    const std::vector<Row> rows = {
        {"NLS_LANGUAGE", nls.language, params.value("nls_language"), "AMERICAN"},
        {"NLS_TERRITORY", territory, params.value("nls_territory"), "AMERICA"},
        {"NLS_CURRENCY", own("nls_currency", nls.currency), {}, "$"},
        {"NLS_ISO_CURRENCY", upperText(own("nls_iso_currency", territory)), {}, "AMERICA"},
        {"NLS_NUMERIC_CHARACTERS", std::string{nls.decimalChar, nls.groupChar},
         params.value("nls_numeric_characters"), ".,"},
        {"NLS_CHARACTERSET", {}, {}, "AL32UTF8"},
        {"NLS_CALENDAR", upperText(own("nls_calendar", "GREGORIAN")), {}, "GREGORIAN"},
        {"NLS_DATE_FORMAT", nls.dateFormat, params.value("nls_date_format"), "DD-MON-RR"},
        {"NLS_DATE_LANGUAGE", upperText(own("nls_date_language", nls.language)), {}, "AMERICAN"},
        {"NLS_SORT", upperText(own("nls_sort", "BINARY")), {}, "BINARY"},
        {"NLS_TIME_FORMAT", "HH24:MI:SSXFF", {}, "HH.MI.SSXFF AM"},
        {"NLS_TIMESTAMP_FORMAT", nls.timestampFormat, {}, "DD-MON-RR HH.MI.SSXFF AM"},
        {"NLS_TIME_TZ_FORMAT", "HH24:MI:SSXFF TZR", {}, "HH.MI.SSXFF AM TZR"},
        {"NLS_TIMESTAMP_TZ_FORMAT", nls.timestampFormat + " TZR", {}, "DD-MON-RR HH.MI.SSXFF AM TZR"},
        {"NLS_DUAL_CURRENCY", own("nls_currency", nls.currency), {}, "$"},
        {"NLS_NCHAR_CHARACTERSET", {}, {}, "AL16UTF16"},
        {"NLS_COMP", upperText(own("nls_comp", "BINARY")), {}, "BINARY"},
        {"NLS_LENGTH_SEMANTICS", upperText(own("nls_length_semantics", "BYTE")), "BYTE", "BYTE"},
        {"NLS_NCHAR_CONV_EXCP", "FALSE", "FALSE", "FALSE"},
        {"NLS_RDBMS_VERSION", {}, {}, release},
    };
    for (const Row& r : rows)
        out.push_back({V::text(r.name), V::text(r.session), V::text(r.instance), V::text(r.database)});
}

} // namespace

void addInstanceTables(std::vector<FixedTable>& tables)
{
    tables.push_back({"X$INSTANCE",
                      {{"INSTANCE_NUMBER", N},
                       {"INSTANCE_NAME", "VARCHAR2(16)"},
                       {"HOST_NAME", "VARCHAR2(64)"},
                       {"VERSION", "VARCHAR2(17)"},
                       {"STARTUP_TIME", "DATE"},
                       {"STATUS", "VARCHAR2(12)"},
                       {"PARALLEL", "VARCHAR2(3)"},
                       {"THREAD#", N},
                       {"ARCHIVER", "VARCHAR2(7)"},
                       {"LOGINS", "VARCHAR2(10)"},
                       {"SHUTDOWN_PENDING", "VARCHAR2(3)"},
                       {"DATABASE_STATUS", "VARCHAR2(17)"},
                       {"INSTANCE_ROLE", "VARCHAR2(18)"},
                       {"ACTIVE_STATE", "VARCHAR2(9)"},
                       {"BLOCKED", "VARCHAR2(3)"},
                       {"EDITION", "VARCHAR2(7)"}},
                      instanceRows,
                      {{"V$INSTANCE", "State of the instance"}}});
    tables.push_back({"X$DATABASE",
                      {{"DBID", N},
                       {"NAME", "VARCHAR2(9)"},
                       {"CREATED", "DATE"},
                       {"LOG_MODE", "VARCHAR2(12)"},
                       {"CHECKPOINT_CHANGE#", N},
                       {"CONTROLFILE_TYPE", "VARCHAR2(7)"},
                       {"OPEN_MODE", "VARCHAR2(20)"},
                       {"PROTECTION_MODE", "VARCHAR2(20)"},
                       {"DATABASE_ROLE", "VARCHAR2(16)"},
                       {"PLATFORM_NAME", "VARCHAR2(101)"},
                       {"CURRENT_SCN", N},
                       {"DB_UNIQUE_NAME", "VARCHAR2(30)"}},
                      databaseRows,
                      {{"V$DATABASE", "The database from the control file"}}});
    tables.push_back({"X$VERSION",
                      {{"BANNER", "VARCHAR2(80)"}},
                      versionRows,
                      {{"V$VERSION", "Versions of the instance's components"}}});
    tables.push_back({"X$PARAMETER",
                      {{"NUM", N},
                       {"NAME", "VARCHAR2(80)"},
                       {"TYPE", N},
                       {"VALUE", "VARCHAR2(4000)"},
                       {"DISPLAY_VALUE", "VARCHAR2(4000)"},
                       {"ISDEFAULT", "VARCHAR2(9)"},
                       {"ISSES_MODIFIABLE", "VARCHAR2(5)"},
                       {"ISSYS_MODIFIABLE", "VARCHAR2(9)"},
                       {"ISMODIFIED", "VARCHAR2(10)"},
                       {"ISADJUSTED", "VARCHAR2(5)"},
                       {"DESCRIPTION", "VARCHAR2(255)"}},
                      parameterRows,
                      {{"V$PARAMETER", "Initialization parameters in effect for the session"}}});
    tables.push_back({"X$DB_PIPES",
                      {{"OWNERID", N}, {"NAME", "VARCHAR2(1000)"}, {"TYPE", "VARCHAR2(7)"}, {"PIPE_SIZE", N}},
                      pipeRows,
                      {{"V$DB_PIPES", "Pipes of the instance"}}});
    tables.push_back({"X$DATAFILE",
                      {{"FILE#", N},
                       {"TS#", N},
                       {"RFILE#", N},
                       {"STATUS", "VARCHAR2(7)"},
                       {"ENABLED", "VARCHAR2(10)"},
                       {"BYTES", N},
                       {"BLOCKS", N},
                       {"CREATE_BYTES", N},
                       {"BLOCK_SIZE", N},
                       {"NAME", "VARCHAR2(513)"}},
                      datafileRows,
                      {{"V$DATAFILE", "Data files of the database"}}});
    tables.push_back({"X$CONTROLFILE",
                      {{"STATUS", "VARCHAR2(7)"},
                       {"NAME", "VARCHAR2(513)"},
                       {"IS_RECOVERY_DEST_FILE", "VARCHAR2(3)"},
                       {"BLOCK_SIZE", N}},
                      controlfileRows,
                      {{"V$CONTROLFILE", "Control files of the database"}}});
    tables.push_back({"X$LOGFILE",
                      {{"GROUP#", N},
                       {"STATUS", "VARCHAR2(7)"},
                       {"TYPE", "VARCHAR2(7)"},
                       {"MEMBER", "VARCHAR2(513)"},
                       {"IS_RECOVERY_DEST_FILE", "VARCHAR2(3)"}},
                      logfileRows,
                      {{"V$LOGFILE", "Redo log files of the database"}}});
    // Every user reads the NLS settings, as the client asks for them after logon.
    tables.push_back(
        {"X$NLS",
         {{"PARAMETER", "VARCHAR2(30)"},
          {"SESSION_VALUE", "VARCHAR2(64)"},
          {"INSTANCE_VALUE", "VARCHAR2(64)"},
          {"DATABASE_VALUE", "VARCHAR2(64)"}},
         nlsRows,
         {{"V$NLS_PARAMETERS", "NLS parameters in effect for the session",
           "x.PARAMETER, NVL(x.SESSION_VALUE, x.DATABASE_VALUE) VALUE", "x.PARAMETER <> 'NLS_RDBMS_VERSION'",
           true, true},
          {"NLS_SESSION_PARAMETERS", "NLS parameters of the user session",
           "x.PARAMETER, x.SESSION_VALUE VALUE", "x.SESSION_VALUE IS NOT NULL", false, true},
          {"NLS_INSTANCE_PARAMETERS", "NLS parameters of the instance", "x.PARAMETER, x.INSTANCE_VALUE VALUE",
           "x.PARAMETER NOT LIKE '%CHARACTERSET' AND "
           "x.PARAMETER <> 'NLS_RDBMS_VERSION'",
           false, true},
          {"NLS_DATABASE_PARAMETERS",
           "Permanent NLS parameters of the database",
           "x.PARAMETER, x.DATABASE_VALUE VALUE",
           {},
           false,
           true}}});
}

} // namespace inst::state
