// The settings window against the demo: the settings written to MONITOR.INI and read back,
// the macro file edited whole, and the Oracle version parameter of the utility schema.
#include "Setup.h"

#include "DemoWindowFixture.h"
#include "IniFile.h"
#include "MainSettings.h"
#include "QtPrint.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TestHome.h"
#include "iKript.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>

namespace {

class TFmSetupTest : public DemoWindowTest
{
protected:
    // autoSave is set before show(), so the window knows its mode when it appears; with true,
    // tiAutoSave is found running right after this call.
    std::unique_ptr<TFmSetup> open(bool autoSave = false)
    {
        auto window = std::make_unique<TFmSetup>();
        window->autoSave = autoSave;
        window->show();
        return window;
    }

    static QString ini(const QString& section, const QString& key)
    {
        // A new IniFile is opened on each call, so the answer comes from the disk and not from the
        // window. The "<absent>" default tells a key that is not there from one with an empty
        // value.
        return win::IniFile(monitorIniPath()).readString(section, key, QStringLiteral("<absent>"));
    }

    static QString macroFile() { return QDir(testing_support::testHome()).filePath(QStringLiteral("TEST.MCR")); }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // A fatal assertion ends only this helper and not the test that called it; the test would
        // then go on without its file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // "<missing>" keeps a file that cannot be opened apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

} // namespace

// Sends values through the window into main and MONITOR.INI, then loads them into a second
// TfmMain.
TEST_F(TFmSetupTest, SavedSettingsAreReadBackWithSlovenianValuesAndNoPassword)
{
    // The language also decides the window's title, so it has to be set before open().
    main->currLanguage = QStringLiteral("SLO");
    main->connPassword = QStringLiteral("admin");
    main->currLoader = QStringLiteral("IMP80");
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Nastavitve");
    w->edScriptDir->setText(QStringLiteral("C:\\skripte\\čšž"));
    w->edPrProject->setText(QStringLiteral("Šolski projekt"));
    w->edComment->setText(QStringLiteral("/data/pripombe"));
    w->edLargeRB->setText(QStringLiteral("velikrb"));
    w->cbSavePassword->setChecked(false);
    w->btSaveToDisk->click();
    EXPECT_FALSE(w->isVisible());

    EXPECT_EQ(ini("PL/SQL", "CURR_PASSWORD"), "xxxxx");
    EXPECT_EQ(ini("PL/SQL", "CURR_PASSWORDUTIL"), "xxxxx");
    EXPECT_EQ(ini("PL/SQL", "CURR_LOADER"), "IMP80");
    // The flag belongs to the section MONITOR; the next check makes sure that the same key is not
    // written under PL/SQL too.
    EXPECT_EQ(ini("MONITOR", "CURR_SHRANI"), "N");
    EXPECT_EQ(ini("PL/SQL", "CURR_SHRANI"), "<absent>");
    // Searches the raw bytes, so the password would be found under whatever key it was written.
    // The search is case-sensitive and therefore not disturbed by the user name ADMIN.
    EXPECT_FALSE(readFile(monitorIniPath()).contains("admin"));

    // A new object has none of the values typed above, so what it shows after readMainSettings()
    // was read and not left over.
    TfmMain fresh;
    readMainSettings(fresh);
    EXPECT_EQ(fresh.currentScriptDir, "C:\\skripte\\čšž");
    EXPECT_EQ(fresh.CurrentActiveProject, "Šolski projekt");
    // Two values come back changed: the comment folder gains its closing separator, and "velikrb"
    // is stored in upper case.
    EXPECT_EQ(fresh.currCommentsFile, "/data/pripombe/");
    EXPECT_EQ(fresh.currLargeRBName, "VELIKRB");
    EXPECT_EQ(fresh.currLanguage, "SLO");
    EXPECT_EQ(fresh.connUser, "ADMIN");
    EXPECT_EQ(fresh.connServer, "DEMO");
}

// Walks the file from key to key and requires each one to start further on than the one before.
TEST_F(TFmSetupTest, KeysAreWrittenInTheirOrder)
{
    auto w = open();
    w->btSaveToDisk->click();
    const QString text = QString::fromUtf8(readFile(monitorIniPath()));
    const QStringList order = {"CURR_DIR=",       "CURR_PART_DIR=",    "CURR_REFRESH_DIR=", "VER_OWNER=",
                               "CURR_MACRO_FILE=", "CURR_DATE_FORMAT=", "CURR_USER=",        "CURR_LANGUAGE=",
                               "CURR_OWNER=",      "CURR_EDIT_HEIGHT=", "CURR_PASSWORD=",    "CURR_UNICODE="};
    qsizetype at = -1;
    for (const QString& key : order) {
        // The newline ties the match to the start of a line. A key that is not found gives -1,
        // which is never greater than the last position, so a missing key fails as well as a
        // misplaced one.
        const qsizetype next = text.indexOf(QStringLiteral("\n") + key);
        EXPECT_GT(next, at) << key.toStdString();
        at = next;
    }
}

TEST_F(TFmSetupTest, CommentFolderGetsOneTrailingBackslash)
{
    // The separator added is the one the path already uses: "/data/notes" gets "/". A path that
    // ends in "/" or "\" stays as typed.
    const std::pair<QString, QString> cases[] = {
        {"/data/notes", "/data/notes/"},
        {"/data/notes/", "/data/notes/"},
        {"D:\\notes\\", "D:\\notes\\"},
    };
    for (const auto& [typed, stored] : cases) {
        // btChangeParam closes the window, so each case needs a new one.
        auto w = open();
        w->edComment->setText(typed);
        w->btChangeParam->click();
        EXPECT_EQ(main->currCommentsFile, stored) << typed.toStdString();
    }
}

// One wrong field has to hold back the whole save: the window stays open, main keeps its format
// and no file is made.
TEST_F(TFmSetupTest, RefusedDateFormatKeepsTheWindowAndTheOldFormat)
{
    main->currentDateFormat = QStringLiteral("DD.MM.YYYY");
    auto w = open();
    w->edDateFormat->setText(QStringLiteral("QQ.ZZ"));
    w->edLoader->setText(QStringLiteral("IMP90"));
    w->btSaveToDisk->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(dialogs->texts().contains("Wrong DATE FORMAT")) << dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(main->currentDateFormat, "DD.MM.YYYY");
    // Shows that the format is checked before MONITOR.INI is written.
    EXPECT_FALSE(QFile::exists(monitorIniPath()));

    w->edDateFormat->setText(QStringLiteral("YYYY-MM-DD"));
    w->btChangeParam->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(main->currentDateFormat, "YYYY-MM-DD");
    // The loader was typed before the refused save, so the window kept the other entries for the
    // second attempt.
    EXPECT_EQ(main->currLoader, "IMP90");
}

// The cases share one window. "#x" falls back to the "," held in main, not to the "#9" accepted
// just before it.
TEST_F(TFmSetupTest, DescriptorAfterHashMustBeANumber)
{
    main->currDescriptor = QStringLiteral(",");
    auto w = open();
    const std::pair<QString, QString> cases[] = {{"#9", "#9"}, {"#x", ","}, {";", ";"}};
    for (const auto& [typed, kept] : cases) {
        w->edDesc->setText(typed);
        // setText() does not move the focus, so the exit handler is called by hand.
        w->edDescExit();
        EXPECT_EQ(w->edDesc->text(), kept) << typed.toStdString();
    }
    // Exactly one message for three cases: only "#x" is complained about.
    EXPECT_EQ(dialogs->texts(), QStringList{"After # there must be a valid number"});
}

TEST_F(TFmSetupTest, ToolButtonSavesAndClosesByItself)
{
    main->currLoader = QStringLiteral("IMP81");
    auto w = open(true);
    ASSERT_TRUE(w->tiAutoSave->isActive());
    EXPECT_EQ(w->tiAutoSave->interval(), 500);
    // Calls the timer's handler directly instead of waiting out the 500 ms.
    w->tiAutoSaveTimer();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ini("PL/SQL", "CURR_LOADER"), "IMP81");
}

