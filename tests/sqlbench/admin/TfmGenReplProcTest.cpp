// The key-replace generator on the demo's SKS heads ZARN.KA000HED, and generated blocks
// run on keys of each type.
#include "MaintenanceFixture.h"
#include "QtPrint.h"
#include "TextFile.h"
#include "genReplProc.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

using KeyReplace::Column;

// Each test opens a window on one table, lets it write its files into the current directory, and
// reads them back with fileLines() or runs them with runBlock(). The tests therefore check both
// the text the window produces and what that text does in the database.
class TfmGenReplProcTest : public MaintenanceTest
{
protected:
    // Every call replaces the window, so a reference from an earlier call is dead afterwards.
    // `owners` names owners to search besides the table's own; left empty, the search stays with
    // the table's owner.
    TfmGenReplProc& open(const QString& table, const QString& owners = QString())
    {
        window = std::make_unique<TfmGenReplProc>();
        window->edTabela->setText(table);
        // Setting the table name only empties the key boxes. The exit handler fills them, and
        // since no focus moves here, the test must call it itself.
        window->edTabelaExit();
        window->edLastniki->setText(owners);
        return *window;
    }

    // Gives the lines without their CR LF. A missing file and an empty one both give an empty
    // list. The split leaves an empty last part after the final CR LF, so "a\r\nb\r\n" becomes a,
    // b and an empty string, and that last part is checked and removed.
    static QStringList fileLines(const QString& name)
    {
        const std::optional<QString> text = win::readTextFile(QDir::current().filePath(name));
        if (!text) return {};
        QStringList lines = text->split("\r\n");
        EXPECT_TRUE(lines.last().isEmpty()) << name.toStdString() << ": every line ends with CR LF";
        lines.removeLast();
        return lines;
    }

    // The generated block, run as the key table's owner; the server's error text or empty.
    QString runBlock(const QString& owner, const QString& file)
    {
        // The lines are joined with a bare LF, so the server gets the block without the carriage
        // returns of the file.
        return sql(owner, fileLines(file).join('\n'));
    }

    std::unique_ptr<TfmGenReplProc> window;
};

TEST_F(TfmGenReplProcTest, ReplaceFileOfTheHeadsMovesTheDetailRowsToTheNewKey)
{
    open("KA000HED", "VUZODI");
    EXPECT_EQ(window->edLastnik->text(), "ZARN");
    EXPECT_EQ(window->edPolje->text(), "SIFRA000");
    EXPECT_EQ(window->edPK->text(), "PK_KA000HED");
    EXPECT_EQ(window->edType->text(), "VARCHAR2");
    EXPECT_EQ(window->edLength->text(), "20");
    window->btRefresh->click();
    // The comparison includes the order: by owner first, then by table.
    EXPECT_EQ(window->currentList(), QList<Column>({{"VUZODI", "VU100DOK", "SIFRA000"},
                                                    {"ZARN", "KA000ARH", "SIFRA000"},
                                                    {"ZARN", "KA055HC0", "SIFRA000"},
                                                    {"ZARN", "KG000SS0", "SIFRA000"}}))
        << "the key table, the views and the other installations stay out";
    EXPECT_EQ(window->sgTab->rowCount(), 4);

    // The operator replaces a head's key: the new head first, then the block, then the old head goes.
    const QString oldKey = column("ZARN", "select min(sifra000) from kg000ss0").first();
    const int details =
        column("ZARN", "select count(*) from kg000ss0 where sifra000='" + oldKey + "'").first().toInt();
    // The old key comes from the detail table itself, so rows must hold it. With none, the counts
    // after the move would compare zero with zero and prove nothing.
    ASSERT_GT(details, 0);
    // The boxes take SQL literals, so the quotes of a character key belong to the text typed in. A
    // numeric key is typed without them.
    window->edOldNiz->setText("'" + oldKey + "'");
    window->edNewNiz->setText("'RPL_NEW'");
    window->btPripraviProc->click();
    EXPECT_EQ(messages(), QStringList({"PROCEDURE ZARN_KA000HED.sql  IS CREATED !"}));
    ASSERT_EQ(fileLines("ZARN_KA000HED.sql").size(), 9);

    // One string serves both the insert list and the select list, so the two cannot get out of
    // order. Only the key differs between the old head and its copy.
    const QString copied = "dol__000, desc_000, type_000, prod1000, prod2000, prod3000, prod4000, stat_000";
    ASSERT_EQ(sql("ZARN", "insert into ka000hed (sifra000, " + copied + ") select 'RPL_NEW', " + copied +
                              " from ka000hed where sifra000='" + oldKey + "'"),
              "");
    // The block runs as ADMIN here while the tables belong to ZARN, so it works only if it names
    // them with their owner.
    EXPECT_EQ(runBlock("ADMIN", "ZARN_KA000HED.sql"), "");
    ASSERT_EQ(sql("ZARN", "delete ka000hed where sifra000='" + oldKey + "'"), "");
    // Every detail row must have moved: with 3 rows under the old key before, there are now 3
    // under RPL_NEW and 0 under the old key.
    EXPECT_EQ(column("ZARN", "select count(*) from kg000ss0 where sifra000='RPL_NEW'"),
              QStringList({QString::number(details)}));
    EXPECT_EQ(column("ZARN", "select count(*) from kg000ss0 where sifra000='" + oldKey + "'"),
              QStringList({"0"}));
    // One head of the two is left, the new one, because the old one was deleted after the block
    // had run.
    EXPECT_EQ(column("ZARN", "select count(*) from ka000hed where sifra000 in ('RPL_NEW','" + oldKey + "')"),
              QStringList({"1"}));
}

