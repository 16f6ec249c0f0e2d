/*
 * Checks the text of the PL/SQL block that RefreshBlock::generate writes for bringing a
 * destination table in line with a source table, and how RefreshProgress::take reads the messages
 * such a block sends through its pipe. A test fills an Inputs, often by changing the valid one
 * from headsFromProduction, and compares the generated lines whole or in part. The blocks are not
 * run here, so blanks and line breaks count as part of the result. The two halves share the
 * message format: what the expected block sends is what the last test feeds to take.
 */
#include "RefreshBlock.h"
#include "RefreshProgress.h"

#include <gtest/gtest.h>

using RefreshBlock::Column;
using RefreshBlock::Inputs;

namespace {

// Keeps the order of names and flags those also found in marked; a marked name that is not among
// the names is silently ignored.
QList<Column> columns(const QStringList& names, const QStringList& marked = {})
{
    QList<Column> list;
    for (const QString& name : names)
        list << Column{name, marked.contains(name)};
    return list;
}

// The order matters, because the generated column and value lists of the INSERT follow it.
const QStringList kKa000hed = {QStringLiteral("SIFRA000"), QStringLiteral("DOL__000"), QStringLiteral("DESC_000"),
                               QStringLiteral("TYPE_000"), QStringLiteral("PROD1000"), QStringLiteral("PROD2000"),
                               QStringLiteral("PROD3000"), QStringLiteral("PROD4000"), QStringLiteral("STAT_000"),
                               QStringLiteral("DATUMZPL"), QStringLiteral("USER_ZPL")};

// The code list heads read from the production database through its link.
Inputs headsFromProduction()
{
    Inputs in;
    in.sourceOwner = QStringLiteral("ZARN");
    in.sourceTable = QStringLiteral("KA000HED");
    in.link = QStringLiteral("PROD");
    in.destinationOwner = QStringLiteral("ZARN");
    in.destinationTable = QStringLiteral("KA000HED");
    // A key entry is the column name, a blank and its type. The name goes into the where clause
    // and the type into the cursor parameter, here sUnique1 VARCHAR2.
    in.uniqueKey = {QStringLiteral("SIFRA000 VARCHAR2")};
    // DATUMZPL is marked as well, to show that an audit column is neither compared nor updated
    // even then.
    in.columns = columns(kKa000hed, {QStringLiteral("DOL__000"), QStringLiteral("DESC_000"),
                                     QStringLiteral("DATUMZPL")});
    in.deleteRows = true;
    return in;
}

// Splits the raw literal without trimming: blanks at line ends and empty lines are kept and must
// match the generated text.
QStringList linesOf(const char* text)
{
    return QString::fromUtf8(text).split(u'\n');
}

// Uses EXPECT because the ASSERT macros of GoogleTest work only in functions that return void;
// after a failure the caller goes on with whatever lines the block holds.
QStringList generated(const Inputs& in)
{
    const RefreshBlock::Block block = RefreshBlock::generate(in);
    EXPECT_TRUE(block.generated()) << block.error.toStdString();
    return block.lines;
}

void expectLines(const QStringList& actual, const QStringList& expected)
{
    // The sizes must agree before the loop, which would otherwise index past the end of a shorter
    // actual list.
    ASSERT_EQ(actual.size(), expected.size()) << actual.join(u'\n').toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i].toStdString(), expected[i].toStdString()) << "line " << i + 1;
}

// The lines between two lines of the block, without them.
QStringList between(const QStringList& lines, const QString& first, const QString& last)
{
    const qsizetype from = lines.indexOf(first);
    const qsizetype to = lines.indexOf(last, from + 1);
    return from < 0 || to < 0 ? QStringList{} : lines.mid(from + 1, to - from - 1);
}

} // namespace

