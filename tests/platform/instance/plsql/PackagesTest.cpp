/*
 * Calls the supplied PL/SQL packages through the engine and checks their results, error codes and
 * side effects. Values travel in a BindSet that the block fills and the test reads afterwards;
 * other effects are looked up in dictionary views, pipes or files on disk. Tests that concern two
 * sessions log on a second one and run its statements with inst::executeStatement, while run,
 * scalar and rows serve the main side. The trace tests share one pattern: find the server process
 * id of the second session, switch its trace on, then read the file named after that id.
 */
#include "PlsqlTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

TEST_F(PlsqlTest, DbmsOutputBuffersLinesWhileEnabled)
{
    // PUT only extends the current line, and a number is converted to text, so 'a' and 1 become
    // "a1" once NEW_LINE ends it. A null PUT_LINE still counts as an empty line.
    EXPECT_EQ(printed("begin dbms_output.put('a'); dbms_output.put(1); dbms_output.new_line;"
                      " dbms_output.put_line(null); dbms_output.put_line('z'); end;"),
              "a1\n\nz");
    // Disabled: nothing is kept.
    run("begin dbms_output.put_line('lost'); end;");
    ora::BindSet binds;
    binds["L"] = bind(ora::Value());
    binds["S"] = bind(ora::Value());
    run("begin dbms_output.get_line(:l, :s); end;", binds);
    // Status 1 means that no line was there to fetch.
    EXPECT_EQ(binds["S"].value.asInt(), 1);
    // N goes in as the most lines wanted, 10, and comes back as the number fetched, 2. GET_LINES
    // takes those lines out of the buffer, so only the line put afterwards is printed.
    EXPECT_EQ(printed("declare l dbms_output.chararr; n integer := 10; begin dbms_output.put_line('x');"
                      " dbms_output.put_line('y'); dbms_output.get_lines(l, n);"
                      " dbms_output.put_line(n || l(1) || l(2)); end;"),
              "2xy");
}

TEST_F(PlsqlTest, DbmsPipeCarriesMessagesBetweenSessions)
{
    // RESET_BUFFER clears the session's local buffer before packing, so the message holds just the
    // text and the number, in that order.
    run("declare s integer; begin s := dbms_pipe.create_pipe('REFRESH', 20000); dbms_pipe.purge('REFRESH');"
        " dbms_pipe.reset_buffer; dbms_pipe.pack_message('# ?+row 1?'); dbms_pipe.pack_message(42);"
        " s := dbms_pipe.send_message('REFRESH'); end;");
    // The reader is another session of the same user: the pipe is private to it.
    std::unique_ptr<inst::Session> other = logon("SYS", "change_on_install");
    ora::BindSet binds;
    binds["R"] = bind(ora::Value());
    binds["TEXT"] = bind(ora::Value());
    binds["NUM"] = bind(ora::Value());
    // Items must be unpacked in the order and with the types they were packed. Adding 1 to the
    // number shows that 42 arrived as a number. The pipe name is given in lower case here and must
    // still match.
    inst::executeStatement(*other,
                           "declare n number; begin :r := dbms_pipe.receive_message('refresh', 0.1);"
                           " dbms_pipe.unpack_message(:text); dbms_pipe.unpack_message(n); :num := n + 1; end;",
                           binds);
    EXPECT_EQ(binds["R"].value.asInt(), 0);
    EXPECT_EQ(binds["TEXT"].value.asText().toStdString(), "# ?+row 1?");
    EXPECT_EQ(binds["NUM"].value.asInt(), 43);
    // Nothing left: the receive times out at once.
    inst::executeStatement(*other, "begin :r := dbms_pipe.receive_message('REFRESH', 0); end;", binds);
    EXPECT_EQ(binds["R"].value.asInt(), 1);
    binds["PIPA"] = bind(ora::Value("REFRESH"));
    run("DECLARE\nBEGIN\n:r :=DBMS_PIPE.REMOVE_PIPE(:pipa);\nEND;", binds);
    EXPECT_EQ(binds["R"].value.asInt(), 0);
}

