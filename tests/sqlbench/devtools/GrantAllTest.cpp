// The grants window on the demo: the owner's own objects and another owner's through its
// procedure DODELIPRAVICE.
#include "GrantAll.h"

#include "DevToolsFixture.h"
#include "MdiPlacement.h"
#include "QtPrint.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class TfmGrantAllTest : public DevToolsTest
{
protected:
    TfmGrantAll& open(const QString& owner, const QString& filter, const QString& types)
    {
        window = std::make_unique<TfmGrantAll>();
        window->edOwner->setText(owner);
        window->edFilter->setText(filter);
        window->edTip->setText(types);
        return *window;
    }

    QStringList privileges(const QString& table)
    {
        return column("ADMIN", "select privilege from dba_tab_privs where owner='ZARN' and table_name='" +
                                   table + "' and grantee='WMX' order by privilege");
    }

    std::unique_ptr<TfmGrantAll> window;
};

TEST_F(TfmGrantAllTest, OwnerGrantsAndRevokesOnItsOwnObjects)
{
    ASSERT_EQ(sql("ZARN", "create table grant_t (a number)"), "");
    logOn("ZARN");
    open("zarn", "grant_t", "TABLE");
    window->edPravice->setText("select, insert");
    window->btGrantee->click();
    EXPECT_EQ(window->laAction->text(), "OK");
    EXPECT_TRUE(window->meError->isHidden());
    EXPECT_EQ(privileges("GRANT_T"), QStringList({"INSERT", "SELECT"}));

    window->rbRevoke->setChecked(true);
    window->btGrantee->click();
    EXPECT_EQ(window->laAction->text(), "OK");
    EXPECT_TRUE(privileges("GRANT_T").isEmpty());
}

TEST_F(TfmGrantAllTest, AdministratorGrantsThroughTheOwnersProcedureAndListsFailures)
{
    ASSERT_EQ(sql("ZARN", "create table grant_t (a number)"), "");
    ASSERT_EQ(sql("ZARN", "create view grant_v as select a from grant_t"), "");
    open("ZARN", "GRANT_%", "TABLE,VIEW");
    window->btGrantee->click();
    EXPECT_EQ(window->laAction->text(), "ERRORS");
    EXPECT_EQ(window->meError->toPlainText(), "GRANT_V\n") << "a view gets EXECUTE, which fails";
    EXPECT_FALSE(privileges("GRANT_T").isEmpty());

    open("ZORV_UTIL", "%", "TABLE");
    window->btGrantee->click();
    EXPECT_EQ(window->laAction->text(), "ERRORS");
    EXPECT_TRUE(
        window->meError->toPlainText().startsWith("PROCEDURE ZORV_UTIL.DODELIPRAVICE NE OBSTAJA !\nORA-"))
        << window->meError->toPlainText().toStdString();
}

TEST_F(TfmGrantAllTest, RefusedGranteeRunsNothing)
{
    ASSERT_EQ(sql("ZARN", "create table grant_t (a number)"), "");
    open("ZARN", "GRANT_T", "TABLE");
    window->edUporabnik->setText("WMX FROM PUBLIC--");
    window->btGrantee->click();
    EXPECT_EQ(window->laAction->text(), "ERRORS");
    EXPECT_EQ(window->meError->toPlainText(), "Not a valid grantee: \"WMX FROM PUBLIC--\"");
    EXPECT_TRUE(privileges("GRANT_T").isEmpty());
}

} // namespace

TEST_F(TfmGrantAllTest, ItsFrameKeepsToTheWindowAndItsControlsStayTogetherWhenTheErrorsShow)
{
    ASSERT_EQ(sql("ZARN", "create table grant_t (a number)"), "");
    for (const bool maximised : {false, true}) {
        QMdiArea area;
        area.resize(1000, 700);
        area.show();
        auto* grants = new TfmGrantAll;
        QMdiSubWindow* child =
            openMdiChild(area, grants, maximised ? MdiPlacement::Maximized : MdiPlacement::Cascaded);
        QCoreApplication::processEvents();
        const QRect before = child->geometry();
        // The buttons right under the fields, however tall the window.
        EXPECT_LT(grants->btGrantee->y() - grants->edUporabnik->geometry().bottom(),
                  3 * grants->btGrantee->height())
            << "maximised: " << maximised;

        grants->edOwner->setText("ZARN");
        grants->edFilter->setText("GRANT_T");
        grants->edTip->setText("TABLE");
        grants->edUporabnik->setText("WMX FROM PUBLIC--");
        grants->btGrantee->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(grants->meError->isVisible()) << "maximised: " << maximised;
        EXPECT_EQ(child->isMaximized(), maximised);
        if (maximised)
            EXPECT_EQ(child->geometry(), before);
        else
            EXPECT_GT(child->height(), before.height()) << "the frame grows to show the errors";
        EXPECT_TRUE(child->contentsRect().contains(grants->geometry())) << "maximised: " << maximised;
        EXPECT_TRUE(area.viewport()->rect().contains(child->geometry())) << "maximised: " << maximised;
        EXPECT_GE(grants->meError->height(), 3 * grants->meError->fontMetrics().height())
            << "maximised: " << maximised;
    }
}
