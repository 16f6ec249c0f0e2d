#include "IDialogs.h"
#include "IFileInfo.h"
#include "QtPrint.h"
#include "fmRFS.h"

#include <QCoreApplication>
#include <QPushButton>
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