// The block makes two walks. The first reads the source and looks up each row by key in the
// destination, updating it if a marked column differs and inserting it if it is absent. The second
// reads the destination and deletes rows whose key the source lacks. Each insert and delete has
// its own exception handler, so a failing row is counted and reported and the walk goes on. There
// is no COMMIT in the text, so the transaction is left to the caller.
TEST(RefreshBlockTest, PipeBlockOverALinkComparesMarkedColumnsAndDeletes)
{
    // The long condition is needed because <> with a null is never true. For 'A' against null the
    // second part is true and the row is updated; for two nulls it is false and the row is left
    // alone. Progress goes out when intST reaches 100: first at source row 101, since it starts at
    // 0, but at the 100th row of the delete walk, which starts at 1. st runs on through both
    // walks, so after 200 source rows that message says S300. sendtoPipe is not declared in the
    // block and must exist in the database.
    expectLines(generated(headsFromProduction()), linesOf(R"(DECLARE
  CURSOR cPrava is select * from ZARN.KA000HED@PROD;
  rS ZARN.KA000HED@PROD%ROWTYPE;
 CURSOR cOrig(sUnique1 VARCHAR2) is select * from ZARN.KA000HED
    where SIFRA000=sUnique1 for update;
  rD ZARN.KA000HED%ROWTYPE;
 CURSOR cOrigDelete is select * from ZARN.KA000HED for update;
 CURSOR cPravaDelete(sUnique1 VARCHAR2) is select * from ZARN.KA000HED@PROD
    where SIFRA000=sUnique1 ;
  popr INTEGER:=0;
  ni INTEGER:=0;
  st INTEGER:=0;
  pipe INTEGER;
  stDel INTEGER:=0;
  stDelNe INTEGER:=0;
  intSt INTEGER:=0;
  rt INTEGER;
  iError INTEGER:=0;
BEGIN
  Pipe:=dbms_pipe.create_pipe('REFRESH',20000);
  dbms_pipe.purge('REFRESH');
  dbms_pipe.reset_buffer;
  rt:=dbms_pipe.send_message('REFRESH');
  LOCK TABLE ZARN.KA000HED IN EXCLUSIVE MODE NOWAIT;
  open cPrava;
  LOOP
    FETCH cPrava into rS;
    EXIT when cPrava%NOTFOUND;
    st:=st+1;
    open cOrig(rS.SIFRA000);
    FETCH cOrig INTO rD;
    IF cOrig%FOUND THEN
      IF ((rS.DOL__000<> rD.DOL__000) or ( ( rS.DOL__000 is null or rD.DOL__000 is null) and not (rS.DOL__000 is null and rD.DOL__000 is null)) )
      or ((rS.DESC_000<> rD.DESC_000) or ( ( rS.DESC_000 is null or rD.DESC_000 is null) and not (rS.DESC_000 is null and rD.DESC_000 is null)) )
             THEN
         popr:=popr+1;
         update ZARN.KA000HED set 
         DOL__000=rS.DOL__000,DESC_000=rS.DESC_000
         where current of cOrig;
      END if;  
    ELSE 
      BEGIN
       INSERT INTO ZARN.KA000HED
              (SIFRA000,DOL__000,DESC_000,TYPE_000,PROD1000,PROD2000
       ,PROD3000,PROD4000,STAT_000,DATUMZPL,USER_ZPL)
    values 
     (rS.SIFRA000,rS.DOL__000,rS.DESC_000,rS.TYPE_000,rS.PROD1000,rS.PROD2000
       ,rS.PROD3000,rS.PROD4000,rS.STAT_000,rS.DATUMZPL,rS.USER_ZPL);
        ni:=ni+1;
      EXCEPTION
        WHEN OTHERS THEN
            iError:=iError+1;
            sendtoPipe('REFRESH','# ?+'||substr(rS.SIFRA000||chr(13)||chr(10)||'    '||SQLERRM,1,95)||'?');
      END;
    END if;
    close cOrig;
    IF intST=100 THEN 
       intST:=1;
       sendtoPipe('REFRESH',' ?S'||to_char(st)||'?U'||to_char(popr)||'?I'||to_char(ni)||'?');
    ELSE 
       intST:=intst+1; 
    END if; 
  END LOOP;
  close cPrava;

  -- DELETE
  open cOrigDelete;
  intST:=1;
  LOOP
    FETCH cOrigDelete INTO rD;
    EXIT WHEN cOrigDelete%NOTFOUND;
    st:=st+1;
    IF intST=100 THEN 
       intST:=1;
       sendtoPipe('REFRESH',' ?S'||to_char(st)||'?D'||to_char(stDel)||'?');
    ELSE 
       intST:=intst+1; 
    END if; 
    open cPravaDelete(rD.SIFRA000);
    FETCH cPravaDelete INTO rS;
    IF cPravaDelete%NOTFOUND THEN
      BEGIN
        DELETE ZARN.KA000HED where current of cOrigDelete;
        stDel:=stDel+1;
      EXCEPTION
        WHEN OTHERS THEN
            iError:=iError+1;
            sendtoPipe('REFRESH','# ?-'||substr(rD.SIFRA000||chr(13)||chr(10)||'    '||SQLERRM,1,95)||'?');
      END;
    END if;
    close cPravaDelete;
  END loop;
  close cOrigDelete;
  sendtoPipe('REFRESH','#/?S'||to_char(st)||'?U'||to_char(popr)||'?I'||to_char(ni)||'?D'||to_char(stDel)||'?');
  END;)"));
}

// Owners differ here, so no link is needed to tell the tables apart. deleteRows is left at its
// default, and neither the delete cursors nor the second walk appear.
TEST(RefreshBlockTest, ProcedureWithoutPipeOrUpdateTakesTheSequenceAndANumberKey)
{
    Inputs in;
    in.sourceOwner = QStringLiteral("ZARN");
    in.sourceTable = QStringLiteral("KG000SS0");
    in.destinationOwner = QStringLiteral("VUDO1");
    in.destinationTable = QStringLiteral("KG000SS0");
    // Two keys of different types: each gets its own numbered cursor parameter, and the NUMBER one
    // is wrapped in to_char when the key is written into an error text.
    in.uniqueKey = {QStringLiteral("SIFRA000 VARCHAR2"), QStringLiteral("ZAPST NUMBER")};
    in.columns = columns({QStringLiteral("ID"), QStringLiteral("SIFRA000"), QStringLiteral("ZAPST")});
    // Without updates the found branch still needs a statement, since PL/SQL accepts no empty
    // branch; that is the lone "null;".
    in.update = false;
    // The INSERT takes iSeq in place of rS.ID, while the other columns still come from the source
    // row. The number is fetched inside the guarded block, so a failing sequence is handled like a
    // failing insert.
    in.sequence = true;
    in.sequenceField = QStringLiteral("ID");
    in.sequenceName = QStringLiteral("ZARN.SEQ_KG");
    in.procedure = true;
    in.procedureName = QStringLiteral("PRC_REFRESH");
    // Without a pipe the block declares its own f_error, which writes to an error table, and the
    // closing totals go both there and to dbms_output.
    in.pipe = false;
    expectLines(generated(in), linesOf(R"(CREATE OR REPLACE PROCEDURE PRC_REFRESH IS
  CURSOR cPrava is select * from ZARN.KG000SS0;
  rS ZARN.KG000SS0%ROWTYPE;
 CURSOR cOrig(sUnique1 VARCHAR2,sUnique2 NUMBER) is select * from VUDO1.KG000SS0
    where SIFRA000=sUnique1 and ZAPST=sUnique2 for update;
  rD VUDO1.KG000SS0%ROWTYPE;
  popr INTEGER:=0;
  ni INTEGER:=0;
  st INTEGER:=0;
  pipe INTEGER;
  stDel INTEGER:=0;
  stDelNe INTEGER:=0;
  intSt INTEGER:=0;
  rt INTEGER;
  iError INTEGER:=0;
  dovoliUpdate BOOLEAN:=false;
  iSeq INTEGER;
  FUNCTION f_getSequence RETURN INTEGER IS
    cursor cSeq is select ZARN.SEQ_KG.nextval from dual;
    seq INTEGER;
  BEGIN
    OPEN cSeq;
    FETCH cSeq INTO seq;
    CLOSE cSeq;
    RETURN seq;
  END;


  PROCEDURE f_error(type CHAR,cont CHAR) IS
  BEGIN
    insert into zorv_util.zorv_err (error_type,error_cont) values (type,cont);
  END;

BEGIN
  LOCK TABLE VUDO1.KG000SS0 IN EXCLUSIVE MODE NOWAIT;
  open cPrava;
  LOOP
    FETCH cPrava into rS;
    EXIT when cPrava%NOTFOUND;
    st:=st+1;
    open cOrig(rS.SIFRA000,rS.ZAPST);
    FETCH cOrig INTO rD;
    IF cOrig%FOUND THEN
      null;
    ELSE 
      BEGIN
       iSeq:=f_getSequence;
       INSERT INTO VUDO1.KG000SS0
              (ID,SIFRA000,ZAPST)
    values 
     (iSeq,rS.SIFRA000,rS.ZAPST);
        ni:=ni+1;
      EXCEPTION
        WHEN OTHERS THEN
            iError:=iError+1;
            f_error('UNIQUE+',substr(rS.SIFRA000||'  '||to_char(rS.ZAPST)||'    '||SQLERRM,1,95));
      END;
    END if;
    close cOrig;
    IF intST=100 THEN 
       intST:=1;
    ELSE 
       intST:=intst+1; 
    END if; 
  END LOOP;
  close cPrava;
  dbms_output.put_line('VUDO1.KG000SS0'||'  '||'ALL:'|| to_char(st)||'  UPDATED:'||to_char(popr)||'  INSERTED:'||to_char(ni)||'  DELETED:'||to_char(stDel)||'  ERRORS:'||to_char(iError));
  f_error('VUDO1.KG000SS0','ALL:'|| to_char(st)||'  UPDATED:'||to_char(popr)||'  INSERTED:'||to_char(ni)||'  DELETED:'||to_char(stDel)||'  ERRORS:'||to_char(iError));
  END;)"));
}

// The found branch of the source walk for the columns and marks of each case.
TEST(RefreshBlockTest, UpdateBranchFollowsTheMarks)
{
    const QString found = QStringLiteral("    IF cOrig%FOUND THEN");
    // The blank after ELSE is part of the generated line; without it between would not find its
    // end and would return an empty list.
    const QString notFound = QStringLiteral("    ELSE ");
    struct Case
    {
        const char* what;
        QStringList names;
        QStringList marked;
        bool sequence;
        QStringList branch;
    };
    // With the audit columns in front, skipping them must neither leave a comma before the first
    // assignment nor use up places in the groups of three: A, B, C fill the first line, and D, E
    // follow on a second that begins with the comma.
    const QStringList auditFirst = {QStringLiteral("DATUMZPL"), QStringLiteral("USER_ZPL"), QStringLiteral("A"),
                                    QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                    QStringLiteral("E")};
    // No marks and marks on audit columns alone are different cases. With no marks the other
    // columns are updated unconditionally; with audit marks alone nothing is left to compare or
    // set, so the branch is "null;".
    const Case cases[] = {
        {"none marked: every column but the audit ones, three to a line, without a condition",
         auditFirst,
         {},
         false,
         {QStringLiteral("         popr:=popr+1;"), QStringLiteral("         update ZARN.T set "),
          QStringLiteral("         A=rS.A,B=rS.B,C=rS.C"), QStringLiteral("       ,D=rS.D,E=rS.E"),
          QStringLiteral("         where current of cOrig;")}},
        {"only audit columns marked: nothing to update",
         auditFirst,
         {QStringLiteral("USER_ZPL")},
         false,
         {QStringLiteral("      null;")}},
        {"the sequence column is neither set nor compared",
         {QStringLiteral("ID"), QStringLiteral("A")},
         {QStringLiteral("ID"), QStringLiteral("A")},
         true,
         {QStringLiteral("      IF ((rS.A<> rD.A) or ( ( rS.A is null or rD.A is null) and not (rS.A is null and "
                         "rD.A is null)) )"),
          QStringLiteral("             THEN"), QStringLiteral("         popr:=popr+1;"),
          QStringLiteral("         update ZARN.T set "), QStringLiteral("         A=rS.A"),
          QStringLiteral("         where current of cOrig;"), QStringLiteral("      END if;  ")}},
    };
    for (const Case& c : cases) {
        Inputs in;
        in.sourceOwner = QStringLiteral("ZARN");
        in.sourceTable = QStringLiteral("T");
        // A link name with a domain part is accepted, dot included.
        in.link = QStringLiteral("PROD.WORLD");
        in.destinationOwner = QStringLiteral("ZARN");
        in.destinationTable = QStringLiteral("T");
        in.uniqueKey = {QStringLiteral("A VARCHAR2")};
        in.columns = columns(c.names, c.marked);
        in.sequence = c.sequence;
        // The sequence names are filled in for each case, but just the last one switches the
        // sequence on, so the first two also show that the names alone have no effect.
        in.sequenceField = QStringLiteral("ID");
        in.sequenceName = QStringLiteral("SEQ_T");
        const QStringList lines = generated(in);
        EXPECT_EQ(between(lines, found, notFound), c.branch) << c.what;
    }
    // Audit columns first still give comma-separated insert lists.
    Inputs in = headsFromProduction();
    // Unlike the update, the insert keeps the audit columns. Its list breaks after six names, so E
    // falls on the next line.
    in.columns = columns(auditFirst);
    EXPECT_TRUE(generated(in).contains(QStringLiteral("              (DATUMZPL,USER_ZPL,A,B,C,D")));
}

TEST(RefreshBlockTest, ErrorsGoToTheErrorProcedureWithoutThePipe)
{
    Inputs in = headsFromProduction();
    in.pipe = false;
    // Turns the body of f_error from an insert into a dbms_output line; the calls to f_error stay
    // the same.
    in.saveErrors = false;
    const QStringList lines = generated(in);
    EXPECT_TRUE(lines.contains(QStringLiteral("    dbms_output.put_line(type||'  '||cont);")));
    EXPECT_TRUE(lines.contains(QStringLiteral("         f_error('DELETE',substr(rD.SIFRA000||'    '||SQLERRM,1,95));")));
    // The search is case sensitive: "pipe(" finds create_pipe( but not sendtoPipe(, so the latter
    // needs its own check. The declaration "pipe INTEGER;" remains and does not match.
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("pipe(")));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("sendtoPipe")));
}

