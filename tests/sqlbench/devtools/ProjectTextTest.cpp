// The text rules of the project window, the script worksheet and the master-detail window:
// folder aliases, statement boundaries, definition files, query variables, select lists.
#include "MasterDetailText.h"
#include "Paths.h"
#include "ProjectFiles.h"
#include "QtPrint.h"
#include "ScriptParts.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Checks the text functions behind three windows with fixed inputs and expected results, without a
// window or a database. demoAliases gives the alias tests one small table whose drive the caller
// picks. The remaining tests call their functions directly: stepping between script separators,
// writing and reading a definition file, finding query variables and toggling a column in a select
// list.
ProjectFiles::Aliases demoAliases(const QString& drive)
{
    ProjectFiles::Aliases aliases;
    aliases.load({{"#drive", drive}, {"#PCK", "#DRIVE\\PLSQL\\PCK"}, {"#Old", "c:/old"}});
    return aliases;
}

// The result is the count of characters up to and including the last separator of either kind: in
// "C:\SQL\A.SQL" the second backslash has index 6, so 7. Without a separator it is -1, not 0.
TEST(ProjectFiles, DesnaPozicija)
{
    EXPECT_EQ(ProjectFiles::desnaPozicija("C:\\SQL\\A.SQL"), 7);
    EXPECT_EQ(ProjectFiles::desnaPozicija("A.SQL"), -1);
    EXPECT_EQ(ProjectFiles::desnaPozicija("/home/a\\b/c.sql"), 10);
}

TEST(ProjectFiles, AliasesBothWays)
{
    const ProjectFiles::Aliases aliases = demoAliases("D:");
    EXPECT_EQ(aliases.count(), 2) << "#DRIVE is no alias";
    // The alias is resolved in two steps: #PCK gives #DRIVE\PLSQL\PCK, then #DRIVE gives D:. The
    // name and ".SQL" are appended, and the name keeps its case, as the next check shows with "x".
    EXPECT_EQ(aliases.fileOf("#PCK", "PCKDEMO"), "D:\\PLSQL\\PCK\\PCKDEMO.SQL");
    EXPECT_EQ(aliases.fileOf("#pck", "x"), "D:\\PLSQL\\PCK\\x.SQL");
    EXPECT_EQ(aliases.toFolder("#NONE"), "#NONE");
    EXPECT_EQ(aliases.toFolder("d:\\plain"), "D:\\PLAIN");
    EXPECT_EQ(aliases.toAlias("D:\\PLSQL\\PCK"), "#PCK");
    EXPECT_EQ(aliases.toAlias("d:/plsql/pck"), "#PCK") << "either separator, any case";
    // The folder was loaded as "c:/old" under "#Old"; the match ignores case and separator, and
    // the alias comes back in upper case.
    EXPECT_EQ(aliases.toAlias("C:\\OLD"), "#OLD");
    EXPECT_EQ(aliases.toAlias("d:\\other"), "D:\\OTHER");
    EXPECT_EQ(ProjectFiles::splitChosenFile("D:\\PLSQL\\PCK\\x.sql").folder, "D:\\PLSQL\\PCK");
    EXPECT_EQ(ProjectFiles::splitChosenFile("/srv/pck/Demo.sql").name, "Demo");
    EXPECT_EQ(ProjectFiles::splitChosenFile("A.SQL").folder, "");
}