// In the macro file "#" and a letter open a shortcut, "/" and a name open a macro, and the lines
// up to the next such header are the body.
TEST_F(TFmSetupTest, MacroFileRoundTripKeepsEveryPopupEntry)
{
    // The blanks at the ends of lines and the indented line are deliberate: they must survive the
    // round trip.
    QByteArray text = "#S\r\nselect * from \r\n  dual\r\n#D\r\ndelete \r\n/Select\r\nselect 1\r\nfrom dual\r\n";
    // 2 to 26 makes 25 macros, 26 together with "Select".
    for (int n = 2; n <= 26; ++n)
        text += "/macro " + QByteArray::number(n) + "\r\nbody " + QByteArray::number(n) + "\r\n";
    writeFile(macroFile(), text);
    main->currMacroFile = macroFile();
    auto w = open();
    EXPECT_EQ(w->sgMacro->rowCount(), 2);
    // The cell keeps the file's CR LF, while the text editor hands back plain line feeds, as the
    // check of meMacro shows. Saving has to put CR LF back for the bytes to match.
    EXPECT_EQ(w->sgMacro->item(0, 1)->text(), "select * from \r\n  dual");
    ASSERT_EQ(w->sgMC->count(), 26);
    EXPECT_EQ(w->sgMC->item(0)->text(), "Select");
    EXPECT_EQ(w->meMacro->toPlainText(), "select 1\nfrom dual");

    w->showMacros();
    w->sbSaveClick();
    EXPECT_EQ(readFile(macroFile()), text);
    EXPECT_EQ(dialogs->texts().last(), "ShortCuts/Macros successfuly saved");
}

