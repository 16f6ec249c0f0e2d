// The notes windows on the demo: the workstation's comments file and the installation
// records DEMO and DEMO2.
#include "Comments.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "InstUsers.h"
#include "MaintenanceFixture.h"
#include "QtPrint.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Each test makes its own window and drives it through its controls. Results are checked in the
// window's dataset and, where a record was saved or deleted, by a separate query on the table.
class TfmInstUsersTest : public MaintenanceTest
{
protected:
    // The caller owns the window, which closes when the returned pointer goes out of scope at the
    // end of the test.
    std::unique_ptr<TfmInstUsers> open()
    {
        auto window = std::make_unique<TfmInstUsers>();
        window->show();
        return window;
    }

    QStringList records(TfmInstUsers& w) { return values(*w.quInst, "INST_DESC"); }
};

} // namespace

TEST_F(TfmInstUsersTest, CommentsAreSavedAndReadBackFromTheCommentsFolder)
{
    const QString folder = QDir(testing_support::testHome()).filePath(QStringLiteral("notes"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Despite its name the setting holds a folder here, with the separator at its end. The window
    // adds the file name sqlComm.txt itself.
    main->currCommentsFile = folder + QDir::separator();
    // The language is set before the window is created, and the Slovenian title expected below
    // depends on it.
    main->currLanguage = QStringLiteral("SLO");
    {
        // The block ends the first window before the second one is created, so the text can come
        // back only through the file.
        TfmComments first;
        EXPECT_EQ(first.windowTitle(), "Uporabniške pripombe");
        EXPECT_EQ(first.meComments->toPlainText(), "") << "no file yet";
        first.meComments->setPlainText(QStringLiteral("Prva vrstica\nDruga vrstica"));
        first.btSave->click();
    }
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("sqlComm.txt")));
    TfmComments second;
    EXPECT_EQ(second.meComments->toPlainText(), "Prva vrstica\nDruga vrstica");

    // This folder does not exist. The window can still be created and typed in, and the failure is
    // reported when the text is saved.
    main->currCommentsFile = QDir(testing_support::testHome()).filePath(QStringLiteral("missing/folder/"));
    TfmComments unreadable;
    unreadable.meComments->setPlainText(QStringLiteral("x"));
    unreadable.btSave->click();
    EXPECT_TRUE(messages().last().startsWith("Cannot write ")) << messages().join(" | ").toStdString();
}

TEST_F(TfmInstUsersTest, FiltersByDescriptionAndRefusesToRefreshOverOpenWork)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Users Instalation Parameters");
    EXPECT_EQ(records(*w), QStringList({"DEMO", "DEMO2"}));
    EXPECT_EQ(w->pcInst->currentWidget(), w->tsFiles);
    EXPECT_EQ(w->dbmFiles->toPlainText(), "ZRVEXE33.SQL, V7_01.SQL, V7_02.SQL");

    w->edFilter->setText(QStringLiteral("DEMO2"));
    w->btRefresh->click();
    EXPECT_EQ(records(*w), QStringList{"DEMO2"});

    // The update runs on the main session and is left uncommitted, because an open transaction on
    // that session is what makes the window refuse the refresh.
    TOracleQuery pending;
    pending.SetSession(main->osOracle);
    pending.SetSQLText(QStringLiteral("update zorv_util.zorv_inst set inst_hints = inst_hints where 1 = 0"));
    pending.Execute();
    pending.SetSQLText(QStringLiteral("update zorv_util.zorv_inst set inst_hints = 'x' where inst_desc = 'DEMO'"));
    pending.Execute();
    // With the filter emptied, an accepted refresh would list both records. That DEMO2 still
    // stands alone afterwards shows that the list was not read again.
    w->edFilter->setText(QString());
    // Another tab is chosen first, so that the return to the files tab can be seen even though the
    // refresh is refused.
    w->pcInst->setCurrentWidget(w->tsHints);
    w->btRefresh->click();
    EXPECT_EQ(messages().last(), "Finish Transaction!");
    EXPECT_EQ(records(*w), QStringList{"DEMO2"}) << "the list is kept";
    EXPECT_EQ(w->pcInst->currentWidget(), w->tsFiles);
    // Ending the transaction is all that is needed: the same click now goes through, with the
    // empty filter set before.
    main->osOracle->Rollback();
    w->btRefresh->click();
    EXPECT_EQ(records(*w), QStringList({"DEMO", "DEMO2"}));
}

