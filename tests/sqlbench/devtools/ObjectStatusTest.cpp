// The object-status window against the demo's business schema.
#include "ObjectStatus.h"

#include "CThemedDBGrid.h"
#include "DevToolsFixture.h"
#include "QtPrint.h"
#include "TField.h"
#include "TOracleDataSet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

class TfmErrorsTest : public DevToolsTest
{
protected:
    TfmErrors& open(const QString& owner)
    {
        window = std::make_unique<TfmErrors>();
        window->edOwner->setText(owner);
        window->tbInvalid->click();
        return *window;
    }

    // "TYPE NAME" of each listed row, in list order.
    QStringList listed()
    {
        TOracleDataSet& list = *window->quInvalid;
        list.FetchAll();
        QStringList rows;
        for (int i = 0; i < list.RecordCount(); ++i)
            rows << list.DisplayTextAt(i, list.FieldByName("OBJECT_TYPE").Index()) + u' ' +
                        list.DisplayTextAt(i, list.FieldByName("OBJECT_NAME").Index());
        return rows;
    }

    std::unique_ptr<TfmErrors> window;
};

TEST_F(TfmErrorsTest, ListsInvalidObjectsPackagesFirstAndRecompilesThemAll)
{
    // A column added to its table invalidates the package body; a unit with a name
    // longer than the list shows stays broken.
    const QString longName = QStringLiteral("PRC_") + QString(41, u'X');
    ASSERT_EQ(sql("ZARN", "alter table ka000hed add (x_errors_test number)"), "");
    ASSERT_EQ(sql("ZARN", "create procedure " + longName + " is begin nosuch; end;"), "");
    ASSERT_EQ(status("ZARN", "PCKDEMO", "PACKAGE BODY"), "INVALID");

    open("ZARN");
    EXPECT_EQ(window->windowTitle(), "INVALID OBJECTS");
    EXPECT_TRUE(window->tbCompile->isEnabled());
    EXPECT_TRUE(window->gbOrder->isHidden());
    const QStringList before = listed();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(before.first(), "PACKAGE BODY PCKDEMO");
    EXPECT_TRUE(before.contains("PROCEDURE PRC_BROKEN")) << before.join(", ").toStdString();
    EXPECT_TRUE(before.contains("VIEW V_KA000ARH")) << before.join(", ").toStdString();
    EXPECT_TRUE(before.contains("PROCEDURE " + longName.left(40))) << "the list shows 40 characters";

    window->tbCompileAll->click();
    EXPECT_EQ(listed(),
              QStringList({"PROCEDURE PRC_BROKEN", "PROCEDURE " + longName.left(40), "VIEW V_KA000ARH"}));
    EXPECT_EQ(status("ZARN", "PCKDEMO", "PACKAGE BODY"), "VALID");
    EXPECT_TRUE(dialogs->texts().isEmpty())
        << "the long name compiles by its whole name: " << dialogs->texts().join(" | ").toStdString();
    EXPECT_TRUE(window->cbPrekini->isHidden());
    EXPECT_FALSE(window->cbPrekini->isChecked());
}

TEST_F(TfmErrorsTest, StateViewFiltersByNameAndDropsAfterTheQuestion)
{
    ASSERT_EQ(sql("ZARN", "create procedure prc_drop_me is begin null; end;"), "");
    open("ZARN");
    window->tbSP->click();
    EXPECT_EQ(window->windowTitle(), "OBJECTS STATE");
    EXPECT_FALSE(window->tbCompile->isEnabled());
    EXPECT_FALSE(window->gbOrder->isHidden());
    window->edSearch->setText("DROP_ME");
    window->btRefresh->click();
    ASSERT_EQ(listed(), QStringList{"PROCEDURE PRC_DROP_ME"});

    dialogs->queue(mrNo);
    window->btDropObject->click();
    EXPECT_EQ(status("ZARN", "PRC_DROP_ME", "PROCEDURE"), "VALID");

    dialogs->queue(mrYes);
    window->btDropObject->click();
    EXPECT_EQ(status("ZARN", "PRC_DROP_ME", "PROCEDURE"), "MISSING");
    EXPECT_EQ(dialogs->texts(),
              QStringList({"Drop PROCEDURE ZARN.PRC_DROP_ME?", "Drop PROCEDURE ZARN.PRC_DROP_ME?",
                           "ZARN.PRC_DROP_ME PROCEDURE  DROPED"}));
    EXPECT_TRUE(listed().isEmpty()) << "the list is read again";
}

TEST_F(TfmErrorsTest, InvalidObjectsLeftByAnUnattendedRecompileFailTheRun)
{
    window = std::make_unique<TfmErrors>();
    window->edOwner->setText("ZARN");
    window->pAuto = true;
    window->show();
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->property("p_napaka").toBool(); }, 20000));
    // The broken procedure stays invalid: the run's exit code says so, whoever started the window.
    EXPECT_TRUE(main->runFailed());
}

TEST_F(TfmErrorsTest, ErrorsViewShowsEachErrorsText)
{
    open("ZARN");
    window->tbErrors->click();
    EXPECT_EQ(window->windowTitle(), "ERRORS");
    EXPECT_EQ(window->pages->currentWidget(), window->tabErrors);
    EXPECT_TRUE(window->paDesno->isHidden());
    TOracleDataSet& errors = *window->quErrors;
    ASSERT_FALSE(errors.IsEmpty());
    while (!errors.Eof() && errors.FieldByName("NAME").AsString() != "PRC_BROKEN")
        errors.Next();
    ASSERT_FALSE(errors.Eof());
    EXPECT_TRUE(window->DBMemo1->toPlainText().contains("NAZIV_000"))
        << window->DBMemo1->toPlainText().toStdString();
    EXPECT_FALSE(errors.FieldByName("TEXT").Visible()) << "the text shows in the memo";
}

} // namespace