TEST_F(PlsqlTest, UtlFileReadsAndWritesOnlyInsideItsFolders)
{
    const QString utl = dir_.filePath("T/utl");
    // The folder has to exist already; the file calls below depend on it.
    ASSERT_TRUE(QDir(utl).exists());
    const std::string location = QDir(utl).absolutePath().toStdString();
    ora::BindSet binds;
    binds["DIREKTORIJ"] = bind(ora::Value(QString::fromStdString(location)));
    binds["DATOTEKA"] = bind(ora::Value("log.txt"));
    binds["RETNIZ"] = bind(ora::Value());
    // PUT writes no line end, so 'sec' and 'ond' form one line. FCLOSE must come before the reader
    // opens the file, since written text may still be buffered.
    run("declare f utl_file.file_type; begin f := utl_file.fopen(:direktorij, :datoteka, 'w');"
        " utl_file.put_line(f, 'first'); utl_file.put(f, 'sec'); utl_file.put_line(f, 'ond'); utl_file.fclose(f); end;",
        binds);
    // The log reader of the server utilities: lines until NO_DATA_FOUND.
    run("DECLARE\n  f UTL_FILE.FILE_TYPE;\n  buf VARCHAR2(3000);\n  res VARCHAR2(32000);\nBEGIN\n"
        "  f := UTL_FILE.FOPEN(:direktorij, :datoteka, 'r', 3000);\n  LOOP\n    BEGIN\n"
        "      UTL_FILE.GET_LINE(f, buf);\n    EXCEPTION\n      WHEN NO_DATA_FOUND THEN EXIT;\n    END;\n"
        "    res := res || buf || '|';\n  END LOOP;\n  UTL_FILE.FCLOSE(f);\n  :retNiz := res;\nEND;",
        binds);
    EXPECT_EQ(binds["RETNIZ"].value.asText().toStdString(), "first|second|");

    // One open that must fail, with its expected error code. The pointers refer to the strings
    // outside and location, which have to outlive the array.
    struct Refused
    {
        const char* location;
        const char* file;
        int code;
    };
    const std::string outside = dir_.path().toStdString();
    // 29280 stands for a bad directory, 29288 for a bad file name and 29283 for a failed file
    // operation. The first entry is a parent of the permitted folder, so being above it is not
    // enough; the "../" entry tries to leave the folder through the file name instead.
    const Refused refused[] = {
        {outside.c_str(), "x.txt", 29280},
        {"/etc", "passwd", 29280},
        {"", "x.txt", 29280},
        {location.c_str(), "../x.txt", 29288},
        {location.c_str(), "missing.txt", 29283},
    };
    for (const Refused& r : refused) {
        ora::BindSet b;
        b["D"] = bind(ora::Value(QString::fromUtf8(r.location)));
        b["F"] = bind(ora::Value(QString::fromUtf8(r.file)));
        try {
            run("declare f utl_file.file_type; begin f := utl_file.fopen(:d, :f, 'r'); end;", b);
            // Reached only when the open raised nothing. ADD_FAILURE does not end the test, so the
            // remaining entries are still tried.
            ADD_FAILURE() << r.location << "/" << r.file << " was opened";
        } catch (const inst::OraError& e) {
            EXPECT_EQ(e.code(), r.code) << r.location << "/" << r.file;
        }
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath("x.txt")));
}

