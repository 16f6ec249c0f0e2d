/*
 * Runs trigger DDL and DML through SQL and checks which triggers fire, in what order, and what
 * they change or report. The fixture creates a table, a log table and a sequence; trigger bodies
 * write numbered lines to the log, and the tests compare these with the expected list. Other tests
 * compare error codes and message stacks, or read a trigger back from the dictionary views and
 * create it again.
 */
#include "PlsqlTestSupport.h"

class TriggerTest : public PlsqlTest
{
protected:
    void SetUp() override
    {
        PlsqlTest::SetUp();
        run("create table item (id number primary key, name varchar2(20) not null, stamp date not null, "
            "who varchar2(30))");
        run("create table audit_log (seq number, what varchar2(100))");
        run("create sequence audit_seq");
    }
    // The sequence number gives the firing order; without the ORDER BY the rows could come back in
    // any order.
    std::vector<std::string> log() { return rows("select what from audit_log order by seq"); }
};

TEST_F(TriggerTest, BeforeRowChangesNewAndAfterRowSeesOldAndNew)
{
    // The row is valid only through the trigger: STAMP is NOT NULL and not given.
    run("CREATE OR REPLACE TRIGGER item_stamp BEFORE INSERT OR UPDATE ON item FOR EACH ROW\n"
        "BEGIN\n  :NEW.stamp := DATE '2024-01-02';\n  :NEW.who := NVL(:NEW.who, USER);\n"
        "  IF UPDATING('NAME') THEN :NEW.name := UPPER(:NEW.name); END IF;\nEND;");
    // Runs after item_stamp has changed the row, so :NEW.name is already in upper case here. On
    // DELETE only :OLD holds values.
    run("CREATE OR REPLACE TRIGGER item_audit AFTER INSERT OR UPDATE OR DELETE ON item FOR EACH ROW\n"
        "DECLARE\n  what VARCHAR2(100);\nBEGIN\n"
        "  IF INSERTING THEN what := 'I ' || :NEW.name;\n"
        "  ELSIF UPDATING THEN what := 'U ' || :OLD.name || '>' || :NEW.name;\n"
        "  ELSE what := 'D ' || :OLD.name;\n  END IF;\n"
        "  INSERT INTO audit_log VALUES (audit_seq.NEXTVAL, what);\nEND;");
    run("insert into item (id, name) values (1, 'pen')");
    // INSERT ... SELECT must fire the row triggers just as the VALUES form does.
    run("insert into item (id, name) select 2, 'ink' from dual");
    EXPECT_EQ(rows("select id, name, to_char(stamp, 'YYYY-MM-DD'), who from item order by id"),
              (std::vector<std::string>{"1|pen|2024-01-02|SYS", "2|ink|2024-01-02|SYS"}));
    // For row 1, 'pen' || '!' gives 'pen!', the BEFORE trigger makes it 'PEN!', and the AFTER
    // trigger logs 'U pen>PEN!'. The inserts kept lower case because UPDATING('NAME') is false
    // there.
    EXPECT_EQ(run("update item set name = name || '!'").rowsProcessed, 2);
    run("delete from item where id = 2");
    EXPECT_EQ(scalar("select name from item"), "PEN!");
    EXPECT_EQ(log(), (std::vector<std::string>{"I pen", "I ink", "U pen>PEN!", "U ink>INK!", "D INK!"}));
}

TEST_F(TriggerTest, StatementTriggersWhenAndUpdateOf)
{
    run("insert into item values (1, 'a', sysdate, null)");
    run("insert into item values (2, 'b', sysdate, null)");
    run("CREATE TRIGGER item_before_stmt BEFORE UPDATE ON item\nBEGIN\n"
        "  INSERT INTO audit_log VALUES (audit_seq.NEXTVAL, 'statement');\nEND;");
    // WHEN names the row as new, without the colon that the body needs.
    run("CREATE TRIGGER item_who AFTER UPDATE OF who ON item FOR EACH ROW WHEN (new.id > 1)\nBEGIN\n"
        "  INSERT INTO audit_log VALUES (audit_seq.NEXTVAL, 'who ' || :new.id);\nEND;");
    run("update item set name = 'x'");
    run("update item set who = 'z'");
    run("update item set who = 'q' where id = 3");
    // Setting NAME fires only the statement trigger. Setting WHO on both rows adds 'who 2', as id
    // 1 fails the WHEN condition. The last update matches no row, yet its statement trigger still
    // fires once.
    EXPECT_EQ(log(), (std::vector<std::string>{"statement", "statement", "who 2", "statement"}));
}

