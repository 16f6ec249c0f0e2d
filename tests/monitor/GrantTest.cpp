// Object privileges: the rules of the grant grid and the overview, and both windows against
// the demo database.
#include "AddGrante.h"
#include "DialogRecorder.h"
#include "GrantRules.h"
#include "MonitorFixture.h"
#include "ObjectGrantee.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace GrantRules;

// "ALL" stands for the other rights of the type and is not itself returned by chosenRights. It
// outweighs single choices beside it, and choosing nothing means the same as choosing it: both
// give the five table rights. For a type with EXECUTE alone, an empty choice gives EXECUTE.
TEST(GrantRulesTest, RightsByTypeAndChoice)
{
    EXPECT_EQ(rightsOfType("TABLE"), QStringList({"ALL", "SELECT", "INSERT", "DELETE", "UPDATE", "ALTER"}));
    EXPECT_EQ(rightsOfType("VIEW"), QStringList({"ALL", "SELECT", "INSERT", "DELETE", "UPDATE"}));
    EXPECT_EQ(rightsOfType("PROCEDURE"), QStringList({"EXECUTE"}));
    const QStringList five = {"SELECT", "INSERT", "DELETE", "UPDATE", "ALTER"};
    EXPECT_EQ(chosenRights(rightsOfType("TABLE"), {"ALL", "SELECT"}), five);
    EXPECT_EQ(chosenRights(rightsOfType("TABLE"), {}), five);
    EXPECT_EQ(chosenRights(rightsOfType("PACKAGE"), {}), QStringList({"EXECUTE"}));
    EXPECT_EQ(chosenRights(rightsOfType("TABLE"), {"SELECT", "INSERT"}), QStringList({"SELECT", "INSERT"}));
}

// An object is complete when it has each of the wanted rights, in whatever order its rows come. A
// and D have both SELECT and INSERT and are hidden; B lacks INSERT and C has none, so these two
// remain.
TEST(GrantRulesTest, CompleteObjectsAreHidden)
{
    const std::vector<std::pair<QString, QString>> rows = {{"A", "INSERT"}, {"A", "SELECT"}, {"B", "SELECT"},
                                                           {"C", ""},       {"D", "SELECT"}, {"D", "INSERT"}};
    const auto hidden = objectRows(rows, {"SELECT", "INSERT"}, true);
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_EQ(hidden[0].object, "B");
    EXPECT_EQ(hidden[0].privileges, QStringList({"SELECT"}));
    EXPECT_EQ(hidden[1].object, "C");
    // The empty privilege in C's row marks an object without grants; it must give an empty list,
    // not a list holding an empty text.
    EXPECT_TRUE(hidden[1].privileges.isEmpty());
    // With hiding off the six rows still fold into one entry per object: A, B, C and D.
    EXPECT_EQ(objectRows(rows, {"SELECT", "INSERT"}, false).size(), 4u);
}

// Eight rows become three lines: five for WMX on T1, one for USER1 on T1 and two for WMX on T2.
// The lines keep the order of the rows; sorted by grantee, USER1 would come first.
TEST(GrantRulesTest, OverviewJoinsPrivilegesOfOneGranteeAndObject)
{
    std::vector<QStringList> rows;
    for (const char* privilege : {"ALTER", "DELETE", "INSERT", "SELECT", "UPDATE"})
        rows.push_back({"WMX", "T1", "ZARN", privilege, "ZARN"});
    rows.push_back({"USER1", "T1", "ZARN", "SELECT", "ADMIN"});
    rows.push_back({"WMX", "T2", "ZARN", "INSERT", "ZARN"});
    rows.push_back({"WMX", "T2", "ZARN", "SELECT", "ADMIN"});
    const auto lines = granteeLines(rows);
    ASSERT_EQ(lines.size(), 3u);
    // The complete set of five table privileges is shortened to one word, while the two on T2 are
    // listed by name.
    EXPECT_EQ(lines[0].privileges, "ALL");
    EXPECT_EQ(lines[1].grantee, "USER1");
    EXPECT_EQ(lines[1].privileges, "SELECT");
    EXPECT_EQ(lines[2].privileges, "INSERT,SELECT");
    // T2 was granted by ZARN and by ADMIN, yet it stays one line, which names the grantor of its
    // first row.
    EXPECT_EQ(lines[2].grantor, "ZARN");
}