TEST(RefreshBlockTest, ARunNamesItsOwnPipeEverywhere)
{
    Inputs in = headsFromProduction();
    in.pipeName = QStringLiteral("REFRESH42");
    const QString text = generated(in).join(u'\n');
    // The eight places are create_pipe, purge, the first send_message, the progress message and
    // error message of each of the two walks, and the end message.
    EXPECT_EQ(text.count(QStringLiteral("'REFRESH42'")), 8);
    EXPECT_FALSE(text.contains(QStringLiteral("'REFRESH'")));
}

TEST(RefreshBlockTest, IncompleteOrUnsafeInputsGenerateNothing)
{
    struct Case
    {
        const char* what;
        // Applied to a fresh valid input for each case, so changes do not add up from one case to
        // the next.
        std::function<void(Inputs&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"no key", [](Inputs& in) { in.uniqueKey.clear(); }, "Primary key on destination table is missing"},
        {"no key and no tables",
         [](Inputs& in) {
             in.uniqueKey.clear();
             in.sourceTable.clear();
         },
         "Primary key on destination table is missing"},
        {"no source owner", [](Inputs& in) { in.sourceOwner.clear(); }, "Data is Missing !"},
        {"no destination table", [](Inputs& in) { in.destinationTable.clear(); }, "Data is Missing !"},
        {"no columns", [](Inputs& in) { in.columns.clear(); }, "Data is Missing !"},
        {"the same table", [](Inputs& in) { in.link.clear(); }, "Same tables!"},
        {"a table name that is a statement", [](Inputs& in) { in.destinationTable = QStringLiteral("T;DROP"); },
         "\"T;DROP\" is not a valid object name"},
        {"a key without a type", [](Inputs& in) { in.uniqueKey = {QStringLiteral("SIFRA000")}; },
         "\"SIFRA000\" is not a valid object name"},
        {"a link with a quote", [](Inputs& in) { in.link = QStringLiteral("PROD'"); },
         "\"PROD'\" is not a valid object name"},
    };
    for (const Case& c : cases) {
        Inputs in = headsFromProduction();
        c.change(in);
        const RefreshBlock::Block block = RefreshBlock::generate(in);
        EXPECT_EQ(block.error.toStdString(), c.message) << c.what;
        // A refused input must not leave part of a block behind, so the lines are checked as well
        // as the error.
        EXPECT_TRUE(block.lines.isEmpty()) << c.what;
    }
}