TEST_F(TriggerTest, DisabledTriggersDoNotFire)
{
    run("CREATE TRIGGER item_guard BEFORE INSERT ON item FOR EACH ROW\nBEGIN\n"
        "  RAISE_APPLICATION_ERROR(-20001, 'no inserts');\nEND;");
    std::string message;
    EXPECT_EQ(errorCode("insert into item values (1, 'a', sysdate, null)", &message), 20001);
    EXPECT_EQ(message, "ORA-20001: no inserts\nORA-06512: at \"SYS.ITEM_GUARD\", line 2\n"
                       "ORA-04088: error during execution of trigger 'SYS.ITEM_GUARD'");
    run("alter trigger item_guard disable");
    EXPECT_EQ(scalar("select status from user_triggers where trigger_name = 'ITEM_GUARD'"), "DISABLED");
    run("insert into item values (1, 'a', sysdate, null)");
    run("alter trigger item_guard enable");
    EXPECT_EQ(errorCode("insert into item values (2, 'b', sysdate, null)"), 20001);
    run("alter table item disable all triggers");
    run("insert into item values (3, 'c', sysdate, null)");
    run("alter table item enable all triggers");
    EXPECT_EQ(errorCode("insert into item values (4, 'd', sysdate, null)"), 20001);
    // Only ids 1 and 3 went in, each while the trigger was disabled; the refused inserts left
    // nothing.
    EXPECT_EQ(scalar("select count(*) from item"), "2");
    EXPECT_EQ(errorCode("alter trigger no_such_trigger disable", &message), 4080);
    EXPECT_EQ(message, "ORA-04080: trigger 'NO_SUCH_TRIGGER' does not exist");
}

TEST_F(TriggerTest, DictionaryRebuildsTheTrigger)
{
    const std::string header = "SYS.ITEM_BIU\nBEFORE INSERT OR UPDATE OF name ON item\nFOR EACH ROW\n";
    const std::string body = "DECLARE\n  ZORV_VERSION CONSTANT VARCHAR2(6) := 'V03.02';\nBEGIN\n  NULL;\nEND;";
    run("CREATE OR REPLACE TRIGGER " + header + body);
    // DESCRIPTION keeps the header as typed, with its case and closing line break, while the name
    // columns are in upper case.
    EXPECT_EQ(rows("select trigger_type, triggering_event, table_owner, table_name, status, description, "
                   "trigger_body from user_triggers"),
              (std::vector<std::string>{"BEFORE EACH ROW|INSERT OR UPDATE|SYS|ITEM|ENABLED|" + header + "|" + body}));
    // What a program does to copy a trigger: description, a line break, body.
    const std::string description = scalar("select description from user_triggers");
    const std::string stored = scalar("select trigger_body from user_triggers");
    // Both texts are read before the drop, so the new trigger can come only from what the
    // dictionary returned.
    run("DROP TRIGGER item_biu");
    EXPECT_EQ(scalar("select count(*) from user_triggers"), "0");
    run("CREATE OR REPLACE TRIGGER " + description + "\r\n" + stored);
    EXPECT_EQ(scalar("select status from user_objects where object_name = 'ITEM_BIU'"), "VALID");
    // USER_SOURCE has a row for each source line, and the constant's name stands on just one.
    EXPECT_EQ(scalar("select count(*) from user_source where name = 'ITEM_BIU' and text like '%ZORV_VERSION%'"), "1");
}

TEST_F(TriggerTest, RowTriggerMayNotReadItsMutatingTable)
{
    run("CREATE TRIGGER item_count AFTER INSERT OR UPDATE ON item FOR EACH ROW\nDECLARE\n  n NUMBER;\nBEGIN\n"
        "  SELECT COUNT(*) INTO n FROM item;\nEND;");
    // A single-row INSERT ... VALUES is the one exception.
    EXPECT_EQ(errorCode("insert into item values (1, 'a', sysdate, null)"), 0);
    std::string message;
    EXPECT_EQ(errorCode("update item set name = 'b'", &message), 4091);
    // Tests only that the message begins with this text; the lines after it are not compared.
    EXPECT_EQ(message.rfind("ORA-04091: table SYS.ITEM is mutating, trigger/function may not see it", 0), 0u)
        << message;
}