TEST_F(PlsqlTest, DbmsSqlCountsRowsAndRunsDdlWhenParsed)
{
    run("create table counted (a number)");
    run("insert into counted values (1)");
    run("insert into counted values (2)");
    ora::BindSet binds;
    binds["N"] = bind(ora::Value());
    // The call order is fixed: bind and define after PARSE, then EXECUTE, then FETCH_ROWS, and
    // COLUMN_VALUE only once a row has been fetched. The :m sits inside a string literal, so it
    // belongs to the inner statement and is not a bind of the block. Both rows satisfy a > 0,
    // giving 2.
    run("declare c integer; r integer; n number; begin c := dbms_sql.open_cursor;"
        " dbms_sql.parse(c, 'select count(*) from sys.counted where a > :m', dbms_sql.v7);"
        " dbms_sql.bind_variable(c, ':m', 0); dbms_sql.define_column(c, 1, n); r := dbms_sql.execute(c);"
        " if dbms_sql.fetch_rows(c) > 0 then dbms_sql.column_value(c, 1, n); end if;"
        " dbms_sql.close_cursor(c); :n := n; end;",
        binds);
    EXPECT_EQ(binds["N"].value.asInt(), 2);
    // There is no EXECUTE here: the grant must already be in effect after PARSE.
    run("declare c integer; begin c := dbms_sql.open_cursor;"
        " dbms_sql.parse(c, 'GRANT SELECT ON \"COUNTED\" TO SYSTEM', dbms_sql.v7); dbms_sql.close_cursor(c); end;");
    EXPECT_EQ(scalar("select privilege from dba_tab_privs where table_name = 'COUNTED' and grantee = 'SYSTEM'"),
              "SELECT");
}

TEST_F(PlsqlTest, SmallPackages)
{
    run("create table r (a number)");
    run("insert into r values (7)");
    // Takes a rowid apart into object, block and row, and rebuilds it as an extended rowid (type
    // 1). The relative file number 4 is written out, so the test relies on table r lying in that
    // file; otherwise the CASE yields null and nothing matches.
    EXPECT_EQ(printed("declare rid rowid; o number; begin select rowid into rid from r;"
                      " o := dbms_rowid.rowid_object(rid);"
                      " dbms_output.put_line(case when dbms_rowid.rowid_create(1, o, 4,"
                      " dbms_rowid.rowid_block_number(rid), dbms_rowid.rowid_row_number(rid)) = rid"
                      " then 'same' end); end;"),
              "same");
    EXPECT_EQ(printed("declare m varchar2(48); a varchar2(32); begin"
                      " dbms_application_info.set_module('ZORV_SQL', 'run'); dbms_application_info.read_module(m, a);"
                      " dbms_lock.sleep(0.01); dbms_output.put_line(m || ' ' || a); end;"),
              "ZORV_SQL run");
    run("create table base (a number)");
    // The procedure does not use the new column, yet altering the table it depends on must mark it
    // INVALID. The false passed to COMPILE_SCHEMA limits the work to invalid objects, and this one
    // must come back VALID.
    run("CREATE OR REPLACE PROCEDURE uses_base IS n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM base; END;");
    run("alter table base add (b number)");
    EXPECT_EQ(scalar("select status from user_objects where object_name = 'USES_BASE'"), "INVALID");
    run("begin dbms_utility.compile_schema('SYS', false); end;");
    EXPECT_EQ(scalar("select status from user_objects where object_name = 'USES_BASE'"), "VALID");
}

