// Families PARAM and ANALIZEHC: exports read back by the independent DBF reader, and
// imports against fresh copies of the demo databases.
#include "RfsFixture.h"

#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "LongTextList.h"
#include "PythonRunner.h"
#include "TextFile.h"
#include "XBase1.h"
#include "iBase64.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The tests share one pattern. An export button leaves the family's DBF files in currSaveDir, some
// tests then alter records there, and an import button reads the same files into the database. The
// export therefore has to be pressed first. What an import did is judged from outside the window's
// own counters too: by dumps of the tables taken before and after, the result file and the log.
class TfmRFSParamTest : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the lines below would use a window that was never opened.
        if (IsSkipped()) return;
        openDemoWindow();
        // Both path boxes point at the folder the exports write to, which is also where readBack,
        // resultFile and the record edits look.
        rfs->edPotSKS->setText(rfs->currSaveDir);
        rfs->edPotOBR->setText(rfs->currSaveDir);
    }

    // A family DBF as the independent reader sees it: its field names, and per record the
    // named fields' values joined by "|" (memo fields as the text they hold).
    QStringList readBack(const QString& table, const QStringList& fields, QStringList* fieldNames = nullptr)
    {
        const QString python = dbftest::pythonWith("dbfread");
        // A function that returns a value cannot use the ASSERT macros, so the failure is recorded
        // here and an empty list goes back to the caller.
        if (python.isEmpty()) {
            ADD_FAILURE() << "python3 with dbfread is not installed";
            return {};
        }
        const dbftest::ScriptResult run = dbftest::runPython(
            python, {QStringLiteral(DBF_TEST_SCRIPTS_DIR "/dbfread_dump.py"),
                     TXBase::StandardDBFName(rfs->currSaveDir + table), "cp1250", "raw-memo"});
        // The check does not stop the function: when the output is no valid JSON, the parsed
        // object is empty and so are the rows returned.
        EXPECT_TRUE(run.ok) << run.err.toStdString();
        const QJsonObject seen = QJsonDocument::fromJson(run.out).object();
        QStringList names;
        // Each entry of "fields" is an array that starts with the field's name. The names keep the
        // file's order, so a position in this list also addresses the value in a record.
        for (const QJsonValue& field : seen.value("fields").toArray()) names << field.toArray()[0].toString();
        if (fieldNames) *fieldNames = names;
        QStringList rows;
        for (const QJsonValue& record : seen.value("records").toArray()) {
            QStringList values;
            // Requested fields must exist in the file, because indexOf gives -1 for an unknown
            // name. A JSON value that is not a string, such as null, comes out as empty text, so
            // the number of bars in a row stays the same.
            for (const QString& field : fields) values << record.toArray()[names.indexOf(field)].toString().trimmed();
            rows << values.join(u'|');
        }
        return rows;
    }


    // An unreadable or missing result file gives a null string, which differs from the title line
    // the tests expect and so fails their comparison.
    QString resultFile() const
    {
        QFile file(rfs->currSaveDir + "rezultati/OBR.rez");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Joins the rows of three tables, each part ordered by its own key, so that two dumps are
    // equal only if the listed columns of all three are unchanged. Its size is the sum of the
    // three row counts: one new definition with one value and one extension makes it grow by 3.
    static QStringList paramDump()
    {
        return query("select sifra007||'|'||attr_007||'|'||class007||'|'||desc_007||'|'||stat_007||'|'||user_zpl "
                     "from ka007par order by sifra007") +
               query("select sifra107||'|'||sifra007||'|'||attr_007||'|'||val1_107||'|'||sifrax31||'|'||user_zpl "
                     "from pr107par order by sifra107") +
               query("select sifra207||'|'||sifra107||'|'||val1_207||'|'||user_zpl from pr207ext order by sifra207");
    }

    // The document is represented by its length and first 40 characters instead of its full text.
    // The dates go down to the second, so a row written again passes as unchanged only if the
    // import kept its original stamps.
    static QStringList analysisDump()
    {
        return query("select sifra908||'|'||sifra055||'|'||sifrax03||'|'||desc_908||'|'||code_908||'|'||"
                     "to_char(date_908,'DD.MM.YYYY HH24:MI:SS')||'|'||to_char(datumzpl,'DD.MM.YYYY HH24:MI:SS') "
                     "from pr908cxr order by sifra908") +
               query("select sifrax03||'|'||type_x03||'|'||length(xml__003)||'|'||substr(xml__003,1,40)||'|'||"
                     "to_char(datumzpl,'DD.MM.YYYY HH24:MI:SS')||'|'||user_zpl from i_xml_x03 order by sifrax03");
    }

    // Gives one "NAME STATUS" line per trigger in alphabetical order, the order in which
    // kAllTriggersEnabled lists them.
    static QStringList triggerStates()
    {
        return query("select trigger_name||' '||status from user_triggers where trigger_name in "
                     "('BTKA007PAR','BTPR107PAR','BTPR207EXT') order by 1");
    }

    // The first definition of the PARAM export under another name, so that it is new; the
    // DBF key and class of that definition.
    std::pair<QString, QString> renameFirstDefinition(const QString& attribute)
    {
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + "KA007PAR");
        dbf.SetActive(true);
        dbf.GotoRecord(1);
        // Key and class are read before the change. Only ATTR_007 is replaced, so the exported
        // values still refer to this record by SIFRA007, and the returned key still finds the
        // original definition in the database.
        const std::pair<QString, QString> definition{dbf.GetFieldStr("SIFRA007").trimmed(),
                                                     dbf.GetFieldStr("CLASS007").trimmed()};
        dbf.PutFieldByName("ATTR_007", attribute);
        dbf.Post();
        return definition;
    }
};