TEST(ProjectFiles, ARelativeDriveLiesInTheProgramFolder)
{
    const QString home = QDir(qEnvironmentVariable("ZORV_HOME")).filePath(QStringLiteral("project_files"));
    QDir().mkpath(home + QStringLiteral("/PlSql/pck"));
    QFile file(home + QStringLiteral("/PlSql/pck/PckDemo.sql"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The variable belongs to the whole process, so the old value is kept and put back at the end.
    // The checks in between are EXPECTs, which do not leave the test before that.
    const QByteArray previous = qgetenv("ZORV_HOME");
    qputenv("ZORV_HOME", home.toUtf8());
    const ProjectFiles::Aliases aliases = demoAliases(".");
    // The alias table yields an upper-case path, while the file on disk has mixed case; localPath
    // must return the spelling on disk.
    EXPECT_EQ(ProjectFiles::localPath(aliases.fileOf("#PCK", "PCKDEMO")), file.fileName());
    EXPECT_EQ(aliases.toAlias(home + QStringLiteral("/plsql/PCK")), "#PCK");
    qputenv("ZORV_HOME", previous);
}

struct StatementCase
{
    const char* text;
    int caret;
    const char* statement;
    // Caret position just past the separator that ends the statement, or the text length when none
    // follows.
    int next;
    // Position of the separator in front of the statement, or 0 for the first one.
    int previous;
};

TEST(ScriptParts, StatementsAtTheCaretAndSteps)
{
    // Separators ("/" after a line break) at 9, 30 and 33; 43 characters.
    const char* script = "select 1\n/\n  begin null; end;\n/\n\n/\nselect 3";
    // With the caret at 20 the statement lies between the separators at 9 and 30, so Next gives 30
    // + 1 = 31 and Previous gives 9. A caret on the "/" at 9 still counts to the statement before
    // it.
    const StatementCase cases[] = {
        {script, 0, "select 1", 10, 0},
        {script, 9, "select 1", 10, 0},              // at the start of the "/" line
        {script, 10, "begin null; end;", 31, 9},     // just past the "/"
        {script, 20, "begin null; end;", 31, 9},
        {script, 32, "", 34, 30},                    // the empty statement
        {script, 40, "select 3", 43, 33},            // the last one runs to the end
        {"select 1\r\n/\r\nselect 2\r\n", 3, "select 1", 11, 0},
        {"select 1\r\n/\r\nselect 2\r\n", 12, "select 2\r\n", 23, 10},
        {"", 0, "", 0, 0},
        {"/\nselect 1", 0, "/\nselect 1", 10, 0},   // a "/" at the very start is no separator
    };
    for (const StatementCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ScriptParts::Text(text, ScriptParts::At(text, c.caret)), QString::fromUtf8(c.statement))
            << c.text << " @" << c.caret;
        EXPECT_EQ(ScriptParts::Next(text, c.caret), c.next) << c.text << " @" << c.caret;
        EXPECT_EQ(ScriptParts::Previous(text, c.caret), c.previous) << c.text << " @" << c.caret;
    }
}

TEST(MasterDetailText, DefinitionFileRoundTrip)
{
    MasterDetailText::Definitions levels;
    // The line breaks inside the query become separate file lines, so the reader has to join them
    // again to pass the comparison below.
    levels[0] = {"ZARN", "", "KA007PAR", "SELECT\n*\nFROM ZARN.KA007PAR\nWHERE SIFRA007 LIKE :SSIFRA"};
    levels[1] = {"ZARN", "KA007PAR", "PR107PAR", "SELECT ROWID, p.* FROM ZARN.PR107PAR p"};
    const QStringList lines = MasterDetailText::FileLines(levels);
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"ZARN", "", "KA007PAR", "SELECT"}));
    // An empty level still writes owner, master, table and one empty query line before its closing
    // "#".
    EXPECT_EQ(lines.mid(lines.size() - 5), (QStringList{"", "", "", "", "#"})) << "level 3 is empty";
    const auto read = MasterDetailText::ReadFile(lines);
    ASSERT_TRUE(read);
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ((*read)[level].owner, levels[level].owner);
        EXPECT_EQ((*read)[level].master, levels[level].master);
        EXPECT_EQ((*read)[level].table, levels[level].table);
        EXPECT_EQ((*read)[level].query, levels[level].query);
    }
    // Dropping the last line removes the "#" that closes the third block, and the whole file is
    // then refused.
    EXPECT_FALSE(MasterDetailText::ReadFile(lines.mid(0, lines.size() - 1))) << "two blocks and a half";
}

TEST(MasterDetailText, VariablesOfTheMasterQuery)
{
    using Problem = MasterDetailText::Scan::Problem;
    // Writes a variable as name, "=" for an integer or "~" for a string, default value and label.
    // ICOUNT becomes "ICOUNT=0 COUNT:", because the type letter stays in the name but not in the
    // label.
    auto names = [](const QString& query) {
        QStringList found;
        for (const auto& v : MasterDetailText::ScanVariables(query).variables)
            found << v.name + (v.integer ? "=" : "~") + v.defaultValue() + " " + v.label();
        return found;
    };
    // The second :icount differs only in case and adds no entry; the order is that of first
    // appearance.
    EXPECT_EQ(names("select * from t where a > :ICOUNT, b=:IX and c like :sName+1 or d=:icount"),
              (QStringList{"ICOUNT=0 COUNT:", "IX=0 X:", "SNAME~% NAME:"}));
    // Colons in the quoted date format and in both kinds of comment are passed over, which leaves
    // :SX alone.
    EXPECT_EQ(names("select to_char(d, 'HH24:MI:SS') from t where x = :SX -- :QQ\n/* :zz */"),
              (QStringList{"SX~% X:"}));
    EXPECT_EQ(MasterDetailText::ScanVariables("select :x from dual").problem, Problem::WrongLetter);
    EXPECT_EQ(MasterDetailText::ScanVariables("select 1 from t where a=:I1 and b=:I2 and c=:S3 and d=:S4").problem,
              Problem::TooMany);
}

TEST(MasterDetailText, ColumnToggle)
{
    struct Case
    {
        const char* list;
        const char* column;
        const char* result;
    };
    // Names are compared whole, so NAME does not match NAME_X. Removing the last column gives "*"
    // instead of an empty list.
    const Case cases[] = {
        {"*", "NAME", "NAME"},
        {"NAME", "NAME", "*"},
        {"NAME", "ID", "NAME,ID"},
        {"ID,NAME", "ID", "NAME"},
        {"ID,NAME", "NAME", "ID"},
        {"NAME_X,NAME", "NAME", "NAME_X"},
        {"NAME_X", "NAME", "NAME_X,NAME"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MasterDetailText::ToggleColumn(c.list, c.column), c.result) << c.list << " " << c.column;
}

} // namespace