// The monitor switches SQL trace on in another session: the trace file of that
// session's server process names the process id V$PROCESS shows.
TEST_F(PlsqlTest, SqlTraceInAnotherSessionWritesItsProcessTraceFile)
{
    std::unique_ptr<inst::Session> traced = logon("SYSTEM", "manager");
    const std::string sid = std::to_string(traced->sid()), serial = std::to_string(traced->serial());
    // V$SESSION points to its server process by address, hence the join. The serial number is
    // compared too because a SID can be reused by a later session.
    const std::string spid = scalar("select p.spid from v$session s, v$process p where p.addr = s.paddr and s.sid = " +
                                    sid + " and s.serial# = " + serial);
    run("begin sys.dbms_system.set_sql_trace_in_session(" + sid + "," + serial + ",TRUE); end;");

    // The traced session runs nothing between the switch and this read, so the switch itself must
    // create the file and its header.
    QFile trace(QDir(QString::fromStdString(scalar("select value from v$parameter where name = 'user_dump_dest'")))
                    .filePath(QString::fromStdString("t_ora_" + spid + ".trc")));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly)) << trace.fileName().toStdString();
    const std::string text = trace.readAll().toStdString();
    const size_t pid = text.find("pid:");
    // Has to stop the test: with npos, pid + 4 would wrap round to 3 and the search below would
    // look at the wrong text.
    ASSERT_NE(pid, std::string::npos) << text;
    // Looks at only the 20 characters after "pid:", which leaves room for differing blanks but
    // does not accept the id from elsewhere in the file.
    EXPECT_NE(text.substr(pid + 4, 20).find(spid), std::string::npos) << text;
    EXPECT_NE(text.find("SESSION ID:(" + sid + "." + serial + ")"), std::string::npos) << text;

    // The own session's switch shows in V$SESSION.
    const std::string own = std::to_string(session_->sid()) + "," + std::to_string(session_->serial());
    run("begin sys.dbms_system.set_sql_trace_in_session(" + own + ", true); end;");
    EXPECT_EQ(scalar("select sql_trace from v$session where sid = " + std::to_string(session_->sid())), "ENABLED");

    std::string message;
    // No session has this SID and serial number, so error 30 is expected.
    EXPECT_EQ(errorCode("begin sys.dbms_system.set_sql_trace_in_session(99999, 1, true); end;", &message), 30);
    // Without a grant of its own the package is not there for a user.
    ora::BindSet none;
    try {
        inst::executeStatement(*traced, "begin sys.dbms_system.set_sql_trace_in_session(" + own + ", true); end;",
                               none);
        ADD_FAILURE() << "DBMS_SYSTEM ran without EXECUTE";
    } catch (const inst::OraError& e) {
        // 6550 is a compilation error: the block is rejected before any of it runs.
        EXPECT_EQ(e.code(), 6550);
    }
}

TEST_F(PlsqlTest, SqlTraceSwitchedFromAnotherSessionTracesItsNextCalls)
{
    std::unique_ptr<inst::Session> traced = logon("SYSTEM", "manager");
    const std::string sid = std::to_string(traced->sid()), serial = std::to_string(traced->serial());
    const std::string traceOf = "select sql_trace from v$session where sid = " + sid;
    const std::string spid =
        scalar("select p.spid from v$session s, v$process p where p.addr = s.paddr and s.sid = " + sid);
    QFile trace(
        QDir(QString::fromStdString(scalar("select value from v$parameter where name = 'user_dump_dest'")))
            .filePath(QString::fromStdString("t_ora_" + spid + ".trc")));
    // Opens and closes the file within the call, so each call reads from the start. An unreadable
    // file gives an empty text, which fails the searches for the traced statements.
    const auto traceText = [&] {
        if (!trace.open(QIODevice::ReadOnly)) return std::string();
        const std::string text = trace.readAll().toStdString();
        trace.close();
        return text;
    };
    const auto runTraced = [&](const std::string& sql) {
        ora::BindSet none;
        inst::executeStatement(*traced, sql, none);
    };
    const auto setTrace = [&](const char* on) {
        run("begin sys.dbms_system.set_sql_trace_in_session(" + sid + "," + serial + "," + on + "); end;");
    };

    // Each statement carries its own literal, so the file shows which ones fell inside the traced
    // period. Two run while the trace is on, to prove that the switch lasts beyond the next call.
    runTraced("select 'before' from dual");
    EXPECT_EQ(scalar(traceOf), "DISABLED");
    setTrace("TRUE");
    EXPECT_EQ(scalar(traceOf), "ENABLED");
    runTraced("select 'while traced' from dual");
    runTraced("select 'still traced' from dual");
    EXPECT_EQ(scalar(traceOf), "ENABLED");
    setTrace("FALSE");
    EXPECT_EQ(scalar(traceOf), "DISABLED");
    runTraced("select 'after' from dual");

    const std::string text = traceText();
    EXPECT_NE(text.find("select 'while traced' from dual"), std::string::npos) << text;
    EXPECT_NE(text.find("select 'still traced' from dual"), std::string::npos) << text;
    // The statements before and after the switch must leave no mark, so an entry written late or a
    // trace left running shows up here.
    EXPECT_EQ(text.find("'before'"), std::string::npos) << text;
    EXPECT_EQ(text.find("'after'"), std::string::npos) << text;
    // The caller's own statements stay out of the traced session's file.
    EXPECT_EQ(text.find("v$session"), std::string::npos) << text;
    // A switch for a session that has ended finds nobody.
    traced.reset();
    // The id strings were copied while the session was alive, so they can still name it after it
    // has ended.
    EXPECT_EQ(
        errorCode("begin sys.dbms_system.set_sql_trace_in_session(" + sid + "," + serial + ", true); end;"),
        30);
}

