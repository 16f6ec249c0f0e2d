// The statements with which the hosted-installations window makes and compiles objects.
#include "Errors.h"
#include "HostingStatements.h"
#include "QtPrint.h"

#include <gtest/gtest.h>

using namespace HostingStatements;

TEST(HostingStatements, NamesAreCheckedAndPasswordsQuoted)
{
    // The user name is turned to upper case and left unquoted, while the password keeps its case
    // inside double quotes.
    EXPECT_EQ(createSubstitute("vudo4", "Geslo1"),
              "CREATE USER VUDO4 IDENTIFIED BY \"Geslo1\" default tablespace zarn_pr  temporary tablespace temp");
    EXPECT_EQ(alterPassword("FKVB4", "x y"), "ALTER USER FKVB4 IDENTIFIED BY \"x y\"");
    EXPECT_EQ(grantConnect("i4u9"), "grant connect to I4U9");
    // Refused are an empty name, a leading digit, a blank, a semicolon, and 31 characters, one
    // more than the classic Oracle limit of 30.
    for (const QString& name : QStringList{"", "4ABC", "A B", "X;DROP USER SYS", QString(31, u'A')})
        EXPECT_THROW(dropUser(name), EZorvError) << name.toStdString();
    // A double quote would end the quoted password early, so it is refused, not escaped.
    for (const QString& password : QStringList{"", "a\"b"})
        EXPECT_THROW(createApplicationUser("I1U9", password), EZorvError) << password.toStdString();
}

TEST(HostingStatements, PackagesCompileAsPackageOrBody)
{
    // Both package types become ALTER PACKAGE and differ just in the closing word; the other types
    // go into the statement as they are.
    const struct
    {
        const char* type;
        const char* statement;
    } cases[] = {
        {"PACKAGE", "ALTER PACKAGE \"VUDO1\".\"PCK\" COMPILE PACKAGE"},
        {"PACKAGE BODY", "ALTER PACKAGE \"VUDO1\".\"PCK\" COMPILE BODY"},
        {"VIEW", "ALTER VIEW \"VUDO1\".\"PCK\" COMPILE"},
        {"TRIGGER", "ALTER TRIGGER \"VUDO1\".\"PCK\" COMPILE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compileObject("VUDO1", "PCK", c.type), c.statement);
}