// Expected result of triggerStates once an import has ended, whether it succeeded or failed,
// provided the triggers were on before it.
const QStringList kAllTriggersEnabled{"BTKA007PAR ENABLED", "BTPR107PAR ENABLED", "BTPR207EXT ENABLED"};

// Compares the three exported files with rows that SQL builds in the same "|" form. The order is
// part of the check: values are grouped by definition, and extensions follow the order of their
// values.
TEST_F(TfmRFSParamTest, ParamExportWritesEachDefinitionFollowedByItsValuesAndExtensions)
{
    // The value filter also narrows the definitions, through a sub-select in the schema.
    rfs->edFIlter107->setText("attr_007 like 'ai%'");
    // With this box ticked the expected values below are limited to those whose DEPEN107 is
    // '0000'.
    rfs->cbSamoDef->setChecked(true);
    // press returns the texts of the dialogs that appeared, so an empty list means the export ran
    // without asking or reporting anything.
    EXPECT_TRUE(press(rfs->btPripravaPar).isEmpty());
    EXPECT_TRUE(rfs->btPripravaPar->isEnabled());

    const QString date = "to_char(datumzpl,'DD.MM.YYYY HH24:MI:SS')";
    QStringList fields;
    const QStringList definitions = readBack(
        "KA007PAR", {"POPRAVI", "ATTR_007", "SIFRA007", "APP__007", "CLASS007", "DESC_007", "DEPEN007", "PCODE007",
                     "DESCL007", "DATUMZPL", "USER_ZPL", "STAT_007"},
        &fields);
    // The file starts with the marker field POPRAVI, followed by the table's columns in their
    // database order. A column added to the table would therefore be expected in the file as well.
    EXPECT_EQ(fields, QStringList{"POPRAVI"} + query("select column_name from user_tab_columns where "
                                                     "table_name='KA007PAR' order by column_id"));
    const QString selected = "stat_007='1' and sifra007 in (select sifra007 from pr107par where attr_007 like 'ai%')";
    // STAT_007 is not among the fields filled.
    EXPECT_EQ(definitions, query("select '*|'||attr_007||'|'||sifra007||'|'||app__007||'|'||class007||'|'||desc_007||'|'||"
                                 "depen007||'|'||pcode007||'|'||descl007||'|'||" + date + "||'|'||user_zpl||'|' "
                                 "from ka007par where " + selected + " order by sifra007"));
    // Two empty lists would also compare equal, so the filter has to have selected something for
    // the comparison above to mean anything.
    ASSERT_FALSE(definitions.isEmpty());
    EXPECT_EQ(rfs->ed007PrPar->text(), QString::number(definitions.size()));

    // The filter applies twice: to the value itself and, through the sub-select, to its
    // definition. The prefix v is needed because the extension query below joins a table with
    // columns of the same names.
    const QString values = "v.stat_107='1' and v.depen107='0000' and v.attr_007 like 'ai%' and v.sifra007 in "
                           "(select sifra007 from ka007par where " + selected + ")";
    const QStringList valueRows =
        readBack("PR107PAR", {"POPRAVI", "SIFRA007", "APP__007", "CLASS007", "ATTR_007", "DEPEN107", "WKSID107",
                              "SIFRAX31", "USERDEF1", "TIP__X31", "SIFRA107", "VAL1_107", "DATUMZPL", "USER_ZPL"});
    EXPECT_EQ(valueRows, query("select '*|'||sifra007||'|'||app__007||'|'||class007||'|'||attr_007||'|'||depen107||'|'||"
                               "wksid107||'|'||sifrax31||'|'||userdef1||'|'||tip__x31||'|'||sifra107||'|'||val1_107||'|'||"
                               "to_char(v.datumzpl,'DD.MM.YYYY HH24:MI:SS')||'|'||user_zpl from pr107par v where " +
                               values + " order by sifra007, sifra107"));
    ASSERT_FALSE(valueRows.isEmpty());
    EXPECT_EQ(rfs->ed107PrPar->text(), QString::number(valueRows.size()));

    const QStringList extensionRows = readBack("PR207EXT", {"POPRAVI", "SIFRA107", "VAL1_207", "DATUMZPL", "USER_ZPL"});
    // Extensions have no reference to the definition, so their expected order comes from the join:
    // definition key, value key, then the extension's own key.
    EXPECT_EQ(extensionRows,
              query("select '*|'||e.sifra107||'|'||e.val1_207||'|'||to_char(e.datumzpl,'DD.MM.YYYY HH24:MI:SS')||'|'||"
                    "e.user_zpl from pr207ext e, pr107par v where e.stat_207='1' and e.sifra107=v.sifra107 and " +
                    values + " order by v.sifra007, v.sifra107, e.sifra207"));
    // The box stays blank when no extension was exported; it does not show "0".
    EXPECT_EQ(rfs->ed207PrPar->text(), extensionRows.isEmpty() ? QString() : QString::number(extensionRows.size()));
}