TEST_F(TfmInstUsersTest, ARecordIsEditedOnlyThroughTheNavigatorAndCommitted)
{
    // The labels and tab titles are expected in Slovenian, so the language must be set before the
    // window opens.
    main->currLanguage = QStringLiteral("SLO");
    auto w = open();
    EXPECT_EQ(w->laDesc->text(), "Instalacija:");
    EXPECT_EQ(w->pcInst->tabText(2), "Operacijski sistem");
    ASSERT_TRUE(moveTo(*w->quInst, "INST_DESC", "DEMO2"));
    QTest::keyClicks(w->dbeVersion, QStringLiteral("V9"));
    EXPECT_EQ(w->quInst->State(), dsBrowse) << "typing alone does not edit";

    // The template depends on the record's state. Entering the tab while browsing leaves the memo
    // empty; entering it again after Edit fills the empty memo.
    w->pcInst->setCurrentWidget(w->tsOS);
    EXPECT_EQ(w->dbmOS->toPlainText(), "") << "a browsed record gets no template";
    w->pcInst->setCurrentWidget(w->tsFiles);
    w->dbnInst->BtnClick(nbEdit);
    w->pcInst->setCurrentWidget(w->tsOS);
    EXPECT_EQ(w->dbmOS->toPlainText(), "OS                   :   \nHARD DISK    :   \nMEMORY        :  \n");
    // The old text is selected so that the typed value replaces it instead of being added to it.
    w->dbeVersion->selectAll();
    QTest::keyClicks(w->dbeVersion, QStringLiteral("V7_03"));
    w->dbnInst->BtnClick(nbPost);
    // Both changes must have been saved by the one Post: the typed version, and the template,
    // whose first two characters are OS.
    EXPECT_EQ(column("ADMIN", "select inst_version||'|'||substr(inst_os,1,2) from zorv_util.zorv_inst where "
                              "inst_desc='DEMO2'"),
              QStringList{"V7_03|OS"});
}

TEST_F(TfmInstUsersTest, ANewRecordIsAddedInUpperCaseAndDeleted)
{
    auto w = open();
    w->dbnInst->BtnClick(nbInsert);
    // Description and instance are typed in lower case, and the query below finds TEST and TST
    // only if they were stored in upper case.
    QTest::keyClicks(w->dbeDesc, QStringLiteral("test"));
    QTest::keyClicks(w->dbeInstance, QStringLiteral("tst"));
    w->pcInst->setCurrentWidget(w->tsOS);
    EXPECT_TRUE(w->dbmOS->toPlainText().startsWith("OS "));
    w->dbnInst->BtnClick(nbPost);
    EXPECT_EQ(column("ADMIN", "select inst_instance from zorv_util.zorv_inst where inst_desc='TEST'"),
              QStringList{"TST"});

    // A second record is posted with nothing filled in. The refusal gives a message and leaves the
    // dataset inserting, so Cancel is needed to leave that state before the test moves to another
    // record.
    w->dbnInst->BtnClick(nbInsert);
    w->dbnInst->BtnClick(nbPost);
    EXPECT_FALSE(messages().isEmpty()) << "a required field left empty";
    EXPECT_EQ(w->quInst->State(), dsInsert);
    w->dbnInst->BtnClick(nbCancel);

    ASSERT_TRUE(moveTo(*w->quInst, "INST_DESC", "TEST"));
    // The answer has to be queued before the click, because the question comes up while the click
    // is being handled.
    dialogs->queue(mrYes);
    w->dbnInst->BtnClick(nbDelete);
    EXPECT_EQ(column("ADMIN", "select count(*) from zorv_util.zorv_inst where inst_desc='TEST'"), QStringList{"0"});
}
