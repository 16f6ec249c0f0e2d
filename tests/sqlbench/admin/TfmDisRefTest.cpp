// The disabled foreign keys window: the demo's key with orphans, and keys of two columns
// and across schemas made here.
#include "CThemedDBGrid.h"
#include "MaintenanceFixture.h"
#include "QtPrint.h"
#include "TOracleDataSet.h"
#include "napRef.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Disabled foreign keys are picked in the window's list, their orphan rows are searched for, and
// the key is enabled once the data allows it. Each test moves quConsNap to a key, which decides
// what the labels, the orphan search and the enable button refer to. Results are checked in the
// window's datasets and, through keyStatus() and sql(), in the database itself.
class TfmDisRefTest : public MaintenanceTest
{
protected:
    // The dictionary is asked directly, so the answer does not depend on the window's own list.
    // Names must be given in upper case, as Oracle stores unquoted ones; an unknown key gives an
    // empty string.
    QString keyStatus(const QString& owner, const QString& name)
    {
        const QStringList found = column("ADMIN", "select status from all_constraints where owner='" + owner +
                                                      "' and constraint_name='" + name + "'");
        return found.isEmpty() ? QString() : found.first();
    }

    // Built inside each test, so that tables and keys can be made before the window opens.
    std::unique_ptr<TfmDisRef> window;
};

TEST_F(TfmDisRefTest, OrphansAreListedAndTheKeyIsEnabledOnceTheyAreGone)
{
    window = std::make_unique<TfmDisRef>();
    EXPECT_EQ(window->edUser->text(), "ZARN");
    ASSERT_TRUE(moveTo(*window->quConsNap, "CONSTRAINT_NAME", "FK_PO061SPG_KR031ORG"));
    window->dbgDisabledCellClick();
    EXPECT_EQ(window->laTabela->text(), "ZARN.PO061SPG");
    EXPECT_EQ(window->laKolone->text(), " SIFRA031 ");
    EXPECT_TRUE(window->dbgNapake->isHidden());

    window->btNapake->click();
    EXPECT_FALSE(window->dbgNapake->isHidden());
    EXPECT_EQ(window->quNapake->RecordCount(), 2);
    EXPECT_TRUE(window->laStat->text().isEmpty());
    window->spCapture->click();
    EXPECT_EQ(QApplication::clipboard()->text(), window->orphanQuery());
    // The ids are kept now, while the orphan grid is filled; the delete below needs them.
    const QStringList orphans = values(*window->quNapake, "IDPO_061");

    // Enabling checks the existing rows, so two orphans are enough for the server to refuse with
    // ORA-02298 and leave the key disabled.
    window->btEnable->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith("ORA-02298")) << messages().first().toStdString();
    EXPECT_EQ(keyStatus("ZARN", "FK_PO061SPG_KR031ORG"), "DISABLED");

    ASSERT_EQ(sql("ZARN", "delete po061spg where idpo_061 in (" + orphans.join(',') + ")"), "");
    ASSERT_TRUE(moveTo(*window->quConsNap, "CONSTRAINT_NAME", "FK_PO061SPG_KR031ORG"));
    window->btEnable->click();
    // The one message is still the earlier refusal; the second attempt added none.
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(keyStatus("ZARN", "FK_PO061SPG_KR031ORG"), "ENABLED");
    // After a successful enable the list has been read again and the key is gone from it.
    EXPECT_FALSE(values(*window->quConsNap, "CONSTRAINT_NAME").contains("FK_PO061SPG_KR031ORG"));
    EXPECT_TRUE(window->dbgNapake->isHidden());
}

TEST_F(TfmDisRefTest, KeyOfTwoColumnsOnAParentOfAnotherOwnerAmongAllOwners)
{
    // The parent's primary key is (y, x) although its table has x first. ZARN needs the REFERENCES
    // grant to point a key at another owner's table.
    for (const char* statement :
         {"create table vuzodi.rp_parent (x number, y varchar2(5), constraint pk_rp_parent primary key (y, "
          "x))",
          "insert into vuzodi.rp_parent values (1, 'A')", "grant references on vuzodi.rp_parent to zarn"})
        ASSERT_EQ(sql("VUZODI", statement), "") << statement;
    // The key's columns are declared in another order than the parent's table has them.
    for (const char* statement :
         {"create table rp_child (id number, b varchar2(5), a number)",
          "insert into rp_child values (1, 'A', 1)", "insert into rp_child values (2, 'B', 1)",
          "insert into rp_child values (3, null, 2)", "insert into rp_child values (4, 'A', 2)",
          "alter table rp_child add constraint fk_rp_child foreign key (b, a) references vuzodi.rp_parent "
          "(y, x) disable"})
        ASSERT_EQ(sql("ZARN", statement), "") << statement;

    window = std::make_unique<TfmDisRef>();
    // An empty user lists the disabled keys of all owners.
    window->edUser->clear();
    window->btRefrNap->click();
    const QStringList owners = values(*window->quConsNap, "OWNER");
    EXPECT_TRUE(owners.contains("ZARN") && owners.contains("VUZODI")) << owners.join(',').toStdString();

    ASSERT_TRUE(moveTo(*window->quConsNap, "CONSTRAINT_NAME", "FK_RP_CHILD"));
    EXPECT_EQ(window->laTabela->text(), "ZARN.RP_CHILD");
    EXPECT_EQ(window->laKolone->text(), " B A ");
    window->btNapake->click();
    // The key pairs b with y and a with x, and the parent holds just (y 'A', x 1). Row 1 matches
    // it. Row 2 has no 'B', and row 4 has 'A' but with 2, so both are orphans. Row 3 has a null in
    // the key, which exempts it from the check.
    EXPECT_EQ(values(*window->quNapake, "ID"), QStringList({"2", "4"}));
}

} // namespace