// Exports twice, once with marks and all codes and once without marks and with two codes, and
// checks that definitions, documents and counters follow both settings.
TEST_F(TfmRFSParamTest, AnalysisExportMarksRowsByTheBoxAndKeepsTheWholeDocumentInTheSideFile)
{
    // The dots are removed from the expected date but the colons stay: 05.03.2024 10:20:30 is
    // expected as 05032024 10:20:30.
    const QString date = "replace(to_char(%1,'DD.MM.YYYY HH24:MI:SS'),'.','')";
    const QStringList definitionFields{"POPRAVI", "SIFRA908", "SIFRD908", "SIFRA055", "SIFRAX03", "DESC_908", "TYPE_908",
                                       "FILTR908", "DATE_908", "STAT_908", "DATUMZPL", "USER_ZPL", "CODE_908", "CODE_055"};
    // The two date expressions are filled in while the text is put together, so only %1 for the
    // mark and %2 for the list of codes are left for the later arg call. The status can be the
    // constant 1 because the condition admits no other.
    const QString definitions = "select '%1|'||c.sifra908||'|'||c.sifrd908||'|'||c.sifra055||'|'||c.sifrax03||'|'||"
                                "c.desc_908||'|'||c.type_908||'|'||c.filtr908||'|'||" + date.arg("c.date_908") +
                                "||'|1|'||" + date.arg("c.datumzpl") + "||'|'||c.user_zpl||'|'||c.code_908||'|'||"
                                "h.code_055 from pr908cxr c, ka055hc0 h where h.sifra055=c.sifra055 and c.stat_908='1' "
                                "and c.code_908 in (%2) order by c.sifra908";
    // The demo's folder holds the file of the general structure PR908CXR.str: the operator
    // lets the export replace it once.
    ASSERT_EQ(press(rfs->btAHCPriprava, {mrYes}).size(), 1);
    // The update pass comes first and the narrow one last, so the files examined after the loop
    // are those of the filter 'AND','BOD'.
    for (const bool update : {true, false}) {
        rfs->cbAHCUpdate->setChecked(update);
        // The filter box accepts both forms: a pattern, here matching all codes, and a list of
        // quoted codes.
        rfs->edAHCFilter->setText(update ? "%" : "'AND','BOD'");
        const QString mark = update ? "*" : "";
        const QString codes = update ? "select code_908 from pr908cxr" : "'AND','BOD'";
        EXPECT_TRUE(press(rfs->btAHCPriprava).isEmpty());
        const QStringList rows = readBack("PR908CXR", definitionFields);
        ASSERT_EQ(rows, query(definitions.arg(mark, codes))) << update;
        EXPECT_EQ(rfs->edAHC908->text(), QString::number(rows.size()));
        const QStringList documents = readBack("I_XML_X03", {"POPRAVI", "SIFRAX03", "TYPE_X03", "XML__003", "STAT_X03",
                                                             "DATUMZPL", "USER_ZPL"});
        // The memo field holds only the word MEMOSAVE in place of the document, whose text goes to
        // the side file. A document is exported only if a selected definition refers to it.
        EXPECT_EQ(documents, query("select '" + mark + "|'||sifrax03||'|'||type_x03||'|MEMOSAVE|1|'||" +
                                   date.arg("datumzpl") + "||'|'||user_zpl from i_xml_x03 where sifrax03 in (select "
                                   "sifrax03 from pr908cxr where stat_908='1' and code_908 in (" + codes +
                                   ")) order by sifrax03"));
        EXPECT_EQ(rfs->edAHCXML->text(), QString::number(documents.size()));
    }

    // The documents, longer than any DBF field, stand whole in the side file.
    LongTextList side;
    side.load(rfs->currSaveDir + "ZORVMEMO.txt");
    // AND is in the filter of both passes, so its document must be in the side file after the last
    // one.
    const QStringList keys = query("select sifrax03 from pr908cxr where code_908='AND'");
    ASSERT_EQ(keys.size(), 1);
    const std::optional<QString> stored = side.value(TfmRFS::analizeHCSideKey(keys[0]));
    // The test has to stop here if the key is absent, because the next line dereferences the
    // optional.
    ASSERT_TRUE(stored.has_value());
    const QString document = iBase64::DecodeString(*stored);
    EXPECT_GT(document.size(), 4000);
    EXPECT_EQ(QString::number(document.size()),
              scalar("ZARN", "select length(xml__003) from i_xml_x03 where sifrax03=" + keys[0]));
    // The equal length together with the first 200 characters stands for the whole text, which
    // spares fetching a document of more than 4000 characters through SQL.
    EXPECT_EQ(document.left(200), scalar("ZARN", "select substr(xml__003,1,200) from i_xml_x03 where sifrax03=" + keys[0]));
}