TEST_F(TfmGenReplProcTest, CorrectionsOfTheColumnListFileHoldForEveryListBuild)
{
    // The corrections file is named after owner and table and lies in the current directory. It
    // has to be written and closed before the window builds its list.
    QFile file(QDir::current().filePath("ZARN_KA000HED.rpl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A minus line takes a column off the list and a plus line adds one, each given as owner,
    // table and column.
    file.write("-ZARN KA055HC0 SIFRA000\r\n+VUZODI VU101POS SIFRA101\r\n");
    file.close();

    open("KA000HED");
    window->btRefresh->click();
    // The search finds KA000ARH, KA055HC0 and KG000SS0. The minus line removes the second, and the
    // plus line puts VU101POS at the end, although VUZODI was not given as an owner.
    EXPECT_EQ(window->currentList(), QList<Column>({{"ZARN", "KA000ARH", "SIFRA000"},
                                                    {"ZARN", "KG000SS0", "SIFRA000"},
                                                    {"VUZODI", "VU101POS", "SIFRA101"}}));

    // Deleted, inserted and saved; a new window reads the list back.
    window->sgTab->setCurrentCell(2, 0);
    // The current cell selects the row to delete. Row 2 is the added VU101POS, and as it is the
    // last one, KA000ARH keeps row 0 for the next deletion.
    window->spDelete->click();
    window->sgTab->setCurrentCell(0, 0);
    window->spDelete->click();
    // Only one new row can be open at a time: the insert button stays disabled until the row is
    // saved, and the save button is disabled again after that.
    window->spInsert->click();
    EXPECT_FALSE(window->spInsert->isEnabled());
    // The new row is the last one, and its cells already have items, which the next lines write
    // into.
    const int row = window->sgTab->rowCount() - 1;
    // Typed in lower case on purpose of the check below: the saved file holds the names in upper
    // case.
    window->sgTab->item(row, 0)->setText("zarn");
    window->sgTab->item(row, 1)->setText("ka055hc0");
    window->sgTab->item(row, 2)->setText("sifra000");
    window->spSaveInsert->click();
    EXPECT_TRUE(window->spInsert->isEnabled());
    EXPECT_FALSE(window->spSaveInsert->isEnabled());
    window->spSave->click();
    // The earlier plus line for VU101POS has turned into a minus line, and KA000ARH got one of its
    // own. KA055HC0 keeps its old minus line and gains a later plus line, so the order of the
    // lines matters when they are read back.
    EXPECT_EQ(fileLines("ZARN_KA000HED.rpl"),
              QStringList({"-ZARN KA055HC0 SIFRA000", "-VUZODI VU101POS SIFRA101", "-ZARN KA000ARH SIFRA000",
                           "+ZARN KA055HC0 SIFRA000"}));

    // A prepared block without a new build leaves the deleted columns out.
    window->btPripraviProc->click();
    const QStringList block = fileLines("ZARN_KA000HED.sql");
    EXPECT_FALSE(block.join('\n').contains("KA000ARH"));
    EXPECT_TRUE(block.join('\n').contains("update ZARN.KA055HC0 set"));

    // The new window starts without the list of the old one, so the corrections can only come from
    // the file.
    open("KA000HED");
    window->btRefresh->click();
    // KA055HC0 is first taken off by its minus line and then added by its plus line, so it now
    // stands after KG000SS0 instead of at its place in the search.
    EXPECT_EQ(window->currentList(),
              QList<Column>({{"ZARN", "KG000SS0", "SIFRA000"}, {"ZARN", "KA055HC0", "SIFRA000"}}));
}

TEST_F(TfmGenReplProcTest, SimilarColumnsAreOfferedAndTransferred)
{
    // Of the three columns only SIFRA_ALT has both the type and the length of the key, VARCHAR2 of
    // 20. SIFRA_NUM differs in type and SIFRA_LONG in length, so neither may be offered.
    ASSERT_EQ(sql("ZARN",
                  "create table rpl_sim (sifra_alt varchar2(20), sifra_num number, sifra_long varchar2(40))"),
              "");
    open("KA000HED");
    window->btRefresh->click();
    window->edFilter->setText("sifra_%");
    window->btDodat->click();
    ASSERT_EQ(window->cbDodatno->count(), 1);
    EXPECT_EQ(window->cbDodatno->item(0)->text(), "ZARN RPL_SIM SIFRA_ALT");
    window->btDodat->click();
    EXPECT_EQ(window->cbDodatno->count(), 1) << "an offered column is offered once";
    EXPECT_FALSE(window->spPrenos->isHidden());
    // The transfer goes by the check marks, so the offered column is checked first.
    window->cbDodatno->item(0)->setCheckState(Qt::Checked);
    window->spPrenos->click();
    EXPECT_EQ(window->currentList().last(), Column({"ZARN", "RPL_SIM", "SIFRA_ALT"}));
    EXPECT_EQ(window->sgTab->item(window->sgTab->rowCount() - 1, 1)->text(), "RPL_SIM");
    // After the transfer the filter is back at its open value, and the offer list and its button
    // are hidden until a search finds something again.
    EXPECT_EQ(window->edFilter->text(), "%");
    EXPECT_TRUE(window->cbDodatno->isHidden() && window->spPrenos->isHidden());

    window->btDodat->click();
    EXPECT_TRUE(window->cbDodatno->isHidden()) << "nothing more to offer";
}

TEST_F(TfmGenReplProcTest, BlocksChangeOldKeysIntoNewOnesForEachKeyType)
{
    struct Case
    {
        // The values are SQL literals. They go unchanged into the statements and into the window's
        // boxes, so character values carry their own quotes.
        const char* type;
        const char* oldValue;
        const char* newValue;
    };
    // The char(4) case has keys shorter than the column. Oracle pads 'AB' with blanks to four
    // characters, and the block has to find the row all the same.
    const Case cases[] = {
        {"char(4)", "'AB'", "'CD'"}, {"varchar2(10)", "'ABC'", "'XYZ'"}, {"number(6)", "17", "42"}};
    int n = 0;
    for (const Case& c : cases) {
        // The declarators are evaluated from left to right, so the increment is done before
        // `detail` is named: the first pass gives rpl_head1 and rpl_det1.
        const QString head = QString("rpl_head%1").arg(++n), detail = QString("rpl_det%1").arg(n);
        // Both keys are put into the head table, because the foreign key would refuse to move a
        // detail row to a key that does not exist. The second detail row holds the new key from
        // the start.
        for (const QString& statement :
             {"create table " + head + " (k " + c.type + " constraint pk_" + head + " primary key)",
              "create table " + detail + " (id number, k " + c.type + " references " + head + ")",
              "insert into " + head + " values (" + c.oldValue + ")",
              "insert into " + head + " values (" + c.newValue + ")",
              "insert into " + detail + " values (1, " + c.oldValue + ")",
              "insert into " + detail + " values (2, " + c.newValue + ")"})
            ASSERT_EQ(sql("ZARN", statement), "") << statement.toStdString();
        // The tables were created without quotes, so the dictionary holds their names in upper
        // case.
        open(head.toUpper());
        window->btRefresh->click();
        // Only the detail table of this pass may be found. The tables of earlier passes also have
        // a column K and must stay out.
        ASSERT_EQ(window->currentList(), QList<Column>({{"ZARN", detail.toUpper(), "K"}})) << c.type;
        window->edOldNiz->setText(c.oldValue);
        window->edNewNiz->setText(c.newValue);
        window->btPripraviProc->click();
        EXPECT_EQ(runBlock("ZARN", "ZARN_" + head.toUpper() + ".sql"), "") << c.type;
        // Two rows are expected: row 1, moved by the block, and row 2, which had the new key
        // already. A count of 1 would mean that the old key was not replaced.
        EXPECT_EQ(column("ZARN", "select count(*) from " + detail + " where k = " + c.newValue),
                  QStringList({"2"}))
            << c.type;
    }
}

TEST_F(TfmGenReplProcTest, TableWithoutPrimaryKeyGetsPlaceholders)
{
    ASSERT_EQ(sql("ZARN", "create table rpl_nokey (a number)"), "");
    open("RPL_NOKEY");
    EXPECT_EQ(window->edPolje->text(), "*****");
    EXPECT_EQ(window->edPK->text(), "******");
    // Type and length are filled in as well. The 6 cannot come from column A, which is declared
    // without a precision.
    EXPECT_EQ(window->edType->text(), "NUMBER");
    EXPECT_EQ(window->edLength->text(), "6");
    // No exit handler runs here; the change of the text alone has to clear the boxes, so that a
    // key never stands beside the name of another table.
    window->edTabela->setText("KA000HED");
    EXPECT_TRUE(window->edPolje->text().isEmpty()) << "a new table empties the key boxes";
}

} // namespace
