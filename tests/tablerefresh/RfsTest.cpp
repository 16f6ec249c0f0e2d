#include "DialogRecorder.h"
#include "IDialogs.h"
#include "IFileInfo.h"
#include "QtPrint.h"
#include "TestHome.h"
#include "XBase1.h"
#include "fmDBF.h"
#include "fmRFS.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(TableRefresh, MainWindowIsTitledWithItsVersion)
{
    TfmRFS rfs;
    EXPECT_EQ(fmRFS, &rfs);
    EXPECT_EQ(rfs.p_nizMain, QString::fromUtf8("OSVEŽEVANJE TABEL"));
    const QString expected = rfs.p_nizMain + versionTitle(QCoreApplication::applicationFilePath());
    EXPECT_EQ(rfs.pOrgMainCaption, expected);
    EXPECT_EQ(rfs.windowTitle(), expected);
}

TEST(TableRefresh, MessageDialogAlwaysSpeaksSlovenian)
{
    TfmRFS rfs;
    std::unique_ptr<TMessageForm> dialog(
        CreateMsgDlgForm("Nadaljujem?", mtConfirmation, {mbYes, mbNo, mbCancel}));
    EXPECT_EQ(dialog->findChild<QPushButton*>("Yes")->text(), "&Da");
    EXPECT_EQ(dialog->findChild<QPushButton*>("No")->text(), "&Ne");
    EXPECT_EQ(dialog->findChild<QPushButton*>("Cancel")->text(), QString::fromUtf8("&Prekliči"));
}

} // namespace

namespace {

TEST(TfmDBFTest, ShowsTheRecordsOfTheOpenFileAndMovesThroughThem)
{
    const QString path = testing_support::testHome() + "/T.DBF";
    TXBase table;
    ASSERT_TRUE(table.DBFCreate(path, {"POPRAVI=C1,0", "CODE_055=C10,0"}));
    table.SetFilename(path);
    table.SetActive(true);
    for (const char* code : {"A1", "B2", "C3"}) {
        table.Insert();
        table.PutFieldByName("CODE_055", QString::fromLatin1(code));
        table.Post();
    }
    TfmDBF viewer;
    DialogRecorder recorder;
    viewer.showTable(table);
    EXPECT_EQ(recorder.texts(), QStringList{"Pregled in popravljanje DBF-tabel"});
    ASSERT_EQ(viewer.dbgDBF->rowCount(), 3);
    EXPECT_EQ(viewer.dbgDBF->horizontalHeaderItem(1)->text(), "CODE_055");
    EXPECT_EQ(viewer.dbgDBF->item(2, 1)->text(), "C3");
    auto press = [&viewer](const char* name) { viewer.dbnDBF->findChild<QToolButton*>(name)->click(); };
    press("nbLast");
    EXPECT_EQ(viewer.dbgDBF->currentRow(), 2);
    press("nbNext");
    EXPECT_EQ(viewer.dbgDBF->currentRow(), 2);
    press("nbPrior");
    EXPECT_EQ(viewer.dbgDBF->currentRow(), 1);
    press("nbFirst");
    EXPECT_EQ(viewer.dbgDBF->currentRow(), 0);
    table.Close();
}

} // namespace
