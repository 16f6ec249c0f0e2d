/*
 * Checks the table refresh window by working its methods, widgets and menus, then comparing the
 * window's fields, the files under the home directory and the rows in the demo database. The
 * window has to exist before a test touches `rfs`, and a session has to be open before anything
 * that reads or writes tables. Dialogs are met by a DialogRecorder, which must be alive before the
 * action that raises them: it gives out queued answers in order and keeps the texts shown.
 * Messages, exit code and state are compared together, so a failure that is reported but not
 * counted, or counted but not reported, is noticed.
 */
#include "RfsFixture.h"

#include "DialogRecorder.h"

#include "IniFile.h"
#include "LongTextList.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "XBase1.h"
#include "iBase64.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <functional>

namespace {

using TfmRFSTest = RfsFixture;

// Builds a new IniFile for each call, so a check compares what was saved with what the window
// holds in its own fields.
QString iniValue(const QDir& home, const QString& key)
{
    return win::IniFile(home.filePath("MONITOR.INI")).readString("RFS", key);
}

TEST_F(TfmRFSTest, ReplicationSwapsTheDirectoriesAndSavingKeepsTheConfiguredOnes)
{
    // With CURR_REPLIKACIJA=D the CURR_REPL_ pair takes the place of the ordinary pair: `repl\`
    // becomes the absolute `repl/` under the home directory, while CURR_SAVE_DIR is kept aside.
    createWindow({"CURR_USER=ZARN", "CURR_SERVER=demo", "CURR_SAVE_DIR=rfs\\", "CURR_DIR_LOG=rfs\\log\\",
                  "CURR_REPL_SAVE_DIR=repl\\", "CURR_REPL_DIR_LOG=repl\\log\\", "CURR_REPLIKACIJA=D",
                  "CURR_SAMO_PREVERJANJE=n", "CURR_TRIGGERS=x"});
    // "n" is off like "N"; any other value is on.
    EXPECT_TRUE(rfs->currReplikacija);
    EXPECT_FALSE(rfs->currSamoPreverjanje);
    EXPECT_TRUE(rfs->currTrigers);
    // The setting was given as `demo`, so the server name is upper-cased on loading.
    EXPECT_EQ(rfs->currServer, "DEMO");
    EXPECT_EQ(rfs->currLargeRBName, "LARGERB");
    EXPECT_EQ(rfs->currSaveDir, home.filePath("repl/"));
    EXPECT_EQ(rfs->currDirLog, home.filePath("repl/log/"));
    // This path field keeps the ordinary directory even while replication has swapped the one in
    // use.
    EXPECT_EQ(rfs->edPotSKS->text(), home.filePath("rfs/"));

    // Saving has to write the configured pair, not the swapped one. Otherwise CURR_SAVE_DIR would
    // become `repl\` and the ordinary directory would be lost at the next start.
    rfs->ShraniNastavitev();
    EXPECT_EQ(iniValue(home, "CURR_SAVE_DIR"), "rfs\\");
    EXPECT_EQ(iniValue(home, "CURR_DIR_LOG"), "rfs\\log\\");
    EXPECT_EQ(iniValue(home, "CURR_REPLIKACIJA"), "D");
    // The flag was read as `n` and goes back as `N`, so saving also brings the spelling into one
    // form.
    EXPECT_EQ(iniValue(home, "CURR_SAMO_PREVERJANJE"), "N");
    EXPECT_EQ(iniValue(home, "CURR_PASSWORD"), "xxxxx");
}

TEST_F(TfmRFSTest, SettingsPageCreatesNestedDirectoriesAndSaves)
{
    createWindow({"CURR_SAVE_DIR=rfs\\", "CURR_DIR_LOG=log\\"});
    // Every activation shows the configured directories; the first also logs on.
    rfs->p_prvicNaFormi = false;
    rfs->FormActivate();
    // The field shows the relative text from the settings, backslash included, and not the
    // absolute path the window works with.
    EXPECT_EQ(rfs->edNPot->text(), "rfs\\");
    rfs->edNPot->setText("data\\a\\b\\");
    rfs->edNPotLog->setText("logs\\x\\");
    rfs->edOwner->setText("VUZODI");
    rfs->cbReplikacija->setChecked(false);
    rfs->cbNSamoPreverjanje->setChecked(true);
    {
        DialogRecorder recorder;
        // Two directories are missing, so two questions come: first the save directory, then the
        // log directory. One Yes covers all levels of a nested path.
        recorder.queue(mrYes);
        recorder.queue(mrYes);
        rfs->btNShrani->click();
        ASSERT_EQ(recorder.texts().size(), 2);
        EXPECT_EQ(recorder.texts()[0], "Direktorij data\\a\\b\\ ne obstaja!       Generiraj ?");
    }
    EXPECT_TRUE(QFileInfo(home.filePath("data/a/b")).isDir());
    EXPECT_TRUE(QFileInfo(home.filePath("logs/x")).isDir());
    EXPECT_EQ(iniValue(home, "CURR_SAVE_DIR"), "data\\a\\b\\");
    EXPECT_EQ(iniValue(home, "CURR_OWNER"), "VUZODI");
    EXPECT_EQ(iniValue(home, "CURR_SAMO_PREVERJANJE"), "D");
    // The relative setting is resolved against the home directory and its backslashes turned
    // round, without loading the settings again.
    EXPECT_EQ(rfs->currSaveDir, home.filePath("data/a/b/"));
    // A successful save leaves the settings page for the empty one.
    EXPECT_EQ(rfs->pcMain->currentWidget(), rfs->TabNull);

    // "No" leaves the directory missing and saves nothing; a file in the way cannot
    // become a directory.
    rfs->edNPot->setText("other\\");
    {
        DialogRecorder recorder;
        recorder.queue(mrNo);
        rfs->btNShrani->click();
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath("other")));
    // The file still holds the value of the earlier save, so the refusal came before anything was
    // written.
    EXPECT_EQ(iniValue(home, "CURR_SAVE_DIR"), "data\\a\\b\\");
    writeFile(home.filePath("blocked"), "x");
    rfs->edNPot->setText("blocked\\inner\\");
    DialogRecorder recorder;
    // One answer is enough although two texts follow: the first is the question, the second only
    // reports the failure.
    recorder.queue(mrYes);
    EXPECT_FALSE(rfs->CheckDirectories());
    ASSERT_EQ(recorder.texts().size(), 2);
    // The message names the level that failed, `blocked/`, and not the whole path `blocked/inner/`
    // that was asked for.
    EXPECT_EQ(recorder.texts()[1], "Direktorija " + home.filePath("blocked/") + " NE MOREM KREIRATI!");
}

