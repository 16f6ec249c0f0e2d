#include "Main.h"

#include "IDialogs.h"
#include "IFileInfo.h"
#include "IniFile.h"
#include "QtPrint.h"
#include "iKript.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<TfmMain> startWithLanguage(const QString& language)
{
    if (!language.isEmpty()) win::IniFile(monitorIniPath()).writeString("PL/SQL", "CURR_LANGUAGE", language);
    return std::make_unique<TfmMain>();
}

QString ownVersionTitle()
{
    return versionTitle(QCoreApplication::applicationFilePath());
}

TEST(Workbench, IsAnMdiFrameTitledWithItsVersion)
{
    auto main = startWithLanguage({});
    EXPECT_EQ(fmMain, main.get());
    EXPECT_EQ(main->currLanguage, "ANG");
    EXPECT_NE(qobject_cast<QMdiArea*>(main->centralWidget()), nullptr);
    EXPECT_EQ(main->mainString, "PL/SQL Editor");
    EXPECT_EQ(main->p_verzijaPLSQL, ownVersionTitle());
    EXPECT_TRUE(main->p_verzijaPLSQL.startsWith("     Ver.1.")) << main->p_verzijaPLSQL.toStdString();
    EXPECT_EQ(main->windowTitle(), "PL/SQL Editor    " + ownVersionTitle());
    main.reset();
    EXPECT_EQ(fmMain, nullptr);
}

TEST(Workbench, LanguageTextsFollowTheLanguageSetting)
{
    struct Case
    {
        QString TfmMain::*field;
        const char* english;
        const char* slovenian;
    };
    const Case cases[] = {
        {&TfmMain::nizMain, "PL/SQL Editor", "PL/SQL urejevalnik"},
        {&TfmMain::nizExit, "E&xit", "&Izhod"},
        {&TfmMain::nizRefresh, "&Refresh", "&Osveži"},
        {&TfmMain::nizWrongVerAll, "ALLOVED VERSIONS:", "DOVOLJENE VERZIJE:"},
        {&TfmMain::nizRestricted, "There are non restricted sessions!  Terminate script execution?",
         "Obstajajo nezaželjene prijave! Prekinitev izvajanja skripte?"},
        {&TfmMain::nizMissingRights,
         "CHECK  SELECT ANY DICTIONARY(FROM 10G)  or  SELECT ANY TABLE(TILL 10G)  rights !",
         "Preveri  SELECT ANY DICTIONARY(OD 10G)  ali  SELECT ANY TABLE(DO 10G)  pravico !"},
        {&TfmMain::nizDone, "", "Narejeno."},
    };
    for (const char* language : {"ANG", "SLO", "slo"}) {
        auto main = startWithLanguage(language);
        const bool slovenian = QString(language) == "SLO";
        for (const Case& c : cases)
            EXPECT_EQ((*main).*c.field, QString::fromUtf8(slovenian ? c.slovenian : c.english)) << language;
        EXPECT_EQ(main->windowTitle(), main->nizMain + "    " + ownVersionTitle());
    }
}

TEST(Workbench, MessageDialogSpeaksTheWorkbenchLanguage)
{
    for (const auto& [language, caption] : {std::pair{"ANG", "&Repeat"}, std::pair{"SLO", "Po&novi"}}) {
        auto main = startWithLanguage(language);
        std::unique_ptr<TMessageForm> dialog(CreateMsgDlgForm("Again?", mtConfirmation, {mbRetry, mbCancel}));
        auto* retry = dialog->findChild<QPushButton*>("Retry");
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->text(), QString::fromUtf8(caption));
        retry->click();
        EXPECT_EQ(dialog->result(), mrRetry);
    }
}

} // namespace