TEST(RefreshBlockTest, KeysOfMoreThanNineColumnsKeepTheirNames)
{
    Inputs in = headsFromProduction();
    in.uniqueKey.clear();
    QStringList names;
    // Ten keys take the numbering to two digits. K1 and sUnique1 are also the beginnings of K10
    // and sUnique10, so the full where line shows that neither pair is cut short or mixed up.
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("K%1").arg(i);
    for (const QString& name : names)
        in.uniqueKey << name + QStringLiteral(" NUMBER");
    // The column list is replaced too, so that the new key columns are among the columns of the
    // table.
    in.columns = columns(names);
    const QStringList lines = generated(in);
    EXPECT_TRUE(lines.contains(QStringLiteral("    where K1=sUnique1 and K2=sUnique2 and K3=sUnique3 and K4=sUnique4 and "
                                              "K5=sUnique5 and K6=sUnique6 and K7=sUnique7 and K8=sUnique8 and "
                                              "K9=sUnique9 and K10=sUnique10 for update;")));
}

TEST(RefreshBlockTest, PipeMessagesMoveTheCountersAndCollectErrors)
{
    // One Progress is carried through all calls, because take changes it in place; its return
    // value is true just for the end message, which begins with "#/".
    RefreshProgress::Progress progress;
    EXPECT_FALSE(RefreshProgress::take(QString(), progress));
    EXPECT_TRUE(progress.counter.isEmpty());
    EXPECT_FALSE(RefreshProgress::take(QStringLiteral(" ?S101?U3?I2?"), progress));
    EXPECT_EQ(progress.counter, u"101");
    EXPECT_EQ(progress.updated, u"3");
    EXPECT_EQ(progress.inserted, u"2");
    EXPECT_FALSE(RefreshProgress::take(QStringLiteral(" ?S300?D7?"), progress));
    EXPECT_EQ(progress.deleted, u"7");
    // After "# ?" a plus stands for a failed insert and a minus for a failed delete. The rest up
    // to the closing question mark is taken with its line break, and errors are appended in the
    // order they arrive.
    EXPECT_FALSE(RefreshProgress::take(QStringLiteral("# ?+Z01\r\n    ORA-00001: unique constraint violated?"),
                                       progress));
    EXPECT_FALSE(RefreshProgress::take(QStringLiteral("# ?-Z02\r\n    ORA-02292: child record found?"), progress));
    EXPECT_EQ(progress.errors,
              (QStringList{QStringLiteral("ERROR ON INSERTING:   Z01\r\n    ORA-00001: unique constraint violated"),
                           QStringLiteral("ERROR ON DELETING:   Z02\r\n    ORA-02292: child record found")}));
    // Unknown keys are passed over; the end message ends the run.
    EXPECT_TRUE(RefreshProgress::take(QStringLiteral("#/?S231?X9?U4?I1?D0?"), progress));
    EXPECT_EQ(progress.counter, u"231");
    // Counters are replaced, not added up: U goes from 3 to 4 and D from 7 to 0. That U4 is read
    // at all shows that the unknown X9 before it does not stop the parsing.
    EXPECT_EQ(progress.updated, u"4");
    EXPECT_EQ(progress.inserted, u"1");
    EXPECT_EQ(progress.deleted, u"0");
}