TEST_F(TfmRFSTest, LogonThroughTheDialogEnablesTheTransferMenus)
{
    createWindow({"CURR_USER=ADMIN", "CURR_SERVER=DEMO", "CURR_SAVE_DIR=rfs\\"});
    EXPECT_FALSE(rfs->mmOsvezevanje->isEnabled());
    EXPECT_TRUE(logOn("ADMIN", "admin").contains("Connect"));
    ASSERT_TRUE(rfs->osOracle->Connected());
    EXPECT_TRUE(rfs->mmOsvezevanje->isEnabled());
    EXPECT_TRUE(rfs->mmPriprava->isEnabled());
    EXPECT_TRUE(rfs->p_rfsShrani);
    EXPECT_EQ(rfs->currInitParam, "ADM");
    EXPECT_TRUE(rfs->windowTitle().endsWith("       DEMO"));

    // A refused logon left with "Izhod": no session, the menus off.
    DialogRecorder recorder;
    // A function is queued instead of a fixed answer because the refusal must happen while the
    // logon dialog is open: it presses connect with a wrong password first, and only then leaves
    // with mrCancel.
    recorder.queue([](const DialogRequest& request) -> std::optional<DialogAnswer> {
        auto* dialog = qobject_cast<TfmConnectOn*>(request.window.data());
        // Activation comes before typing, so whatever it puts into the fields cannot replace the
        // wrong password.
        dialog->FormActivate();
        dialog->edPassword->setText("wrong");
        dialog->btConnect->click();
        return DialogAnswer{mrCancel, {}};
    });
    rfs->LogOn();
    EXPECT_TRUE(recorder.texts().contains("NEDOVOLJEN DOSTOP"));
    // The earlier ADMIN session is gone too; a refused logon does not fall back to it.
    EXPECT_FALSE(rfs->osOracle->Connected());
    EXPECT_FALSE(rfs->mmOsvezevanje->isEnabled());
    EXPECT_TRUE(rfs->windowTitle().endsWith("       DEMO"));
}