// Two exports use the same file name with different fields. The test goes through the refusals in
// both directions and reads the file's layout after each step to see whether it was replaced.
TEST_F(TfmRFSParamTest, AnalysisExportAndGeneralTableDoNotOverwriteEachOthersFile)
{
    // The demo's save folder holds PR908CXR.DBF of the general structure PR908CXR.str.
    const QString file = rfs->currSaveDir + "PR908CXR";
    // Opens the file anew on each call, so the text describes what is on disk at that moment and
    // not a state held since an earlier call.
    const auto layout = [&] {
        TXBase dbf;
        dbf.SetFilename(file);
        dbf.SetActive(true);
        return QString::number(dbf.FieldCount()) + " fields, " + QString::number(dbf.RecordCount()) + " records";
    };
    const QString general = layout();
    ASSERT_EQ(general, "8 fields, 0 records");
    // The log entry and the dialog share this text and differ only in the ending: unattended it is
    // a statement that the file was not overwritten, with an operator it is a question. The old
    // structure names 8 fields and the new one 14, matching the counts from layout.
    const QString lead = "Datoteka " + QDir::toNativeSeparators(file + ".DBF") +
                         " je pripravljena za drugo strukturo (polja: POPRAVI, CODE_908, DATE_908, SIFRA055, DESC_908, "
                         "TYPE_908, FILTR908, STAT_908).\r\nPriprava tabele PR908CXR piše polja: POPRAVI, SIFRA908, "
                         "SIFRD908, SIFRA055, SIFRAX03, DESC_908, TYPE_908, FILTR908, DATE_908, STAT_908, DATUMZPL, "
                         "USER_ZPL, CODE_908, CODE_055.";

    // Unattended the export is refused with its reason in the log; an operator is asked,
    // and No keeps the file.
    rfs->pAutomatika = true;
    EXPECT_EQ(press(rfs->btAHCPriprava), QStringList());
    EXPECT_TRUE(logText().contains(lead + "\r\nDatoteka ni prepisana.")) << logText().toStdString();
    EXPECT_EQ(layout(), general);
    EXPECT_EQ(rfs->exitCode(), 1);
    // From here on the window is attended again, so the same conflict must bring up a dialog,
    // answered first with No and then with Yes.
    rfs->pAutomatika = false;
    EXPECT_EQ(press(rfs->btAHCPriprava, {mrNo}), QStringList{lead + "\r\n\r\nPrepišem datoteko?"});
    EXPECT_EQ(layout(), general);
    EXPECT_EQ(press(rfs->btAHCPriprava, {mrYes}).size(), 1);
    const QString family = layout();
    // Only the field count is fixed; the number of records depends on the demo data.
    EXPECT_TRUE(family.startsWith("14 fields, ")) << family.toStdString();

    // The general table's export refuses the family's file and leaves its rows.
    DialogRecorder recorder;
    rfs->mmPrSplosne->trigger();
    // The answer carrying the chosen file has to be queued before the click, because the dialog
    // opens and closes within it.
    recorder.queue(mrOk, rfs->currSaveDir + "PR908CXR.str");
    rfs->spGetStr->click();
    rfs->btPrSplosne->click();
    // last() must not be called on an empty list, so the test stops here if no dialog appeared.
    ASSERT_FALSE(recorder.texts().isEmpty());
    EXPECT_TRUE(recorder.texts().last().contains(" ni pripravljena za strukturo ")) << recorder.texts().last().toStdString();
    EXPECT_EQ(layout(), family);
}

