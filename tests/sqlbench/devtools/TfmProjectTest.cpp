// The project window against the demo project DEMO, whose files lie in a copy of the
// demo's PL/SQL folder in the program folder.
#include "CreateScript.h"
#include "DevToolsFixture.h"
#include "EditPL.h"
#include "Project.h"
#include "QtPrint.h"
#include "TOracleDataSet.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Tests the project window on real files and real project rows. SetUp copies the demo's PL/SQL
// files below the program folder, grants the rights on the project table, logs on as ZARN and
// selects the project, in this order and before a window is opened. The tests then list, compile,
// search, add rows and join files, and read the outcome from the window, the recorded dialogs, the
// files or the database.
class TfmProjectTest : public DevToolsTest
{
protected:
    void SetUp() override
    {
        DevToolsTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before the logon is used.
        if (IsSkipped()) return;
        home = QDir(qEnvironmentVariable("ZORV_HOME"));
        const QDir files(QStringLiteral(ZORV_DEMO_DIR "/files/PLSQL"));
        QDirIterator demoFiles(files.path(), QDir::Files, QDirIterator::Subdirectories);
        while (demoFiles.hasNext()) {
            const QString from = demoFiles.next();
            const QString to = home.filePath("PLSQL/" + files.relativeFilePath(from));
            // QFile::copy does not create folders, so the target folder is made first.
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
        // The demo project's units belong to ZARN, who compiles them.
        ASSERT_EQ(sql("ZORV_UTIL", "grant select, insert, update, delete on zorv_pl to zarn"), "");
        logOn("ZARN");
        // The window takes its project and type from these fields when it opens.
        main->CurrentActiveProject = "DEMO";
        main->CurrentActiveType = "ALL";
        main->show();
    }

    TfmProject* open()
    {
        main->mmProjectOpen->trigger();
        return qobject_cast<TfmProject*>(main->mdiArea->subWindowList().last()->widget());
    }

    // Walks the dataset as the window has filtered it and puts it back on the first row, so that a
    // later step does not start at the end.
    QStringList names(TfmProject& window)
    {
        QStringList found;
        TOracleDataSet& rows = *window.quZORV_PL;
        for (rows.First(); !rows.Eof(); rows.Next())
            found << rows.FieldByName("NAME").AsString();
        rows.First();
        return found;
    }

    // The MDI area also holds the project window; the cast keeps the editors alone.
    QList<TfmEditPL*> editors()
    {
        QList<TfmEditPL*> found;
        for (QMdiSubWindow* child : main->mdiArea->subWindowList())
            if (auto* editor = qobject_cast<TfmEditPL*>(child->widget())) found << editor;
        return found;
    }

    // The program folder of the test, with the copied files under PLSQL.
    QDir home;
};

TEST_F(TfmProjectTest, ListsTheProjectWithItsFilesAndCompilesOne)
{
    TfmProject* window = open();
    EXPECT_EQ(fmProject, window);
    EXPECT_TRUE(window->windowTitle().startsWith("PROJECT  (ZARN@DEMO)"));
    // The drive row is not counted as an alias.
    EXPECT_EQ(window->Aliases().count(), 1);
    EXPECT_EQ(names(*window), (QStringList{"PCKDEMO", "GETSEQUENCE", "BTKA007PAR", "PRC_BROKEN"}));
    // Record numbers start at 1, so 2 is GETSEQUENCE in the list above. The click handler then
    // loads the file of that row.
    window->quZORV_PL->SetRecNo(2);
    window->dbgListClick();
    EXPECT_EQ(window->activeFile, home.filePath("PLSQL/PCK/GETSEQUENCE.SQL"));
    EXPECT_TRUE(window->meFile->toPlainText().startsWith("CREATE OR REPLACE FUNCTION GETSEQUENCE"));

    ASSERT_EQ(sql("ZARN", "alter function getsequence compile"), "");
    window->tbCompile->click();
    EXPECT_TRUE(editors().isEmpty()) << "a compile without errors closes its editor";
    EXPECT_EQ(status("ZARN", "GETSEQUENCE", "FUNCTION"), "VALID");

    // The lower-case entry is stored in upper case and narrows the list at once.
    window->cbType->setEditText("package");
    EXPECT_EQ(main->CurrentActiveType, "PACKAGE");
    EXPECT_EQ(names(*window), QStringList{"PCKDEMO"});
    // The name filter works together with the type filter still set, and no package matches "X".
    window->edName->setText("X");
    EXPECT_TRUE(names(*window).isEmpty());
}

TEST_F(TfmProjectTest, CompileAllListsAFileThatFailsAndSkipsFarPositions)
{
    QFile broken(home.filePath("PLSQL/PCK/PCKDEMO.SQL"));
    ASSERT_TRUE(broken.open(QIODevice::Append));
    // The added procedure calls a routine that the package does not have. Oracle still creates it,
    // but as INVALID, and the package in front of it in the same file compiles.
    broken.write("CREATE OR REPLACE PROCEDURE PCKDEMO_USER IS BEGIN PCKDEMO.NO_SUCH_CALL; END;\n/\n");
    broken.close();
    TfmProject* window = open();
    window->tbCompileAll->click();
    const QStringList texts = dialogs->texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), home.filePath("PLSQL/PCK/PCKDEMO.SQL") + "\r") << "only the broken file";
    EXPECT_EQ(status("ZARN", "PCKDEMO_USER", "PROCEDURE"), "INVALID");
    ASSERT_EQ(editors().size(), 1) << "the failing file is opened with its errors";
    EXPECT_FALSE(editors().first()->ListaNapak().empty());
    EXPECT_EQ(status("ZARN", "PRC_BROKEN", "PROCEDURE"), "INVALID") << "position 150 is left out";
}