TEST_F(TfmRFSTest, LargeRollbackSegmentOnThenOff)
{
    createWindow();
    logOn("ZARN", "zarn");
    // Read as SYSTEM from the dictionary, so the check does not depend on what the window believes
    // about the segment.
    const QString status = "select status from dba_rollback_segs where segment_name='LARGERB'";
    DialogRecorder recorder;
    rfs->mmActivateLargeRB->trigger();
    EXPECT_EQ(scalar("SYSTEM", status), "ONLINE");
    EXPECT_TRUE(rfs->mmActivateLargeRB->isChecked());
    // The same action switches both ways: the first trigger puts the segment online, the second
    // takes it offline, each with one message.
    rfs->mmActivateLargeRB->trigger();
    EXPECT_EQ(scalar("SYSTEM", status), "OFFLINE");
    EXPECT_FALSE(rfs->mmActivateLargeRB->isChecked());
    EXPECT_EQ(recorder.texts(), (QStringList{"LARGE RB is ONLINE", "LARGE RB is OFFLINE"}));
    // With the segment offline the caption offers ON, the thing the next click will do.
    EXPECT_EQ(rfs->mmActivateLargeRB->text(), "LargeRB ON");

    rfs->currLargeRBName = "NO_SUCH_SEGMENT";
    rfs->mmActivateLargeRB->trigger();
    // The recorder still holds the two earlier messages, so the error is the third text.
    ASSERT_EQ(recorder.texts().size(), 3);
    EXPECT_TRUE(recorder.texts()[2].startsWith("ERROR ON PUTING LARGE RB ONLINE\r\n\r\nORA-"));
    // A failed switch must leave the mark off, since the mark stands for a segment that is online.
    EXPECT_FALSE(rfs->mmActivateLargeRB->isChecked());
}

TEST_F(TfmRFSTest, DbfFilesOfTheFamilyTablesFollowTheDictionary)
{
    createWindow({"CURR_SAVE_DIR=rfs\\"});
    // The save directory has to exist before the DBF files are generated into it.
    QDir().mkpath(home.filePath("rfs"));
    logOn("ZARN", "zarn");
    const QStringList tables{"KA000HED", "KG000SS0", "KA900REP", "KA901RAT", "KA902RPR",
                             "KA007PAR", "PR107PAR", "PR207EXT", "PR908CXR", "I_XML_X03"};
    for (const QString& table : tables) {
        rfs->generirajDBF(nullptr, "ZARN", table);
        // The count is taken from the dictionary and not written as a number, so the test follows
        // the demo schema when a table gains a column.
        const int columns = scalar("ZARN", "select count(*) from all_tab_columns where owner='ZARN' and table_name='" +
                                               table + "'")
                                .toInt();
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + table);
        ASSERT_NO_THROW(dbf.SetActive(true)) << table.toStdString();
        // The DBF has one field more than the table, POPRAVI in front, and PR908CXR a second one
        // at its end. A table of 12 columns gives 13 fields, or 14 for PR908CXR.
        EXPECT_EQ(dbf.FieldCount(), columns + 1 + (table == "PR908CXR" ? 1 : 0)) << table.toStdString();
        EXPECT_EQ(dbf.GetFieldName(1), "POPRAVI");
        EXPECT_EQ(dbf.GetFieldSize(1), 1);
        // Fields count from 1 and the first is POPRAVI, which is no table column, so the
        // comparison starts at 2.
        for (int f = 2; f <= dbf.FieldCount(); ++f) {
            const QString name = dbf.GetFieldName(f);
            // The added last field is checked by name alone and skips the dictionary comparison
            // below.
            if (table == "PR908CXR" && f == dbf.FieldCount()) {
                EXPECT_EQ(name, "CODE_055");
                continue;
            }
            // Precision is used where there is one, else the length: a NUMBER(8,2) column gives
            // `NUMBER,8,2`, and a VARCHAR2(40) column gives `VARCHAR2,40,0`.
            const QString type = scalar("ZARN", "select data_type||','||nvl(data_precision,data_length)||','||"
                                                "nvl(data_scale,0) from all_tab_columns where owner='ZARN' and "
                                                "table_name='" + table + "' and column_name='" + name + "'");
            const QStringList parts = type.split(',');
            // A field the dictionary does not know yields no three parts; stopping here keeps the
            // indexing below within range.
            ASSERT_EQ(parts.size(), 3) << name.toStdString();
            const tipDBFStruktura expected = TfmRFS::prirediTip(name, parts[0], parts[1].toInt(), parts[2].toInt());
            EXPECT_EQ(QString(dbf.GetFieldTypeChar(f)), expected.tip) << name.toStdString();
            // A DBF field descriptor has one byte for the width, so a mapped length of 300 is read
            // back as 255.
            EXPECT_EQ(dbf.GetFieldSize(f), std::min(expected.dolzina, 255)) << name.toStdString();
        }
    }
}