// Moves, adds and deletes entries before one save, then provokes the two ways in which a save can
// fail.
TEST_F(TFmSetupTest, MacroEditsAreSavedAndHeaderLikeBodiesRefused)
{
    writeFile(macroFile(), "#S\r\nselect\r\n/First\r\none\r\n/Second\r\ntwo\r\n");
    main->currMacroFile = macroFile();
    auto w = open();
    w->showMacros();
    w->moveMacro(1, 0);
    w->sbNewClick();
    // sbNewClick() leaves the new entry current, so the name and the body set here belong to it.
    w->sgMC->currentItem()->setText(QStringLiteral("Third"));
    w->meMacro->setPlainText(QStringLiteral("three"));
    // The same delete button serves both pages; the shortcuts must be showing for it to remove
    // "#S" and not a macro.
    w->showShortcuts();
    w->sgMacro->setCurrentCell(0, 0);
    w->sbDeleteClick();
    w->sbSaveClick();
    EXPECT_EQ(readFile(macroFile()), "/Second\r\ntwo\r\n/First\r\none\r\n/Third\r\nthree\r\n");

    w->showMacros();
    w->sgMC->setCurrentRow(0);
    // The second line begins with "/", which the file format takes for a header. The save is
    // refused and the file keeps its earlier content.
    w->meMacro->setPlainText(QStringLiteral("two\n/ not a header"));
    w->sbSaveClick();
    EXPECT_TRUE(dialogs->texts().last().contains("would be read back as a new macro")) << dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(readFile(macroFile()), "/Second\r\ntwo\r\n/First\r\none\r\n/Third\r\nthree\r\n");

    w->edShortFile->setText(QDir(testing_support::testHome()).filePath(QStringLiteral("no/such/dir/X.MCR")));
    w->sgMC->setCurrentRow(0);
    // The body is made valid again so that the save gets as far as writing, where the folder that
    // does not exist stops it.
    w->meMacro->setPlainText(QStringLiteral("two"));
    w->sbSaveClick();
    EXPECT_EQ(dialogs->texts().last(), "Error on Writing to file " + w->edShortFile->text() + " !");
    EXPECT_EQ(w->sgMC->count(), 3);
}

TEST_F(TFmSetupTest, OracleVersionIsCommittedForOtherSessions)
{
    // Without the row, the first round has to create it and the second has to change "8.1" to
    // "19". Comparing with a one-element list also catches a second row.
    sql(QStringLiteral("ADMIN"), QStringLiteral("delete from zorv_util.zorvantsys where syssprem='OracleVersion'"));
    // Work the main session has open stays its own.
    sql(QStringLiteral("ADMIN"), QStringLiteral("create table admin.pending (n number)"));
    TOracleQuery insert;
    insert.SetSession(main->osOracle);
    insert.SetSQLText(QStringLiteral("insert into admin.pending values (1)"));
    // Left uncommitted on purpose; the count at the end depends on it.
    insert.Execute();
    for (const QString value : {QStringLiteral("8.1"), QStringLiteral("19")}) {
        auto w = open();
        w->showSystemParameter();
        EXPECT_EQ(w->pcSetup->currentWidget(), w->TabSys);
        w->edSysVersion->setText(value);
        w->sysSysSave->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(column(QStringLiteral("ADMIN"), QStringLiteral("select sysvred from zorv_util.zorvantsys where "
                                                                 "syssprem='OracleVersion'")),
                  QStringList{value});
    }
    // column() does not see the pending row, so saving the parameter did not commit the main
    // session's transaction along with its own.
    EXPECT_EQ(column(QStringLiteral("ADMIN"), QStringLiteral("select count(*) from admin.pending")),
              QStringList{"0"});
    auto w = open();
    w->showSystemParameter();
    EXPECT_EQ(w->edSysVersion->text(), "19");
}