// Goes through three imports: an unchanged export, then a check-only run with a renamed
// definition, then the real run on the same files. The dump taken first proves that the two
// check-only runs write nothing.
TEST_F(TfmRFSParamTest, ParamCheckOnlyRoundTripThenANewDefinitionEntersWithItsValues)
{
    press(rfs->btPripravaPar);
    const QStringList before = paramDump();
    rfs->cbOsveziParametri->setChecked(true);
    // Without differences there is just the closing message; the question about a review comes
    // only when the run has something to show, as in the second run below.
    EXPECT_EQ(press(rfs->btOsveziParam), QStringList{"Konec osveževanju PARAMETROV!"});
    EXPECT_EQ(resultFile(), "PARAMETRI (KA007PAR,PR107PAR,PR207EXT)\n");
    EXPECT_EQ(paramDump(), before);
    EXPECT_EQ(rfs->edSt007->text(), rfs->ed007PrPar->text());
    EXPECT_EQ(triggerStates(), kAllTriggersEnabled);

    // A renamed definition is new; its value has a second extension, which stays behind.
    const auto [key, definitionClass] = renameFirstDefinition("aiNovParameter");
    const QStringList values = query("select sifra107||'|'||val1_107 from pr107par where sifra007=" + key);
    // The expected counts and report lines below assume a single value under the first definition,
    // so other demo data stops the test here.
    ASSERT_EQ(values.size(), 1);
    const QStringList value = values[0].split(u'|');
    // With true the record is added as a copy of record 1 with these fields replaced. SIFRA107 is
    // set because record 1 may belong to another value.
    editRecord("PR207EXT", 1, {{"SIFRA107", value[0]}, {"VAL1_207", "druga razširitev"}}, true);
    const QStringList firstExtension = query("select val1_207 from pr207ext where sifra107=" + value[0]);
    ASSERT_EQ(firstExtension.size(), 1);

    // A check-only run names the new definition and examines none of its values.
    const QStringList asked = press(rfs->btOsveziParam, {mrNo});
    EXPECT_EQ(asked, QStringList{"Konec preverjanja PARAMETROV PARAM.       PREGLED?\r\n"});
    // There is no NOVO(107) line: the value is reported only by the real run further down, once
    // its definition has been inserted.
    EXPECT_EQ(resultFile(), "PARAMETRI (KA007PAR,PR107PAR,PR207EXT)\nNOVO(007): aiNovParameter  " + definitionClass + "\n");
    EXPECT_EQ(paramDump(), before);

    rfs->cbOsveziParametri->setChecked(false);
    // The history text is "1/0" for this run without errors, against "1/1" in the test where a
    // definition fails.
    EXPECT_EQ(historyAdded("PARAMETRI", [&] { press(rfs->btOsveziParam, {mrNo}); }), "1/0");
    EXPECT_EQ(resultFile(), "PARAMETRI (KA007PAR,PR107PAR,PR207EXT)\nNOVO(007): aiNovParameter  " + definitionClass +
                                "\nNOVO(107): aiNovParameter  " + value[1] + "\n");
    // Error counters without errors stay blank instead of showing "0".
    EXPECT_EQ((QStringList{rfs->edIns007->text(), rfs->edIns107->text(), rfs->edIns207->text(), rfs->edErr007->text(),
                           rfs->edErr107->text(), rfs->edErr207->text()}),
              (QStringList{"1", "1", "1", "", "", ""}));
    // Another session sees the definition with its value and first extension under new keys,
    // stamped by the import: the triggers were off while it ran, and are on again.
    const QStringList added = query(
        "select d.class007||'|'||d.user_zpl||'|'||v.val1_107||'|'||v.user_zpl||'|'||e.val1_207||'|'||e.user_zpl||'|'||"
        "decode(v.sifra107," + value[0] + ",'old','new') from ka007par d, pr107par v, pr207ext e where "
        "d.attr_007='aiNovParameter' and v.sifra007=d.sifra007 and e.sifra107(+)=v.sifra107");
    // A single row proves three things: the definition has one value, the second extension was not
    // taken over, and the value did not keep the key it had in the file. The outer join would
    // still return the row, with blanks, if the extension were missing.
    EXPECT_EQ(added, QStringList{definitionClass + "|ZRV|" + value[1] + "|ZRV|" + firstExtension[0] + "|ZRV|new"});
    EXPECT_EQ(paramDump().size(), before.size() + 3);
    EXPECT_EQ(triggerStates(), kAllTriggersEnabled);
    // Lines after the first in a REFRESH log entry are indented by 21 spaces, which this prefix
    // reproduces.
    const QString lead = "\r\n" + QString(21, ' ') + "ZARN  ";
    EXPECT_TRUE(logText().contains("REFRESH: ZARN  ZARN.KA007PAR  INS:1  ERR:" + lead + "ZARN.PR107PAR  INS:1  ERR:" +
                                   lead + "ZARN.PR207EXT  INS:1  ERR:"))
        << logText().toStdString();
}

