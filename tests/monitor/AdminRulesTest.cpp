// The rules of the user administration without a window: names, privilege states, the
// role difference and the user import file.
#include "AdminRules.h"

#include "DdlNames.h"
#include "Errors.h"
#include "TestHome.h"
#include "UserImport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace AdminRules;
using namespace DdlNames;

TEST(AdminRulesTest, TypedNamesAreUpperCasedCheckedAndQuotedWhenNumeric)
{
    EXPECT_EQ(typedName(" novi_1 "), "NOVI_1");
    EXPECT_EQ(typedName("1234"), "\"1234\"");
    for (const char* bad : {"", "a b", "x\"y", "drop user x;", "abcdefghijabcdefghijabcdefghijX"})
        EXPECT_THROW(typedName(bad), EZorvError) << bad;
    EXPECT_EQ(dictionaryName("CONNECT"), "CONNECT");
    EXPECT_EQ(dictionaryName("1234"), "\"1234\"");
    EXPECT_EQ(dictionaryName("Mixed"), "\"Mixed\"");
    EXPECT_EQ(quotedPassword("Tajno 1"), "\"Tajno 1\"");
    EXPECT_THROW(quotedPassword("a\"b"), EZorvError);
    EXPECT_THROW(quotedPassword(""), EZorvError);
}

TEST(AdminRulesTest, PrivilegeStatesWithClicksAndVse)
{
    std::vector<Privilege> privileges = {{"ALTER SESSION"},    {"CREATE SESSION", 'Y'}, {"CREATE TABLE"},
                                         {"UPDATE ANY TABLE"}, {"DEQUEUE ANY QUEUE"},   {"CREATE VIEW", 'Y'}};
    // Two clicks give the first state back.
    for (char state : {'N', 'Y'})
        EXPECT_EQ(toggled(toggled(state)), state);
    privileges[5].state = toggled(privileges[5].state); // marked for revoking
    EXPECT_EQ(privileges[5].state, 'D');
    EXPECT_FALSE(privileges[5].checked());

    markAllForGrant(privileges);
    EXPECT_EQ(namesInState(privileges, 'W'), QStringList({"ALTER SESSION", "CREATE TABLE"}));
    EXPECT_EQ(privileges[1].state, 'Y'); // held: never revoked by "Vse"
    EXPECT_EQ(namesInState(privileges, 'D'), QStringList({"CREATE VIEW"}));
    EXPECT_EQ(privileges[3].state, 'N');
    EXPECT_EQ(privileges[4].state, 'N');
}

TEST(AdminRulesTest, RoleDifferenceGivesOneGrantAndOneRevoke)
{
    const QStringList roles = {"CONNECT", "RESOURCE", "WMX", "DBA"};
    const RoleChange change = roleDifference(roles, {true, false, false, true}, {true, true, true, false});
    EXPECT_EQ(change.granted, QStringList({"RESOURCE", "WMX"}));
    EXPECT_EQ(change.revoked, QStringList({"DBA"}));
    EXPECT_EQ(roleStatements(change, dictionaryName("1234")),
              QStringList({"GRANT RESOURCE,WMX TO \"1234\"", "REVOKE DBA FROM \"1234\""}));
    EXPECT_TRUE(roleStatements(roleDifference(roles, {true}, {true}), "X").isEmpty());
}

TEST(UserImportTest, HeaderKeysAndSectionLine)
{
    struct Case
    {
        QStringList lines;
        QString roles, defaultTs, temporaryTs;
        bool section;
    };
    const Case cases[] = {
        {{"UPORABNIKI"}, "CONNECT,WMX", "ZARN_PR", "ZARN_TEMP", true},
        {{"RULE: CONNECT", "DEFAULT TS:USERS", "TEMPORARY TS:  TEMP ", "UPORABNIKI"},
         "CONNECT",
         "USERS",
         "TEMP",
         true},
        {{"rule: DBA", "komentar brez dvopičja", "UPORABNIKI "},
         "CONNECT,WMX",
         "ZARN_PR",
         "ZARN_TEMP",
         false},
        {{"RULE: " + QString(120, 'R'), "UPORABNIKI"}, QString(99, 'R'), "ZARN_PR", "ZARN_TEMP", true},
    };
    for (const Case& c : cases) {
        const UserImportFile file = UserImport::parse(c.lines);
        EXPECT_EQ(file.roles, c.roles) << c.lines.join('|').toStdString();
        EXPECT_EQ(file.defaultTablespace, c.defaultTs);
        EXPECT_EQ(file.temporaryTablespace, c.temporaryTs);
        EXPECT_EQ(file.hasUserSection, c.section);
    }
    EXPECT_EQ(UserImport::roleList(" connect, ,wmx"), QStringList({"CONNECT", "WMX"}));
}

TEST(UserImportTest, UserLines)
{
    const UserImportFile file =
        UserImport::parse({"UPORABNIKI", " ana / tajno ", "", "bine/", "cene/abc/xyz", " dare ", "RULE: X"});
    const std::vector<std::pair<QString, QString>> expected = {
        {"ana", "tajno"}, {"bine", ""}, {"cene", "abc"}, {" dare ", ""}, {"RULE: X", ""}};
    ASSERT_EQ(file.users.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(file.users[i].name, expected[i].first);
        EXPECT_EQ(file.users[i].password, expected[i].second);
    }
    EXPECT_TRUE(UserImport::parse({"RULE: X", "ana/x"}).users.empty());
}

TEST(UserImportTest, GeneratedPasswordsAndTheirFile)
{
    const QString first = UserImport::generatedPassword();
    EXPECT_EQ(first.size(), 12);
    EXPECT_TRUE(first.front().isLetter());
    EXPECT_NE(first, UserImport::generatedPassword());

    const QString import = QDir(testing_support::testHome()).filePath("uvoz.txt");
    const QString path = UserImport::passwordFileName(import);
    EXPECT_EQ(path, QDir(testing_support::testHome()).filePath("uvoz_gesla.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("staro");
    old.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    EXPECT_EQ(UserImport::writePasswordFile(path, {{"ANA", "X1"}, {"BINE", "Y2"}}), "");
    EXPECT_TRUE(testing_support::isOwnerOnly(path));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "ANA/X1\nBINE/Y2\n");
}
