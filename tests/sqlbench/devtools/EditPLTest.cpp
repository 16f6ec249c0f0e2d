// The PL/SQL editor against the demo: the compile road, files and its tools.
#include "EditPL.h"

#include "CThemedDBGrid.h"
#include "CodeEditor.h"
#include "DevToolsFixture.h"
#include "QtPrint.h"
#include "RecentFiles.h"
#include "ShellTestSupport.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TestHome.h"
#include "driver/EmbeddedDriver.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QToolButton>

namespace {

class TfmEditPLTest : public DevToolsTest
{
protected:
    void SetUp() override
    {
        DevToolsTest::SetUp();
        if (IsSkipped()) return;
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(RecentFiles::defaultPath());
        demoFile = QDir(testing_support::testHome()).filePath("PCKDEMO.SQL");
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZORV_DEMO_DIR "/files/PLSQL/PCK/PCKDEMO.SQL"), demoFile));
        QFile::setPermissions(demoFile, QFile::ReadOwner | QFile::WriteOwner);
        editor = std::make_unique<TfmEditPL>();
    }

    void TearDown() override
    {
        editor.reset();
        DevToolsTest::TearDown();
    }

    // The 1-based editor line that holds the text.
    int lineOf(const QString& text) { return int(editor->mePLSQL->lines().indexOf(text)) + 1; }

    void replaceLine(const QString& from, const QString& to)
    {
        QStringList lines = editor->mePLSQL->lines();
        lines[lines.indexOf(from)] = to;
        editor->mePLSQL->setLines(lines);
    }

    QString demoFile;
    std::unique_ptr<TfmEditPL> editor;
};

TEST_F(TfmEditPLTest, CompilesWithAnErrorAtItsEditorLineThenFixed)
{
    logOn("ZARN");
    ASSERT_TRUE(editor->naloziFile(demoFile));
    const QString good = QStringLiteral("    RETURN v_count;");
    const int line = lineOf(good);
    ASSERT_GT(line, 0);
    replaceLine(good, "    RETURN v_nosuch;");

    editor->spCompile->click();
    EXPECT_EQ(editor->edStatus->text(), "NOK");
    ASSERT_FALSE(editor->ListaNapak().empty());
    EXPECT_EQ(editor->ListaNapak().front().objekt, "PCKDEMO");
    EXPECT_EQ(editor->ListaNapak().front().vrsta, line);
    EXPECT_FALSE(editor->paPLSQLError->isHidden());
    EXPECT_TRUE(editor->meError->toPlainText().startsWith(QString::number(line) + "/"))
        << editor->meError->toPlainText().toStdString();
    EXPECT_EQ(editor->mePLSQL->caretLine(), line);
    EXPECT_EQ(status("ZARN", "PCKDEMO", "PACKAGE BODY"), "INVALID");

    replaceLine("    RETURN v_nosuch;", good);
    editor->spCompile->click();
    EXPECT_EQ(editor->edStatus->text(), "OK");
    EXPECT_TRUE(editor->ListaNapak().empty());
    EXPECT_TRUE(editor->paPLSQLError->isHidden());
    EXPECT_EQ(status("ZARN", "PCKDEMO", "PACKAGE BODY"), "VALID");
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(" | ").toStdString();
}

TEST_F(TfmEditPLTest, AnOwnerInTheHeaderCompilesForThatOwnerAndAnInvalidUnitIsNeverOK)
{
    // As ADMIN; the header names ZARN. The unit compiles INVALID without errors of its own
    // when what it uses is invalid.
    editor->mePLSQL->setLines(
        {"CREATE OR REPLACE PROCEDURE ZARN.PRC_USES_BROKEN IS", "BEGIN", "  PRC_BROKEN;", "END;", "/"});
    editor->spCompile->click();
    EXPECT_EQ(status("ZARN", "PRC_USES_BROKEN", "PROCEDURE"), "INVALID");
    EXPECT_EQ(status("ADMIN", "PRC_USES_BROKEN", "PROCEDURE"), "MISSING");
    EXPECT_EQ(editor->edStatus->text(), "NOK");
}

TEST_F(TfmEditPLTest, AutoCompileClosesTheWindowOnlyAfterACleanCompile)
{
    editor->show();
    editor->AutoCompile = true;
    editor->mePLSQL->setLines({"CREATE OR REPLACE PROCEDURE ZARN.PRC_AUTO IS", "BEGIN", "  nosuch;", "END;"});
    editor->spCompile->click();
    EXPECT_EQ(editor->edStatus->text(), "NOK");
    EXPECT_EQ(editor->ListaNapak().front().vrsta, 3);
    EXPECT_TRUE(editor->isVisible());

    editor->mePLSQL->setLines({"CREATE OR REPLACE PROCEDURE ZARN.PRC_AUTO IS", "BEGIN", "  NULL;", "END;"});
    editor->spCompile->click();
    EXPECT_EQ(editor->edStatus->text(), "OK");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->AutoCompile);
}