namespace {

// Every test gets four new tables of ADMIN and the grant window set to give rights on the "GR_"
// tables to USER1. OTHER_T lies outside the prefix and shows that the filter works. The helpers
// tick rights, select rows and read the grid in place of an operator.
class TfmAddGranteTest : public MonitorFixture
{
protected:
    void SetUp() override
    {
        MonitorFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(logOn("ADMIN", "admin").isEmpty());
        TOracleQuery ddl;
        ddl.SetSession(monitor->osOracle);
        for (const char* sql : {"create table gr_a (n number)", "create table gr_b (n number)",
                                "create table gr_c (n number)", "create table other_t (n number)"}) {
            ddl.SetSQLText(sql);
            ddl.Execute();
        }
        grante = qobject_cast<TfmAddGrante*>(monitor->openWindow(MonitorWindow::UserRights));
        ASSERT_NE(grante, nullptr);
        // Activated before the boxes are filled, so that what the test enters is the last word.
        grante->FormActivate();
        grante->cbUser->setCurrentText("ADMIN");
        // The grantee is a user here, so the role box is emptied.
        grante->cbGranteRole->setCurrentText("");
        grante->cbGranteUser->setCurrentText("USER1");
        grante->edObject->setText("GR_");
    }

    // Sets each item both ways, so a call replaces the earlier choice instead of adding to it. A
    // right that the list does not offer is ignored.
    void checkRights(const QStringList& rights)
    {
        for (int i = 0; i < grante->cblRights->count(); ++i)
            grante->cblRights->item(i)->setCheckState(
                rights.contains(grante->cblRights->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }

    QStringList objects() const
    {
        QStringList names;
        for (int row = 0; row < grante->sgGrante->rowCount(); ++row)
            names << grante->sgGrante->item(row, 0)->text();
        return names;
    }

    // Starts from an empty selection and then adds row by row; the Rows flag widens the single
    // index to its whole row. Without clearing, rows of an earlier step would be granted or
    // revoked as well.
    void selectRows(const QList<int>& rows)
    {
        grante->sgGrante->clearSelection();
        for (int row : rows)
            grante->sgGrante->selectionModel()->select(grante->sgGrante->model()->index(row, 0),
                                                       QItemSelectionModel::Select |
                                                           QItemSelectionModel::Rows);
    }

    // A cell without an item reads as empty text, so callers need not tell the two apart.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = grante->sgGrante->item(row, column);
        return item ? item->text() : QString();
    }

    // Set by SetUp. When SetUp skips or fails fatally, GoogleTest does not run the test body, so
    // the tests use it without a check.
    TfmAddGrante* grante = nullptr;
};

TEST_F(TfmAddGranteTest, GrantsAndRevokesByPrefixAndTheOverviewShowsThem)
{
    DialogRecorder recorder;
    EXPECT_EQ(grante->windowTitle(), "ADD/REMOVE GRANTE");
    grante->btRefresh->click();
    EXPECT_EQ(objects(), QStringList({"GR_A", "GR_B", "GR_C"}));
    EXPECT_EQ(grante->sgGrante->horizontalHeaderItem(0)->text(), "TABLE");

    checkRights({"SELECT", "INSERT"});
    selectRows({0, 1});
    grante->btDodaj->click();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('\n').toStdString();
    // No refresh is clicked in between: granting lists the objects again by itself.
    EXPECT_EQ(objects(), QStringList({"GR_C"})); // the complete ones are hidden
    grante->cbWithout->setChecked(false);
    grante->btRefresh->click();
    EXPECT_EQ(objects(), QStringList({"GR_A", "GR_B", "GR_C"}));
    // Column 1 stands for SELECT and column 2 for INSERT; the revoke below empties only the second
    // one for GR_B.
    EXPECT_EQ(cell(0, 1), "Yes");
    EXPECT_EQ(cell(0, 2), "Yes");
    EXPECT_EQ(cell(0, 3), "");
    EXPECT_EQ(cell(2, 1), "");

    // Unticks SELECT too, so that only INSERT is taken from GR_B.
    checkRights({"INSERT"});
    selectRows({1});
    grante->btBrisi->click();
    EXPECT_EQ(cell(1, 1), "Yes");
    EXPECT_EQ(cell(1, 2), "");
    // The five table privileges read as ALL in the overview.
    checkRights({"SELECT", "INSERT", "DELETE", "UPDATE", "ALTER"});
    // Row 2 is still GR_C because cbWithout is off and the list keeps all three tables.
    selectRows({2});
    grante->btDodaj->click();

    auto* overview = qobject_cast<TfmObjectGrantee*>(monitor->openWindow(MonitorWindow::ObjectRights));
    ASSERT_NE(overview, nullptr);
    overview->FormActivate();
    overview->edLastnik->setText("ADMIN");
    overview->edObjekt->setText("GR_");
    overview->btRefresh->click();
    QStringList lines;
    for (int row = 0; row < overview->sgGrantee->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 5; ++column)
            cells << overview->sgGrantee->item(row, column)->text();
        lines << cells.join('|');
    }
    // Grantee, object, owner, privileges and grantor. One joined text checks the order of rows and
    // columns as well: GR_A kept both rights, GR_B lost INSERT and GR_C received all five.
    EXPECT_EQ(lines.join('\n').toStdString(),
              "USER1|GR_A|ADMIN|INSERT,SELECT|ADMIN\nUSER1|GR_B|ADMIN|SELECT|ADMIN\n"
              "USER1|GR_C|ADMIN|ALL|ADMIN");
    overview->cbDovoljenje->setCurrentText("INSERT");
    overview->btRefresh->click();
    // GR_A and GR_C remain. GR_C shows ALL, which includes INSERT, so the filter has to work on
    // the single privileges and not on the joined text.
    EXPECT_EQ(overview->sgGrantee->rowCount(), 2);
}

TEST_F(TfmAddGranteTest, RefusalsAndAFailedGrantAsksToGoOn)
{
    DialogRecorder recorder;
    // One entry is missing at a time, since each refusal has its own message. The role box is
    // empty from SetUp, so clearing the grantee user leaves no grantee at all.
    grante->cbUser->setCurrentText("");
    grante->btRefresh->click();
    grante->cbUser->setCurrentText("ADMIN");
    grante->cbGranteUser->setCurrentText("");
    grante->btRefresh->click();
    EXPECT_EQ(recorder.texts(),
              QStringList({"YOU MUST ENTER USER!", "YOU MUST ENTER GRANTE USER OR GRANTE ROLE!"}));

    grante->cbGranteUser->setCurrentText("NOBODY");
    grante->btRefresh->click();
    selectRows({0, 1, 2});
    // Queued before the click because the question is asked during it. Three tables are selected
    // but the question comes once: "No" ends the run at the first failure.
    recorder.queue(mrNo);
    grante->btDodaj->click();
    EXPECT_EQ(recorder.texts().mid(2), QStringList({"RESTRICTED RIGHTS!    CONTINUE ?"}));

    // The session is still ADMIN's, so naming another owner is refused.
    grante->cbUser->setCurrentText("ZARN");
    grante->btDodaj->click();
    EXPECT_EQ(recorder.texts().last(), "You are not the owner!");

    // Other types offer EXECUTE alone.
    grante->cbType->setCurrentText("PROCEDURE");
    // Choosing the type is enough to fill the list again; no refresh is clicked.
    ASSERT_EQ(grante->cblRights->count(), 1);
    EXPECT_EQ(grante->cblRights->item(0)->text(), "EXECUTE");
}

} // namespace