TEST_F(TfmRFSTest, TypeMappingsOfBothStructureKinds)
{
    // NUMBER with 8 digits and 2 decimals takes 8 + 1 + 1 = 10 characters, and 10 digits without
    // decimals take 11. The two kinds part at DATE (C 19 against D 8), at VARCHAR2 over 255 (a
    // memo for the master kind) and at CLOB (a memo for the plain kind, C 4000 for the master).
    struct Case
    {
        bool master;
        const char* type;
        int length;
        int decimals;
        const char* dbfType;
        int dbfLength;
    };
    // Numbers keep room for their sign and, with decimals, the decimal point.
    const Case cases[] = {
        {false, "NUMBER", 8, 2, "C", 10},      {false, "NUMBER", 10, 0, "C", 11},    {false, "NUMBER", 22, 0, "C", 23},
        {false, "INTEGER", 5, 0, "C", 6},      {false, "DATE", 7, 0, "C", 19},       {false, "CLOB", 4000, 0, "M", 10},
        {false, "LONG", 0, 0, "M", 10},        {false, "VARCHAR2", 40, 0, "C", 40},  {false, "VARCHAR2", 300, 0, "C", 300},
        {true, "NUMBER", 8, 2, "C", 10},       {true, "DATE", 7, 0, "D", 8},         {true, "VARCHAR2", 300, 0, "M", 10},
        {true, "VARCHAR2", 255, 0, "C", 255},  {true, "CLOB", 4000, 0, "C", 4000},   {true, "LONG RAW", 0, 0, "M", 10},
        {true, "BLOB", 4000, 0, "M", 10},
    };
    for (const Case& c : cases) {
        const tipDBFStruktura field = c.master ? TfmRFS::prirediTipMst("F", c.type, c.length, c.decimals)
                                               : TfmRFS::prirediTip("F", c.type, c.length, c.decimals);
        EXPECT_EQ(field.tip, c.dbfType) << c.type << ' ' << c.master;
        EXPECT_EQ(field.dolzina, c.dbfLength) << c.type << ' ' << c.master;
        // Numbers are kept as text in C fields, so the decimal point is part of the text and the
        // field itself declares no decimals.
        EXPECT_EQ(field.decimalk, 0);
    }
}

TEST_F(TfmRFSTest, TriggersAreSwitchedOnlyInReplicationModeAndOnlyThoseThatWereOn)
{
    createWindow();
    logOn("ZARN", "zarn");
    // Each call asks the dictionary again, as SYSTEM, and the order by name lets whole lists be
    // compared.
    const auto states = [] {
        return DemoDatabases::column("DEMO", "SYSTEM",
                                     {"select trigger_name||' '||status from dba_triggers where table_owner='ZARN' "
                                      "and table_name='KA055HC0' order by 1"});
    };
    // The demo's audit trigger is off, the business trigger on.
    const QStringList before = states();
    // The rest needs this mixture, one trigger off and one on, so the test stops here if the demo
    // data differ.
    ASSERT_EQ(before, QStringList({"AUDIT_KA055HC0 DISABLED", "BTKA055HC0 ENABLED"}));
    // Replication mode is still off, so the call returns an empty list and changes nothing.
    EXPECT_TRUE(rfs->SetTableTriggers("ZARN", "KA055HC0", "DISABLE").isEmpty());
    EXPECT_EQ(states(), before);

    rfs->p_replikacija = true;
    const QStringList switchedOff = rfs->SetTableTriggers("ZARN", "KA055HC0", "DISABLE");
    // The returned list names only what this call switched. The audit trigger was off already and
    // is not in it.
    EXPECT_EQ(switchedOff, QStringList{"BTKA055HC0"});
    EXPECT_EQ(states(), QStringList({"AUDIT_KA055HC0 DISABLED", "BTKA055HC0 DISABLED"}));
    // Handing the list back limits the switching on to those triggers, so the audit trigger stays
    // off as it was found.
    rfs->SetTableTriggers("ZARN", "KA055HC0", "ENABLE", switchedOff);
    EXPECT_EQ(states(), before);
    EXPECT_EQ(rfs->exitCode(), 0);

    // A user who may not read the dictionary switches nothing: it is said, and the run fails.
    logOn("USER1", "user1");
    DialogRecorder recorder;
    EXPECT_TRUE(rfs->SetTableTriggers("ZARN", "KA055HC0", "DISABLE").isEmpty());
    // The message shown is the text of the query that failed, bind names included.
    EXPECT_EQ(recorder.texts(), QStringList{"select trigger_name from dba_triggers where table_owner=:upor and "
                                            "table_name=:tabela and status='ENABLED'"});
    EXPECT_EQ(states(), before);
    // The exit code was 0 after the successful switches above, so this failure alone raised it.
    EXPECT_EQ(rfs->exitCode(), 1);
}