// A traced session writes per call what it cost: PARSE, EXEC and FETCH lines of its
// cursor, and the SQL that runs inside PL/SQL one level deeper.
TEST_F(PlsqlTest, SqlTraceWritesTheCallsOfEachCursorAndTheSqlInsidePlsql)
{
    run("create table traced_t (n number)");
    // The table belongs to the main session's user, and the traced session inserts into it as
    // SYSTEM, so it needs the grant.
    run("grant all on traced_t to system");
    std::unique_ptr<inst::Session> traced = logon("SYSTEM", "manager");
    const std::string sid = std::to_string(traced->sid()), serial = std::to_string(traced->serial());
    const std::string spid =
        scalar("select p.spid from v$session s, v$process p where p.addr = s.paddr and s.sid = " + sid);
    run("begin sys.dbms_system.set_sql_trace_in_session(" + sid + "," + serial + ",TRUE); end;");
    ora::BindSet none;
    inst::ExecResult query =
        inst::executeStatement(*traced, "select level n from dual connect by level <= 5", none);
    std::vector<ora::Row> rows;
    // The query gives five rows. Asking for 2 and then for 10 returns 2 and 3, which must appear
    // as two separate FETCH lines.
    query.cursor->fetch(2, rows);
    query.cursor->fetch(10, rows);
    inst::executeStatement(
        *traced,
        "begin for r in (select 1 x from dual) loop insert into sys.traced_t values (r.x); "
        "end loop; end;",
        none);

    QFile trace(
        QDir(QString::fromStdString(scalar("select value from v$parameter where name = 'user_dump_dest'")))
            .filePath(QString::fromStdString("t_ora_" + spid + ".trc")));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(trace.readAll());
    // Finds the parse entry of a statement at the given depth and returns its cursor number, the
    // key to that cursor's call lines. The statement is escaped because its parentheses and other
    // signs would act as pattern syntax, and it is appended after arg() so that only the depth is
    // substituted. The recorded length must equal the statement's.
    const auto cursorOf = [&](const QString& statement, int depth) {
        const QRegularExpression parsing(
            QStringLiteral("PARSING IN CURSOR #(\\d+) len=(\\d+) dep=%1 uid=\\d+ oct=(\\d+)"
                           " lid=\\d+ tim=\\d+\n")
                .arg(depth) +
            QRegularExpression::escape(statement) + QStringLiteral("\nEND OF STMT\n"));
        const QRegularExpressionMatch match = parsing.match(text);
        EXPECT_TRUE(match.hasMatch()) << statement.toStdString() << "\n" << text.toStdString();
        EXPECT_EQ(match.captured(2).toInt(), statement.size());
        return match.captured(1);
    };
    // Collects the lines of one call kind for one cursor, in file order, each as "misses/rows".
    // For example, a line with mis=1 and r=0 becomes "1/0". Costs and times need only be numbers,
    // since they vary from run to run.
    const auto calls = [&](const QString& kind, const QString& cursor, int depth) {
        const QRegularExpression line(
            kind + " #" + cursor +
            QStringLiteral(":c=\\d+,e=\\d+,p=\\d+,cr=\\d+,cu=\\d+,mis=(\\d),r=(\\d+),dep=%1,og=1,"
                           "tim=\\d+\n")
                .arg(depth));
        QStringList found;
        for (auto it = line.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            found << m.captured(1) + "/" + m.captured(2);
        }
        return found;
    };

    const QString select = cursorOf("select level n from dual connect by level <= 5", 0);
    // The parse is the call that misses the library cache, so it shows 1, and no rows are counted
    // until the fetches.
    EXPECT_EQ(calls("PARSE", select, 0), QStringList({"1/0"}));
    EXPECT_EQ(calls("EXEC", select, 0), QStringList({"0/0"}));
    EXPECT_EQ(calls("FETCH", select, 0), QStringList({"0/2", "0/3"}));

    const QString block =
        cursorOf("begin for r in (select 1 x from dual) loop insert into sys.traced_t values (r.x); "
                 "end loop; end;",
                 0);
    // The block itself reports no rows; the row it inserts is counted on the inner cursor.
    EXPECT_EQ(calls("EXEC", block, 0), QStringList({"0/0"}));
    // Statements run by the block are recorded one level down, so both inner cursors are looked up
    // at depth 1.
    const QString loop = cursorOf("select 1 x from dual", 1);
    EXPECT_EQ(calls("FETCH", loop, 1), QStringList({"0/1"}));
    const QString insert = cursorOf("insert into sys.traced_t values (r.x)", 1);
    EXPECT_EQ(calls("EXEC", insert, 1), QStringList({"0/1"}));
}