// Lets the import fail in two places, first at the definition's own insert and then at the value
// after the definition went in. Both times the tables must equal the dump and the triggers must be
// on.
TEST_F(TfmRFSParamTest, ParamTriggersComeBackOnAfterFailuresAndNothingOfAFailedDefinitionStays)
{
    press(rfs->btPripravaPar);
    const QStringList before = paramDump();
    renameFirstDefinition("aiNovParameter");

    // Unattended, a failed definition is logged and written down, never asked about.
    DemoDatabases::column("DEMO", "ZARN", {"drop sequence sq_ka007par"});
    rfs->pAutomatika = true;
    EXPECT_EQ(historyAdded("PARAMETRI", [&] { EXPECT_TRUE(press(rfs->btOsveziParam).isEmpty()); }), "1/1");
    EXPECT_EQ(rfs->edErr007->text(), "1");
    // The NOVO line is written before the insert is tried, so a failed definition appears twice:
    // as new and as an error.
    EXPECT_TRUE(resultFile().contains("NOVO(007): aiNovParameter  ORG\nNAPAKA(007): aiNovParameter  ORG\n"))
        << resultFile().toStdString();
    EXPECT_TRUE(logText().contains("NAPAKA pri osveževanju PARAMETROV!")) << logText().toStdString();
    EXPECT_EQ(rfs->exitCode(), 1);
    EXPECT_EQ(paramDump(), before);
    EXPECT_EQ(triggerStates(), kAllTriggersEnabled);

    // A value key that is no number ends the run after the definition was inserted: it is
    // rolled back, and the triggers are switched on again.
    DemoDatabases::column("DEMO", "ZARN", {"create sequence sq_ka007par start with 1000"});
    editRecord("PR107PAR", 1, {{"SIFRA107", "x1"}});
    rfs->pAutomatika = false;
    // The message names file, record, field and the rejected text, so the operator can find the
    // bad record.
    EXPECT_EQ(press(rfs->btOsveziParam),
              QStringList{"PR107PAR.DBF, zapis 1, polje SIFRA107: 'x1' is not a valid integer value"});
    EXPECT_EQ(paramDump(), before);
    EXPECT_EQ(triggerStates(), kAllTriggersEnabled);
    // The button must be usable again even though the run was cut short.
    EXPECT_TRUE(rfs->btOsveziParam->isEnabled());
}