TEST_F(TfmRFSTest, EachCounterOfTheGeneralRefreshHasItsLabelAndTheFormsExportItsUpdateBox)
{
    createWindow();
    const QList<QLabel*> labels = rfs->tabOsSplosno->findChildren<QLabel*>();
    const std::pair<QLineEdit*, QString> counters[] = {
        {rfs->edOsSplStevec, "Števec:"},  {rfs->edOsSplNovih, "Novih:"},
        {rfs->edOsSplPopr, "Popravljenih:"}, {rfs->edOsSplInsert, "Dodanih:"},
        {rfs->edOsSplUpdate, "Posodobljenih:"}, {rfs->edOsSplError, "Napak:"},
    };
    for (const auto& [field, text] : counters) {
        // The label is found through its buddy and not by position, so the page may be laid out
        // anew without breaking the test.
        const auto label = std::find_if(labels.cbegin(), labels.cend(), [&](QLabel* l) { return l->buddy() == field; });
        // Must stop the test, because the next line dereferences the iterator.
        ASSERT_NE(label, labels.cend()) << text.toStdString();
        EXPECT_EQ((*label)->text(), text);
        EXPECT_TRUE(field->isReadOnly());
    }
    EXPECT_TRUE(rfs->tabPripravaObr->isAncestorOf(rfs->cbOBRUpdate));
    EXPECT_EQ(rfs->cbOBRUpdate->text(), "tudi update");
    EXPECT_TRUE(rfs->cbOBRUpdate->isChecked());
}