TEST_F(PlsqlTest, DbmsStatsGathersAndDeletesTableStatistics)
{
    run("create user st identified by st");
    run("create table st.a (x number)");
    run("create table st.b (x number)");
    // Both tables get four rows, so a count of 4 can only appear in the dictionary once statistics
    // have been gathered for that table.
    run("begin for i in 1 .. 4 loop insert into st.a values (i); insert into st.b values (i); end loop; commit; end;");
    // Gives one text per table, with a dash for each null, so "B - -" means that B has never been
    // analyzed or that its statistics were deleted.
    const std::string stats = "select table_name || ' ' || nvl(to_char(num_rows), '-') || ' ' || "
                              "nvl2(last_analyzed, 'analyzed', '-') from dba_tables where owner = 'ST' order by 1";
    // Names one table only, so B must stay without statistics. The owner is given in lower case
    // and must still be found.
    run("begin dbms_stats.gather_table_stats(ownname => 'st', tabname => 'A', cascade => true); end;");
    EXPECT_EQ(rows(stats), (std::vector<std::string>{"A 4 analyzed", "B - -"}));
    run("begin dbms_stats.gather_schema_stats('ST'); end;");
    EXPECT_EQ(rows(stats), (std::vector<std::string>{"A 4 analyzed", "B 4 analyzed"}));
    // Deleting must clear both the row count and the analysis date of B and leave A as it was.
    run("begin dbms_stats.delete_table_stats('ST', 'B'); end;");
    EXPECT_EQ(rows(stats), (std::vector<std::string>{"A 4 analyzed", "B - -"}));

    struct Case
    {
        const char* call;
        int code;
        const char* words;
    };
    // The last entry passes a table name with further SQL behind it. It must be refused as a name,
    // with 44003, before it can become part of a statement.
    const Case errors[] = {
        {"gather_table_stats('ST', 'NONE')", 20000,
         "Unable to analyze TABLE \"ST\".\"NONE\", insufficient privileges or does not exist"},
        {"gather_schema_stats('NOBODY')", 20000, "Schema \"NOBODY\" does not exist or insufficient privileges"},
        {"gather_table_stats('ST', 'A compute statistics; drop table st.b')", 44003, "invalid SQL name"},
    };
    for (const Case& c : errors) {
        std::string message;
        EXPECT_EQ(errorCode(std::string("begin dbms_stats.") + c.call + "; end;", &message), c.code) << c.call;
        // Searches for the words inside the message, so text before or after them does not matter.
        EXPECT_NE(message.find(c.words), std::string::npos) << message;
    }
    // Both tables must still be there, which shows that the DROP in the last entry never ran.
    EXPECT_EQ(scalar("select count(*) from dba_tables where owner = 'ST'"), "2");
}
