// The one masking of passwords that the instance and the programs share.
#include "PasswordMask.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordMask, StatementsShowNoPassword)
{
    const std::pair<const char*, const char*> cases[] = {
        {"create user a identified by pw1 default tablespace users", "create user a identified by * default tablespace users"},
        {"ALTER USER a IDENTIFIED BY \"New Pw\" ACCOUNT UNLOCK", "ALTER USER a IDENTIFIED BY * ACCOUNT UNLOCK"},
        {"alter user a identified by new1\n  replace old1", "alter user a identified by *\n  replace *"},
        {"alter user a identified by values 'S:8F2A'", "alter user a identified by values *"},
        {"alter user a identified by\"Pw 9\" replace\"old\"", "alter user a identified by* replace*"},
        {"create database link l connect to u identified by pw using 'PROD'",
         "create database link l connect to u identified by * using 'PROD'"},
        {"begin execute immediate 'alter user a identified by pw2'; end;",
         "begin execute immediate 'alter user a identified by *'; end;"},
        {"set role r identified by pw3", "set role r identified by *"},
        {"create user b identified externally", "create user b identified externally"},
        {"select identified_by, x_identified by_y from t", "select identified_by, x_identified by_y from t"},
    };
    for (const auto& [statement, shown] : cases) {
        EXPECT_EQ(ora::maskedStatement(std::string_view(statement)), shown) << statement;
        EXPECT_EQ(ora::maskedStatement(QString::fromUtf8(statement)), QString::fromUtf8(shown)) << statement;
    }
    // Text around the password keeps its characters.
    EXPECT_EQ(ora::maskedStatement(QStringLiteral("ALTER USER ČRT IDENTIFIED BY \"Šifra1\" -- č")),
              QStringLiteral("ALTER USER ČRT IDENTIFIED BY * -- č"));
}

TEST(PasswordMask, CommandLinesShowNoPassword)
{
    const std::pair<const char*, const char*> cases[] = {
        {"IMP80 ZARN/SECRET@DEMO FILE=A.DMP", "IMP80 ZARN/*****@DEMO FILE=A.DMP"},
        {"IMP80 USERID=ZARN/SECRET FULL=Y", "IMP80 USERID=ZARN/***** FULL=Y"},
        {"IMP80 PARFILE=IMP.PAR", "IMP80 PARFILE=IMP.PAR"},
        // Paths are no logons, wherever they stand.
        {"IMP80 ZARN/SECRET FILE=/TMP/DUMPS/A.DMP LOG=LOGS/A.LOG", "IMP80 ZARN/***** FILE=/TMP/DUMPS/A.DMP LOG=LOGS/A.LOG"},
        {"SCRIPT PATH_01 /TMP/DEPLOY", "SCRIPT PATH_01 /TMP/DEPLOY"},
    };
    for (const auto& [line, shown] : cases)
        EXPECT_EQ(ora::maskedCommandLine(QString::fromUtf8(line)), QString::fromUtf8(shown)) << line;
}

} // namespace