TEST_F(TfmEditPLTest, AFailedCompileLeavesTheEditorReadyToCompileAgainAndToClose)
{
    editor->show();
    editor->mePLSQL->setLines({"CREATE OR REPLACE PROCEDURE ZARN.PRC_AFTER_KILL IS", "BEGIN", "  NULL;", "END;"});
    // The main session was killed: every call of the compile fails.
    const auto failCalls = [this](int count) {
        const auto lock = main->osOracle->Lock();
        inst::injectFault(main->osOracle->Connection(), 28, count);
    };
    failCalls(100);
    editor->spCompile->click();
    failCalls(0);
    EXPECT_TRUE(dialogs->texts().join('|').contains("ORA-00028")) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(editor->edStatus->text(), "NOK");
    EXPECT_TRUE(editor->spCompile->isEnabled());

    editor->spCompile->click();
    EXPECT_EQ(editor->edStatus->text(), "OK") << dialogs->texts().join('|').toStdString();
    EXPECT_TRUE(editor->close());
}

TEST_F(TfmEditPLTest, RefusesWhileAWorksheetOrTheMainSessionHoldsATransaction)
{
    editor->mePLSQL->setLines(
        {"CREATE OR REPLACE PROCEDURE ZARN.PRC_REFUSED IS", "BEGIN", "  NULL;", "END;"});
    TOracleQuery change;
    change.SetSession(main->osOracle);
    change.SetSQLText("update zarn.ka000hed set desc_000 = desc_000");
    change.Execute();
    editor->spCompile->click();
    main->osOracle->Rollback();

    auto* workSheet = new TestWorkSheet;
    workSheet->setObjectName("WorkSheet_1");
    workSheet->inTransaction = true;
    main->mdiArea->addSubWindow(workSheet)->show();
    editor->spCompile->click();
    EXPECT_EQ(dialogs->texts(),
              QStringList({"Open transaction in the main session. Compiling is not available!",
                           "Open transaction. Compiling is not available!"}));
    EXPECT_EQ(status("ZARN", "PRC_REFUSED", "PROCEDURE"), "MISSING");
    EXPECT_EQ(workSheet->askedAlias, "DEMO");
}

TEST_F(TfmEditPLTest, LoadsThroughTheRecentFilesAndAsksBeforeDroppingChanges)
{
    dialogs->queue(mrOk, demoFile);
    editor->spLoad->click(); // no recent file yet: the open dialog
    EXPECT_TRUE(editor->windowTitle().startsWith("PCKDEMO.SQL  (ADMIN@DEMO)"))
        << editor->windowTitle().toStdString();
    ASSERT_EQ(RecentFiles::read(RecentFiles::defaultPath()).entries().size(), 1u);

    editor->mePLSQL->appendPlainText("-- changed");
    dialogs->queue(mrNo); // Save Changes?
    editor->spNew->click();
    EXPECT_TRUE(editor->mePLSQL->toPlainText().isEmpty());

    editor->spLoad->click();
    ASSERT_FALSE(editor->lbRecent->isHidden());
    EXPECT_EQ(editor->lbRecent->item(0)->text(),
              "PCKDEMO         " + QDir(testing_support::testHome()).path() + "/");
    emit editor->lbRecent->itemDoubleClicked(editor->lbRecent->item(0));
    EXPECT_TRUE(editor->lbRecent->isHidden());
    EXPECT_TRUE(editor->mePLSQL->toPlainText().startsWith("CREATE OR REPLACE PACKAGE PCKDEMO IS"));
    EXPECT_EQ(dialogs->texts().count("Save Changes"), 1);

    editor->mePLSQL->appendPlainText("-- saved");
    editor->spSave->click();
    QFile file(demoFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.endsWith("END PCKDEMO;\r\n/\r\n-- saved\r\n") || bytes.endsWith("-- saved"))
        << "the file keeps its line breaks: " << bytes.right(40).toStdString();
}

TEST_F(TfmEditPLTest, ToolsPanelInsertsColumnsAndKeepsTemplates)
{
    QGuiApplication::clipboard()->setText("x.");
    editor->spDataBase->click();
    ASSERT_FALSE(editor->paPLUtil->isHidden());
    editor->cbUsers->setCurrentText("ZARN");
    editor->cbUsersExit();
    editor->cbTables->setCurrentText("KA000HED");
    editor->cbTablesCloseUp();
    ASSERT_GT(editor->sgColumns->rowCount(), 1);
    EXPECT_EQ(editor->sgColumns->item(0, 0)->text(), "SIFRA000");
    editor->sgColumns->setCurrentCell(0, 0);
    editor->sgColumnsDblClick();
    EXPECT_EQ(editor->mePLSQL->toPlainText(), "x.SIFRA000,");
    EXPECT_FALSE(editor->btTableConstruct->isEnabled()) << "until the table tools are registered";

    editor->edTemplate->setText("C");
    editor->btFindTpl->click();
    ASSERT_FALSE(editor->dbgTemplate->isHidden());
    EXPECT_EQ(editor->edTemplate->text(), "CUR");
    EXPECT_TRUE(editor->meTemplate->toPlainText().startsWith("DECLARE"));

    editor->btNewTpl->click();
    EXPECT_FALSE(editor->btUpdateTpl->isEnabled());
    editor->edTemplate->setText("NEWT");
    editor->edDesc->setText("A new one");
    editor->meTemplate->setPlainText("NULL; -- :?");
    editor->btSaveTpl->click();
    EXPECT_EQ(column("ZORV_UTIL", "select tpl_desc from zorv_util.zorv_pl_tpl where tpl_sifra = 'NEWT'"),
              QStringList{"A new one"})
        << "Save commits the template";
    QGuiApplication::clipboard()->setText("longer than ten characters");
    editor->btCopyTpl->click();
    EXPECT_TRUE(editor->mePLSQL->lines().contains("NULL; -- ?"))
        << editor->mePLSQL->toPlainText().toStdString();
}

} // namespace
