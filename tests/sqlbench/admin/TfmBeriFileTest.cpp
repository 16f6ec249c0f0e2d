// The server file window on the demo's server folder: this month's application log, a
// missing file and one too big to show whole.
#include "MaintenanceFixture.h"
#include "QtPrint.h"
#include "CodeEditor.h"
#include "beriFile.h"

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class TfmBeriFileTest : public MaintenanceTest
{
protected:
    QStringList read(const QString& file)
    {
        window->edFileName->setText(file);
        window->btRead->click();
        return window->meTekst->toPlainText().split('\n');
    }

    std::unique_ptr<TfmBeriFile> window;
};

TEST_F(TfmBeriFileTest, ReadsThisMonthsLogFromTheServerFolder)
{
    window = std::make_unique<TfmBeriFile>();
    EXPECT_EQ(window->edPath->text(), column("ZARN", "select pckOsnUtil.getPot from dual").first());
    const QStringList lines = read("LONG_" + QDate::currentDate().toString("yyyyMM") + ".LOG");
    ASSERT_GT(lines.size(), 3);
    EXPECT_TRUE(lines.first().isEmpty()) << "the text begins with a line break";
    EXPECT_TRUE(lines[1].startsWith("##01 ")) << lines[1].toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();

    // Names go to the server as they are, never into its code.
    for (const char* missing : {"NO_SUCH.LOG", "x', 'r'); raise program_error; end;--"})
        EXPECT_EQ(read(missing), QStringList({"NE MOREM ODPRETI DATOTEKE "})) << missing;
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(TfmBeriFileTest, FileOfThirtyTwoThousandCharactersStopsBeforeTheLineThatReachesThem)
{
    // 400 lines of 99 characters: with its line break each adds 101.
    ASSERT_EQ(
        sql("ZARN",
            "declare f utl_file.file_type; begin "
            "f := utl_file.fopen(pckOsnUtil.getPot, 'BIG.TXT', 'w', 4000); "
            "for i in 1 .. 400 loop utl_file.put_line(f, 'L' || lpad(i, 4, '0') || rpad('x', 94, 'x')); "
            "end loop; utl_file.fclose(f); end;"),
        "");
    window = std::make_unique<TfmBeriFile>();
    const QStringList lines = read("BIG.TXT");
    ASSERT_EQ(lines.size(), 1 + 316 + 2);
    EXPECT_TRUE(lines[316].startsWith("L0316"));
    EXPECT_EQ(lines.mid(317), QStringList({"", "PREVELIKA DATOTEKA"}));
}

} // namespace