TEST_F(TfmRFSParamTest, AParamTriggerThatWasOffBeforeTheImportStaysOff)
{
    press(rfs->btPripravaPar);
    // Only one of the three is switched off, so the result shows whether the import restores each
    // trigger's former state or simply enables them all.
    query("alter trigger btpr107par disable");
    press(rfs->btOsveziParam, {mrNo});
    EXPECT_EQ(triggerStates(), (QStringList{"BTKA007PAR ENABLED", "BTPR107PAR DISABLED", "BTPR207EXT ENABLED"}));
}

// Runs check-only and then for real on an export without marks, where neither may change anything,
// and after that on files with one marked change and one added definition.
TEST_F(TfmRFSParamTest, AnalysisCheckOnlyRoundTripThenOneUpdateAndOneInsert)
{
    rfs->cbAHCUpdate->setChecked(false);
    press(rfs->btAHCPriprava);
    const QStringList before = analysisDump();
    const QString title = "ANALIZE MED.PODATKOV (PR908CXR,I_XML_X03)\n";
    rfs->cbAHCTest->setChecked(true);
    // The review question appears here although nothing differs, unlike the check-only run of the
    // PARAM family.
    EXPECT_EQ(press(rfs->btAHCOsvezi, {mrNo}),
              QStringList{"Konec preverjanja DEFINICIJ ANALIZ MED.PODATKOV ANALIZEHC.       PREGLED?\r\n"});
    EXPECT_EQ(resultFile(), title);
    EXPECT_EQ(analysisDump(), before);
    // This counter includes existing definitions that were found but not written, so it equals the
    // number exported. For the same reason it shows 2 further down, where only POR carries a mark.
    EXPECT_EQ(rfs->ed908Popr->text(), rfs->edAHC908->text());
    // Without the marks a real run changes nothing either.
    rfs->cbAHCTest->setChecked(false);
    press(rfs->btAHCOsvezi, {mrNo});
    EXPECT_EQ(resultFile(), title);
    EXPECT_EQ(analysisDump(), before);

    // One marked definition with a changed description and document, and one new definition
    // that takes another one's document.
    const QStringList por = query("select sifrax03 from pr908cxr where code_908='POR'");
    ASSERT_EQ(por.size(), 1);
    // The text is 9 + 5000 + 10 = 5019 characters long. It exceeds 4000 and consists mostly of a
    // non-ASCII letter, so a cut document, a length counted in bytes or a wrong encoding would
    // show.
    const QString document = "<analiza>" + QString(5000, u'ž') + "</analiza>";
    // The line breaks of the base64 text are removed so that the value is a single line in the
    // side list.
    rfs->GetFileStringList().setValue(TfmRFS::analizeHCSideKey(por[0]), iBase64::EncodeString(document).remove("\r\n"));
    rfs->SaveFileStringList();
    editRecord("PR908CXR", 1, {{"POPRAVI", "*"}, {"DESC_908", "Nov opis"}});
    // Copies record 2, the definition AND, under a new code. It gets no mark: a definition missing
    // from the database is inserted without one, while an existing one needs the mark to be
    // updated.
    editRecord("PR908CXR", 2, {{"CODE_908", "NOV"}, {"DESC_908", "Nova analiza"}}, true);
    EXPECT_EQ(historyAdded("MEDANALIZE", [&] { press(rfs->btAHCOsvezi, {mrNo}); }), "1/0");
    const QString andHc = scalar("ZARN", "select h.code_055 from pr908cxr c, ka055hc0 h where c.code_908='AND' and "
                                         "h.sifra055=c.sifra055");
    // The report names an updated definition by CODE_908 but a new one by CODE_055 of its head,
    // hence the lookup above.
    EXPECT_EQ(resultFile(), title + "POPR : POR\nNOVO : " + andHc + "\n");
    EXPECT_EQ((QStringList{rfs->ed908Novih->text(), rfs->edXMLNovih->text(), rfs->ed908Popr->text(), rfs->ed908Nap->text(),
                           rfs->edXMLNap->text()}),
              (QStringList{"1", "1", "2", "", ""}));
    // Twelve characters are the 9 of the opening tag and three letters of the content.
    EXPECT_EQ(query("select c.desc_908||'|'||length(x.xml__003)||'|'||substr(x.xml__003,1,12) from pr908cxr c, "
                    "i_xml_x03 x where c.code_908='POR' and x.sifrax03=c.sifrax03"),
              QStringList{"Nov opis|" + QString::number(document.size()) + "|<analiza>žžž"});
    // The new definition has its own document, equal to the one it was exported with.
    const QString same = "select c.sifra055||'|'||to_char(c.date_908,'DD.MM.YYYY HH24:MI:SS')||'|'||"
                         "to_char(c.datumzpl,'DD.MM.YYYY HH24:MI:SS')||'|'||x.type_x03||'|'||length(x.xml__003)||'|'||"
                         "substr(x.xml__003,1,4000)||substr(x.xml__003,4001,4000)||'|'||x.user_zpl from pr908cxr c, i_xml_x03 x where "
                         "c.code_908='%1' and x.sifrax03=c.sifrax03";
    const QStringList added = query(same.arg("NOV"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added, query(same.arg("AND")));
    // Two distinct keys show that the new definition received a copy of the document and does not
    // share the one of AND.
    EXPECT_EQ(scalar("ZARN", "select count(distinct sifrax03) from pr908cxr where code_908 in ('AND','NOV')"), "2");
    EXPECT_TRUE(logText().contains("REFRESH: ZARN  ZARN.PR908CXR  INS:1  ERR:\r\n" + QString(21, ' ') +
                                   "ZARN  ZARN.I_XML_X03  INS:1  ERR:"))
        << logText().toStdString();
}

// Definition and document must be written as a pair. One pair fails at the document and another at
// the definition, and neither may leave its other half behind.
TEST_F(TfmRFSParamTest, AnalysisDefinitionAndDocumentRollBackTogether)
{
    press(rfs->btAHCPriprava);
    const QStringList before = analysisDump();
    // Both constraints are added after the dump and hold for the existing rows; only the value
    // NAPAKA, put into the files below, breaks them.
    DemoDatabases::column("DEMO", "ZARN",
                          {"alter table pr908cxr add constraint ck_desc_908 check (desc_908 <> 'NAPAKA')",
                           "alter table i_xml_x03 add constraint ck_type_x03 check (type_x03 <> 'NAPAKA')"});
    // The changed definition meets a document that fails; the new definition fails after
    // its document was written.
    editRecord("PR908CXR", 1, {{"DESC_908", "Spremenjen opis"}});
    editRecord("I_XML_X03", 1, {{"TYPE_X03", "NAPAKA"}});
    editRecord("PR908CXR", 2, {{"CODE_908", "NOV"}, {"DESC_908", "NAPAKA"}}, true);
    rfs->pAutomatika = true;
    EXPECT_TRUE(press(rfs->btAHCOsvezi).isEmpty());
    const QString andHc = scalar("ZARN", "select h.code_055 from pr908cxr c, ka055hc0 h where c.code_908='AND' and "
                                         "h.sifra055=c.sifra055");
    // The entries that failed end in a space before the line break and the successful AND entry
    // does not. AND is written because this export marked its records.
    EXPECT_EQ(resultFile(), "ANALIZE MED.PODATKOV (PR908CXR,I_XML_X03)\nPOPR : POR \nPOPR : AND\nNOVO : " + andHc + " \n");
    // The counters of new rows count attempts: the new definition and its document each show 1,
    // although the comparison below finds neither in the database.
    EXPECT_EQ((QStringList{rfs->ed908Novih->text(), rfs->edXMLNovih->text(), rfs->ed908Nap->text(), rfs->edXMLNap->text()}),
              (QStringList{"1", "1", "1", "1"}));
    // The unchanged definition was written again with the values it had.
    EXPECT_EQ(analysisDump(), before);
    EXPECT_TRUE(logText().contains("NAPAKA pri osveževanju ANALIZ MEDICINSKIH ANALIZ!")) << logText().toStdString();
    EXPECT_EQ(rfs->exitCode(), 1);
}

} // namespace