TEST_F(TfmProjectTest, SearchWaitsForTheEditorItOpened)
{
    TfmProject* window = open();
    window->edSearch->setText("sq_");
    // First answer: Yes to the match in GETSEQUENCE, which opens its editor and makes the search
    // wait.
    dialogs->queue(mrYes);
    // The editor opened for GETSEQUENCE is closed once it shows; the search then goes on
    // and the next match is cancelled. Closing the project window would end the wait too.
    QStringList titles;
    QTimer closer;
    // Counts the timer ticks without an open editor. After 500 of them at 10 ms, about five
    // seconds, the project window is closed so that the test cannot hang.
    int ticks = 0;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (editors().isEmpty()) {
            if (++ticks > 500) window->parentWidget()->close();
            return;
        }
        // The title is noted before the close, as the editor may be gone afterwards.
        titles << editors().first()->windowTitle();
        editors().first()->parentWidget()->close();
    });
    // The timer must run before btSearchClick, which does not return while it waits; the ticks
    // arrive through the events handled during that wait.
    closer.start(10);
    // Second answer: Cancel for the next match, which ends the search.
    dialogs->queue(mrCancel);
    window->btSearchClick();
    closer.stop();
    EXPECT_TRUE(dialogs->texts().contains("EDIT : GETSEQUENCE"));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_TRUE(titles.first().endsWith("GETSEQUENCE.SQL"));
    EXPECT_TRUE(window->nadaljuj);
}

TEST_F(TfmProjectTest, RowsAddedFromFilesAndAliasRows)
{
    TfmProject* window = open();
    // One answer of the file dialog carries two files, separated by a line break. The first lies
    // in an alias folder written in another case, the second in a folder without an alias.
    dialogs->queue(mrOk, home.filePath("plsql/pck/NEWUNIT.sql") + "\n" + home.filePath("other/Second.sql"));
    window->tbInsertClick();
    const QStringList stored = column("ADMIN", "select name || ' ' || file_dir || ' ' || type || ' ' || position "
                                               "from zorv_util.zorv_pl where description = 'desc' order by name");
    // The folder plsql/pck is stored as #PCK, the other one as its full path in upper case. The
    // names lose their extension but keep their case.
    EXPECT_EQ(stored, (QStringList{"NEWUNIT #PCK ALL 1", "Second " + home.filePath("OTHER").toUpper() + " ALL 1"}));

    // This entry switches the list from project units to the alias rows.
    window->cbActiveProject->setEditText("directory");
    EXPECT_FALSE(window->miFindPath->isEnabled());
    window->quZORV_PL->Append();
    window->quZORV_PL->FieldByName("NAME").SetAsString("OUT");
    window->quZORV_PL->FieldByName("FILE_DIR").SetAsString("#drive\\out");
    // Posting completes the alias row: OUT gets its "#", the folder goes to upper case and the
    // position becomes -1000.
    window->quZORV_PL->Post();
    EXPECT_EQ(column("ADMIN", "select file_dir || ' ' || position from zorv_util.zorv_pl where name = '#OUT'"),
              QStringList{"#DRIVE\\OUT -1000"});
}

TEST_F(TfmProjectTest, AJoinedScriptHoldsEachFileOnce)
{
    TfmProject* window = open();
    window->cbType->setEditText("");
    // The script text is built from the rows the window currently lists, so the type filter is
    // cleared before this object is made.
    TfmCreateScript script(*window);
    const QString text = script.meCreate->toPlainText();
    EXPECT_EQ(text.count("CREATE OR REPLACE PACKAGE PCKDEMO"), 1);
    EXPECT_EQ(text.count("CREATE OR REPLACE FUNCTION GETSEQUENCE"), 1);
    EXPECT_EQ(text.count("CREATE OR REPLACE TRIGGER BTKA007PAR"), 1);
    EXPECT_FALSE(text.contains("PRC_BROKEN"));
    EXPECT_LT(text.indexOf("PACKAGE PCKDEMO"), text.indexOf("FUNCTION GETSEQUENCE")) << "packages first";

    // Without a name nothing is written, and the operator is told.
    script.btCreate->click();
    EXPECT_EQ(dialogs->texts().last(), "DEFINE SCRIPT NAME!");
    script.edName->setText("install");
    script.edFolder->setText(home.path());
    script.btCreate->click();
    EXPECT_EQ(dialogs->texts().last(), "SCRIPT IS PREPARED");
    // The name "install" is turned into upper case and given the extension.
    QFile written(home.filePath("INSTALL.SQL"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file is written with CR LF, and a "/" line parts one unit from the next.
    EXPECT_TRUE(written.readAll().contains("\r\n/\r\nCREATE OR REPLACE")) << "each file closed by a \"/\" line";
}

} // namespace