TEST_F(TfmRFSTest, RunLogHistoryAndLastRefreshes)
{
    createWindow({"CURR_SAVE_DIR=rfs\\", "CURR_DIR_LOG=log\\"});
    QDir().mkpath(home.filePath("log"));
    logOn("ZARN", "zarn");
    const QString count = "select count(*) from zorv_util.zorv_rfs where user_rfs='ZARN' and vrstarfs='SKS'";
    // The table may hold earlier runs, so the test compares the count before and after.
    const int before = scalar("ZORV_UTIL", count).toInt();
    rfs->uraStart();
    // Moving the start back by 3723 seconds, which is 1 h 2 min 3 s, stands in for a long run. The
    // duration is stored in plain seconds, so the row must show 3723.
    rfs->p_startniCas = rfs->p_startniCas.addSecs(-3723);
    rfs->meDyn->setPlainText(QString::fromUtf8("17.12.2026 SKS ZARN KA000HED novih 3 popravljenih 1 napak 0\nŠifranti"));
    rfs->DajVLog();
    // Writing a second time shows that the log is appended to: the same line must be found twice.
    rfs->DajVLog();
    rfs->shranivZORVRFS("SKS", "N");
    EXPECT_EQ(scalar("ZORV_UTIL", count).toInt(), before + 1);
    EXPECT_EQ(scalar("ZORV_UTIL", "select max(izvajarfs) from zorv_util.zorv_rfs where user_rfs='ZARN' and "
                                  "vrstarfs='SKS' and datumrfs > sysdate - 1/24"),
              "3723");
    QFile log(home.filePath("log/ZORV_SYS.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    EXPECT_EQ(win::decodeAnsi(bytes).count("novih 3 popravljenih 1 napak 0\r\n"), 2);
    // Š is the single byte 8A in the Windows code page; UTF-8 would need two bytes, so this fixes
    // the encoding of the file.
    EXPECT_TRUE(bytes.contains("\x8A" "ifranti\r\n"));

    rfs->LoadLastRefreshes();
    // Loading again must replace the list and not add to it, which the count of 1 below confirms.
    rfs->LoadLastRefreshes();
    QString time;
    // The type was saved as `SKS` and is looked up as `sks`, so case does not matter. The time
    // found is that of the newest run without errors.
    rfs->najdizadnjiRefresh("sks", time);
    EXPECT_EQ(time, scalar("ZORV_UTIL", "select to_char(max(datumrfs),'DD.MM.YYYY HH24:MI') from zorv_util.zorv_rfs "
                                        "where vrstarfs='SKS' and napakerfs='N'"));
    EXPECT_EQ(rfs->p_aRefrZadnji.count({"SKS", time}), 1);
    rfs->najdizadnjiRefresh("NEVER", time);
    // A type with no run at all gets this fixed early date instead of an empty text.
    EXPECT_EQ(time, "1.1.1900");

    // A log that cannot be written is reported; in multi-installation mode each
    // installation's ZARN user has its own file.
    rfs->currDirLog = home.filePath("missing/");
    DialogRecorder recorder;
    rfs->DajVLog();
    EXPECT_EQ(recorder.texts(), QStringList{"Napaka pri pisanju v: " + home.filePath("missing/ZORV_SYS.LOG")});
    EXPECT_EQ(rfs->exitCode(), 1);
    rfs->currMoreInstall = true;
    rfs->currUserAsZarn = "VUDO1";
    // The name is built from the user standing in for ZARN, so the directory need not exist for
    // this check.
    EXPECT_EQ(rfs->logFileName(), home.filePath("missing/RFS_VUDO1.LOG"));
}

TEST_F(TfmRFSTest, LongTextsMoveToTheSideFileAtTheirLimits)
{
    createWindow({"CURR_SAVE_DIR=rfs\\"});
    QDir().mkpath(home.filePath("rfs"));
    QDir().mkpath(home.filePath("other"));
    struct Case
    {
        int type;
        int length;
        QString marker;
    };
    // A memo keeps up to 8 characters and a character field up to 255. One more moves the text to
    // the side file and leaves a marker in its place, while a number is never moved, whatever its
    // length.
    const Case cases[] = {{xbfMemo, 8, {}},
                          {xbfMemo, 9, "MEMOSAVE"},
                          {xbfChar, 255, {}},
                          {xbfChar, 256, "MEMO_SAVEDINFILE"},
                          {xbfNumber, 300, {}}};
    for (const Case& c : cases) {
        // The key carries the numeric type, so `K5_9` below is the memo of 9 characters and
        // `K1_256` the character text of 256.
        const QString key = QString("K%1_%2").arg(c.type).arg(c.length);
        // Builds exactly the wanted length from a non-ASCII letter and line breaks: 256 is 85
        // times 3 characters plus one `x`.
        const QString text = QString::fromUtf8("Ž\r\n").repeated(c.length / 3) + QString("x").repeated(c.length % 3);
        QString stored;
        rfs->ShraniLongText(key, text, stored, c.type);
        EXPECT_EQ(stored, c.marker.isEmpty() ? text : c.marker) << key.toStdString();
        // An empty marker means the text stayed in the field, and then the side list must hold no
        // line for it.
        EXPECT_EQ(rfs->GetFileStringList().value(key).has_value(), !c.marker.isEmpty()) << key.toStdString();
        QString back;
        EXPECT_TRUE(rfs->PreberiLongText(key, stored, back, c.type));
        EXPECT_EQ(back, text) << key.toStdString();
    }
    // A shorter text removes its line; only the exact marker is read from the file.
    QString stored;
    rfs->ShraniLongText("K5_9", "short", stored, xbfMemo);
    EXPECT_FALSE(rfs->GetFileStringList().value("k5_9").has_value());
    QString back;
    // The key does have a line in the list, so getting the given text back proves that a text
    // merely ending in the marker is not taken for one.
    EXPECT_TRUE(rfs->PreberiLongText("K1_256", "xxxxMEMOSAVE", back, xbfMemo));
    EXPECT_EQ(back, "xxxxMEMOSAVE");
    // The marker is there but the line was removed above, so the read fails and is counted as a
    // miss.
    EXPECT_FALSE(rfs->PreberiLongText("K5_9", "MEMOSAVE", back, xbfMemo));
    EXPECT_EQ(rfs->longTextMisses, 1);

    // The list belongs to its directory: a new save directory writes it back there.
    rfs->setSaveDir(home.filePath("other/"));
    LongTextList saved;
    ASSERT_TRUE(saved.load(home.filePath("rfs/ZORVMEMO.txt")));
    // Only `K1_256` is left: the memo's line was removed and the other texts never left their
    // fields.
    EXPECT_EQ(saved.count(), 1);
    // Values are stored in Base64, so the line breaks inside a text cannot split its line in the
    // file.
    EXPECT_EQ(iBase64::DecodeString(*saved.value("K1_256")), QString::fromUtf8("Ž\r\n").repeated(85) + "x");
    EXPECT_FALSE(rfs->GetFileStringList().value("K1_256").has_value());
    rfs->ShraniLongText("NEW", QString("y").repeated(10), stored, xbfMemo);
    // Destroying the window is the other moment the list is written, so it must go before the file
    // is loaded.
    rfs.reset();
    ASSERT_TRUE(saved.load(home.filePath("other/ZORVMEMO.txt")));
    EXPECT_TRUE(saved.value("new").has_value());
}

TEST_F(TfmRFSTest, AnExportWhoseSideFileCannotBeWrittenIsNotToldDone)
{
    openDemoWindow();
    // A folder stands where the side file of the long texts goes.
    ASSERT_TRUE(QDir(rfs->currSaveDir).mkpath("ZORVMEMO.txt"));
    // The buttons are read from the window while this table is built, so it can only stand after
    // the window has been opened.
    const struct
    {
        const char* page;
        std::function<void(DialogRecorder&)> choose;
        QPushButton* button;
    } cases[] = {
        {"general table",
         [this](DialogRecorder& recorder) {
             rfs->mmPrSplosne->trigger();
             recorder.queue(mrOk, rfs->currSaveDir + "KA055HC0.str");
             rfs->spGetStr->click();
         },
         rfs->btPrSplosne},
        {"groups",
         [this](DialogRecorder&) {
             rfs->mmPrGrupe->trigger();
             rfs->meGrupInit->setPlainText("###\nG1 STORITVE\n");
         },
         rfs->btPripravaGrupe},
    };
    for (const auto& c : cases) {
        DialogRecorder recorder;
        c.choose(recorder);
        // Choosing the input may show dialogs of its own; counting them first leaves only those
        // raised by the export.
        const qsizetype chosen = recorder.texts().size();
        c.button->click();
        const QStringList shown = recorder.texts().mid(chosen);
        // A single text means the write error is not followed by a message of success.
        ASSERT_EQ(shown.size(), 1) << c.page << ": " << shown.join('|').toStdString();
        EXPECT_TRUE(shown[0].startsWith("Napaka pri pisanju v: ") && shown[0].contains("ZORVMEMO.txt"))
            << c.page << ": " << shown[0].toStdString();
    }
    EXPECT_FALSE(rfs->btPrShrani->isEnabled());
    EXPECT_EQ(rfs->exitCode(), 1);
}

TEST_F(TfmRFSTest, UpdateFieldsListTheStructureColumns)
{
    createWindow();
    for (const char* name : {"code_055", "datumzpl", "USER_ZPL", "ZPLX", ""}) {
        tipKolone column;
        column.imePolja = name;
        rfs->aKolone << column;
    }
    rfs->fillUpdateFields();
    // Five columns went in and four come out, because the one with an empty name is left out.
    ASSERT_EQ(rfs->cbUpdateFields->count(), 4);
    EXPECT_EQ(rfs->cbUpdateFields->item(1)->text(), "DATUMZPL");
    EXPECT_TRUE(rfs->IsFieldCheckedForUpdate("Code_055"));
    // DATUMZPL and USER_ZPL start unchecked but ZPLX is checked, so containing ZPL is not enough
    // to be left out of the update.
    EXPECT_FALSE(rfs->IsFieldCheckedForUpdate("datumzpl"));
    EXPECT_FALSE(rfs->IsFieldCheckedForUpdate("USER_ZPL"));
    EXPECT_TRUE(rfs->IsFieldCheckedForUpdate("ZPLX"));
    EXPECT_FALSE(rfs->IsFieldCheckedForUpdate("NOT_THERE"));
}

TEST_F(TfmRFSTest, SchemaNamesOfTheInstallationInWork)
{
    createWindow();
    const QString sql = "select * from zarn.ka000hed where x in (select y from Zarn.ka001) and v=vuzodi.f";
    // As long as no other schema is set, the text comes back unchanged, letter case included.
    EXPECT_EQ(rfs->zamenjave(sql, "SQL"), sql);
    rfs->currUserAsZarn = "VUDO1";
    rfs->currUserAsVuzodi = "fkvb1";
    // `zarn.` and `Zarn.` are both replaced. VUDO1 goes in bare, while `fkvb1` is quoted because
    // Oracle folds an unquoted name to upper case.
    EXPECT_EQ(rfs->zamenjave(sql, "SQL"),
              "select * from VUDO1.ka000hed where x in (select y from VUDO1.ka001) and v=\"fkvb1\".f");
    EXPECT_EQ(rfs->zamenjave("grant x to ZARN ", "X"), "grant x to VUDO1 ");
}

TEST_F(TfmRFSTest, GeneralRefreshAsksForAStructureFileFirst)
{
    createWindow();
    logOn("ZARN", "zarn");
    DialogRecorder recorder;
    rfs->mmOsvSplosne->trigger();
    EXPECT_EQ(rfs->pcMain->currentWidget(), rfs->tabOsSplosno);
    rfs->btOsvSplosne->click();
    // With no file chosen this is the only dialog: the refresh stops before any other message.
    EXPECT_EQ(recorder.texts(), QStringList{"Izberi strukturno datoteko"});
}

} // namespace

namespace {

TEST_F(TfmRFSTest, CommandsPressTheFamiliesPagesAndButtons)
{
    createWindow({"CURR_SAVE_DIR=rfs\\"});
    writeFile(home.filePath("rfs/T1.str"), "TABELA=ZARN.T1\n");
    writeFile(home.filePath("rfs/T2.str"), "TABELA=ZARN.T2\n");
    // One line may name several families. A `/AB_` prefix limits a line to runs whose third
    // parameter is AB, so the CD line is skipped. A name that is no family, such as T1, means the
    // structure file of that name, and quotes keep a filter with blanks and commas together.
    writeFile(home.filePath("run.txt"), "REFRESH SKS,OBR\n"
                                        "/AB_REFRESH PARAM,GRUPE d:\\x\n"
                                        "/CD_REFRESH SKS\n"
                                        "PREPARE SKS,PALETE\n"
                                        "PREPARE T1 \"a = 1, b\"\n"
                                        "REFRESH T2\n");
    logOn("ZARN", "zarn");
    QStringList calls;
    // Takes the place of the real routines, so the test sees which are called and in what order
    // without touching data.
    FamilyRoutines::install([&calls](TfmRFS& window, FamilyRoutine routine) {
        QString call = FamilyRoutines::name(routine);
        if (routine == FamilyRoutine::ParseStructureFile) {
            window.tabela = window.meDyn->toPlainText().section('=', 1).trimmed();
            call += ' ' + window.tabela;
        }
        if (routine == FamilyRoutine::PrepareGeneralTable) call += ' ' + window.edSplosnoFilter->text();
        if (routine == FamilyRoutine::RefreshGroups) call += ' ' + window.edPotOBR->text();
        calls << call;
    });
    // Set by hand to show that the list clears it, so a listed refresh is not left as a mere
    // check.
    rfs->cbSKSsamoPreverjanje->setChecked(true);
    rfs->runParamType = "@" + home.filePath("run.txt");
    rfs->runParamvalue3 = "AB";
    rfs->RunCommandList();
    // The installed function refers to the local `calls`, so it has to be removed before the test
    // ends.
    FamilyRoutines::install({});

    EXPECT_EQ(calls, (QStringList{"RefreshSKS", "RefreshOBR", "RefreshParam", "RefreshGroups D:\\X", "PrepareSKS",
                                  "PreparePallets", "ParseStructureFile ZARN.T1", "PrepareGeneralTable a = 1, b",
                                  "ParseStructureFile ZARN.T2", "RefreshGeneralTable"}));
    EXPECT_FALSE(rfs->cbSKSsamoPreverjanje->isChecked());
    EXPECT_TRUE(rfs->pAutomatika);
    EXPECT_TRUE(rfs->p_autoPrepare);
    EXPECT_EQ(rfs->currTabela, "T2");
    EXPECT_EQ(rfs->edOsvFile->text(), home.filePath("rfs/T2.str"));
    EXPECT_EQ(rfs->exitCode(), 0);
}

} // namespace

namespace {

TEST_F(TfmRFSTest, ALargeRbSwitchedOffByTheListIsNotSwitchedOffAgain)
{
    createWindow();
    writeFile(home.filePath("on.txt"), "LARGERB ON\n");
    writeFile(home.filePath("onoff.txt"), "LARGERB ON\nlargerb off\n");
    logOn("ZARN", "zarn");
    const QString status = "select status from dba_rollback_segs where segment_name='LARGERB'";
    for (const char* script : {"on.txt", "onoff.txt"}) {
        DialogRecorder recorder;
        rfs->runParamType = "@" + home.filePath(script);
        rfs->RunCommandList();
        // Both scripts must give the same two messages. After `on.txt` the run itself switches the
        // segment off at its end; after `onoff.txt` it is off already, and a second switch would
        // add a third text.
        EXPECT_EQ(recorder.texts(), (QStringList{"LARGE RB is ONLINE", "LARGE RB is OFFLINE"})) << script;
        EXPECT_EQ(scalar("SYSTEM", status), "OFFLINE") << script;
    }
}

} // namespace
