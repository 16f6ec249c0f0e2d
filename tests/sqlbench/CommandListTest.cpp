// The commands of a list that drive tool windows: the fields each window gets, windows
// this program lacks, and failures that windows report.
#include "CommandList.h"

#include "DialogRecorder.h"
#include "Main.h"
#include "Paths.h"
#include "QtPrint.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

class CommandListTest : public ::testing::Test
{
protected:
    CommandList runList(CommandList::Mode mode, const QStringList& lines)
    {
        CommandList list(main, mode);
        list.run(lines);
        return list;
    }

    DialogRecorder dialogs;
    TfmMain main;
};

TEST_F(CommandListTest, ACommandWhoseWindowIsMissingFailsAndTheListGoesOn)
{
    const CommandList list =
        runList(CommandList::Mode::Database, {"GRANT ZARN WMX", "SISTEM", "OWNER NEWOWNER"});
    EXPECT_TRUE(list.listRan);
    EXPECT_TRUE(main.runFailed());
    EXPECT_EQ(main.currOwner, "NEWOWNER");
}

TEST_F(CommandListTest, WindowsGetTheFieldsOfTheirCommands)
{
    RegisteredWindow grant("TfmGrantAll", "fmGrantAll", true);
    RegisteredWindow compare("TfmCmpStru", "fmCmpStru", true);
    RegisteredWindow system("TfmSysCheck", "fmSysCheck", true);
    RegisteredWindow checkTables("TfmValiStru", "fmValiStru");
    const CommandList list =
        runList(CommandList::Mode::Database, {"GRANT ZARN WMX", "COMPARE src.str dest.str C:\\OUT\\X.TXT",
                                              "SISTEM C:\\SISTEM\\X.TXT", "CHECK_TABLES NULL NULL CASCADE"});
    EXPECT_FALSE(main.runFailed());
    EXPECT_EQ(grant.lastFields.value("edOwner"), "ZARN");
    EXPECT_EQ(grant.lastFields.value("edUporabnik"), "WMX");
    EXPECT_EQ(grant.lastFields.value("edFilter"), "%");
    EXPECT_EQ(grant.lastFields.value("pAuto"), true);
    // Without a logon the organisation code is empty; a drive's folder lies in the home
    // folder where there are no drives, and the second report keeps the folder's name.
    const QString systemFolder = win::mapDriveDefault("C:\\SISTEM\\");
    EXPECT_EQ(compare.lastFields.value("pShraniDir"), win::mapDriveDefault("C:\\OUT\\") + "DF!.txt");
    EXPECT_EQ(compare.lastFields.value("edfSource"), "SRC.STR");
    EXPECT_EQ(system.lastFields.value("edShrani"), systemFolder + "SI");
    EXPECT_EQ(system.lastFields.value("edShraniSHR"), systemFolder + "SH");
    // NULL leaves the window's defaults; the window works on while the list goes on.
    EXPECT_FALSE(checkTables.lastFields.contains("edUser"));
    EXPECT_FALSE(checkTables.lastFields.contains("edTabFilter"));
    EXPECT_EQ(checkTables.lastFields.value("cbCascade"), true);
    ASSERT_EQ(main.unattendedWindows.size(), 1);
    EXPECT_EQ(main.unattendedWindows.first()->objectName(), "fmValiStru");
}

TEST_F(CommandListTest, AFailedVersionCheckOrErrorsLeaveTheProgramOpen)
{
    RegisteredWindow version("TfmCheckVersion", "fmCheckVersion", true);
    RegisteredWindow errors("TfmErrors", "fmErrors", true);
    const auto failing = [](const DialogRequest& request) -> std::optional<DialogAnswer> {
        request.window->setProperty("p_napaka", true);
        return DialogAnswer{mrCancel, {}};
    };
    dialogs.queue(failing);
    const CommandList versionList = runList(CommandList::Mode::Database, {"VERSION ZORV_OSN ZARN"});
    EXPECT_FALSE(versionList.listRan);
    EXPECT_TRUE(main.runFailed());
    EXPECT_EQ(version.lastFields.value("pFile"), "ZORV_OSN.VER");
    EXPECT_EQ(version.lastFields.value("pObjects"), "ALL");

    dialogs.queue(failing);
    main.connUser = "ADMIN";
    const CommandList errorsList = runList(CommandList::Mode::Database, {"ERRORS AUDIT"});
    EXPECT_FALSE(errorsList.listRan);
    EXPECT_EQ(errors.lastFields.value("edOwner"), "ADMIN");
    EXPECT_EQ(errors.lastFields.value("closeAtEnd"), false);
}

TEST_F(CommandListTest, AnInstallationsConnectLogsOnAsItsSubstituteWithTheInstallationsPassword)
{
    main.currUserAsZarn = "VUDO7";
    main.currPassAsZarn = "pass7";
    main.currUserAsVuzodi = "FKVB7";
    main.currPassAsVuzodi = "pass8";
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"CONNECT ZARN zarn DEMO", "VUDO7", "pass7"},
        {"CONNECT VUZODI vuzodi DEMO", "FKVB7", "pass8"},
        {"CONNECT ADMIN admin DEMO", "ADMIN", "ADMIN"},
    };
    for (const auto& [line, user, password] : cases) {
        // The first CONNECT was the logon at start; the second logs on.
        runList(CommandList::Mode::Installation, {line, line});
        EXPECT_EQ(main.connUser, user) << line;
        EXPECT_EQ(main.connPassword, password) << line;
    }
}

TEST_F(CommandListTest, InstallationsRewriteSchemaNamesAndSkipSomeCommands)
{
    RegisteredWindow grant("TfmGrantAll", "fmGrantAll", true);
    RegisteredWindow errors("TfmErrors", "fmErrors", true);
    RegisteredWindow compare("TfmCmpStru", "fmCmpStru", true);
    main.currUserAsZarn = "VUDO7";
    main.currUserAsVuzodi = "FKVB7";
    const CommandList list = runList(CommandList::Mode::Installation,
                                     {"GRANT ZARN WMX", "ERRORS VUZODI", "COMPARE a b", "SHOWLOG LONG"});
    EXPECT_FALSE(main.runFailed());
    // WMX is the installation's group role.
    EXPECT_EQ(grant.lastFields.value("edUporabnik"), "GKVB7");
    EXPECT_EQ(errors.lastFields.value("edOwner"), "FKVB7");
    EXPECT_EQ(errors.lastFields.value("closeAtEnd"), true);
    EXPECT_EQ(compare.made, 0);
}

} // namespace
