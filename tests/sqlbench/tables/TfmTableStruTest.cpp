// The table-structure browser against the demo database, logged on as ZARN.
#include "CThemedDBGrid.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "ShownTexts.h"
#include "QtPrint.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TableDataText.h"
#include "TableWindowFixture.h"
#include "tableStru.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class TfmTableStruTest : public TableWindowTest
{
protected:
    // Types the name and presses the structure button, so a test starts with its table already
    // looked up. The window is not shown; clicks sent by the program work without that.
    std::unique_ptr<TfmTableStru> browse(const QString& table)
    {
        auto window = std::make_unique<TfmTableStru>();
        window->edTabela->setText(table);
        window->btStru->click();
        return window;
    }

    // Finds the columns by the names in grid column 1, so the columns page has to be opened for
    // the current table first. Each call toggles, and the names must exist, as a missing one gives
    // row -1.
    static void mark(TfmTableStru& window, const QStringList& columns)
    {
        const QStringList names = gridColumn(*window.sgColumns, 1);
        for (const QString& column : columns)
            window.toggleColumnMark(int(names.indexOf(column)));
    }

    // Gives -1 when the text is not found. Tests that go on to use the row as an index check it
    // first, since item() returns null for such a row.
    static int rowOf(const QTableWidget& grid, int column, const QString& text)
    {
        return int(gridColumn(grid, column).indexOf(text));
    }

    // Asks the dictionary instead of the window, so a test can compare the displayed status with
    // the real one. An unknown constraint gives an empty text.
    QString constraintStatus(const QString& name)
    {
        return column("ZARN", "select status from user_constraints where constraint_name='" + name + "'")
            .value(0);
    }
};

} // namespace

TEST_F(TfmTableStruTest, FindsTheTableShowsItsColumnsAndEditsItsData)
{
    auto window = browse("KA000HED");
    EXPECT_EQ(window->windowTitle(), "Table structure  (ZARN@DEMO)");
    QStringList owners;
    for (int i = 0; i < window->cbUser->count(); ++i)
        owners << window->cbUser->itemText(i);
    // The user who is logged on comes first.
    EXPECT_EQ(owners.mid(0, 6),
              QStringList({"ZARN", "VUZODI", "ZORVANT_PRENOS", "ZORV_SERVIS", "ZORV_UTIL", "ZORV_AUDIT"}));
    // ZARN is put at the head of the list and must not turn up again among the other owners.
    EXPECT_EQ(owners.count("ZARN"), 1);
    EXPECT_TRUE(owners.contains("ADMIN"));
    EXPECT_EQ(window->currTableName, "KA000HED");
    EXPECT_EQ(window->laCurrTable->text(), "KA000HED");

    window->pcTable->setCurrentWidget(window->TabColumns);
    EXPECT_EQ(gridColumn(*window->sgColumns, 1).mid(0, 3), QStringList({"SIFRA000", "DOL__000", "DESC_000"}));
    const int length = rowOf(*window->sgColumns, 1, "DOL__000");
    EXPECT_EQ(window->sgColumns->item(length, 3)->text(), "5");
    EXPECT_EQ(window->sgColumns->item(length, 4)->text(), "0");
    // The default is shown as it was written in the table's definition, quotes included. Blanks
    // around it do not matter here.
    EXPECT_EQ(window->sgColumns->item(rowOf(*window->sgColumns, 1, "TYPE_000"), 8)->text().trimmed(), "'S'");
    // The marks decide which columns the data page selects.
    mark(*window, {"SIFRA000", "DESC_000"});

    window->pcTable->setCurrentWidget(window->tabData);
    TOracleDataSet& data = *window->quData;
    EXPECT_EQ(data.SQL().value(0),
              TableDataText::dataSelect({"SIFRA000", "DESC_000"}, "ZARN", "KA000HED", {}));
    ASSERT_TRUE(data.Active());
    // The two marked columns and ROWID make three fields.
    EXPECT_EQ(data.FieldCount(), 3);

    // A posted change is committed at once.
    ASSERT_TRUE(moveTo(data, "SIFRA000", "P104"));
    data.Edit();
    data.FieldByName("DESC_000").SetAsString("Vrste pogodb (nove)");
    window->OracleNavigator1->BtnClick(nbPost);
    // Read as ADMIN, in a session other than the window's, which can see the new text only after a
    // commit.
    EXPECT_EQ(column("ADMIN", "select desc_000 from zarn.ka000hed where sifra000='P104'"),
              QStringList{"Vrste pogodb (nove)"});

    // Query by example narrows the rows.
    window->OracleNavigator1->BtnClick(nbEnterQBE);
    // The criterion has to be set between the two buttons: the first switches the data set to
    // taking criteria, the second runs the query with them.
    data.SetQBECriteria(data.FieldByName("SIFRA000").Index(), "P104");
    window->OracleNavigator1->BtnClick(nbExecuteQBE);
    EXPECT_EQ(values(data, "SIFRA000"), QStringList{"P104"});
}

TEST_F(TfmTableStruTest, TheFilterIsUpperCasedBuiltByTitlesAndABadOneShowsWhere)
{
    auto window = browse("KA000HED");
    window->edFilter->setText("where stat_000 = '1' and desc_000 like 'Vrs%'");
    // Clicking a table in the list turns to the data page and runs the query with the typed
    // filter, which is also written back to its box in upper case.
    window->dbgTablesCellClick();
    EXPECT_EQ(window->pcTable->currentWidget(), window->tabData);
    EXPECT_EQ(window->windowTitle(), "KA000HED  (ZARN@DEMO)");
    EXPECT_EQ(window->edFilter->text(), "WHERE STAT_000 = '1' AND DESC_000 LIKE 'Vrs%'");
    EXPECT_EQ(values(*window->quData, "SIFRA000"),
              column("ZARN", "select sifra000 from ka000hed where stat_000='1' and desc_000 like 'Vrs%'"));

    // TYPE_000 is not in the filter yet, so its title adds it. STAT_000 is, so clicking that title
    // shows the cell memo instead and a second click hides it.
    window->dataTitleClick("TYPE_000");
    EXPECT_EQ(window->edFilter->text(), "WHERE STAT_000 = '1' AND DESC_000 LIKE 'Vrs%'  AND TYPE_000=");
    window->dataTitleClick("STAT_000");
    EXPECT_FALSE(window->dbCelMemo->isHidden());
    window->dataTitleClick("STAT_000");
    EXPECT_TRUE(window->dbCelMemo->isHidden());

    window->edFilter->setText("where nosuch = 1");
    window->btWhere->click();
    ASSERT_FALSE(messages().isEmpty());
    const QString shown = messages().last();
    EXPECT_TRUE(
        shown.startsWith("SQL :\r\nSELECT XX.*,ROWID FROM ZARN.\"KA000HED\" XX\r\nWHERE NOSUCH = 1\r\n\r\n"))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("ORA-00904")) << shown.toStdString();
    // The filter is the second line of the query, and NOSUCH starts right after the six characters
    // of "WHERE ", at position 7.
    EXPECT_TRUE(shown.contains("\r\nLine : 2  Pos:7")) << shown.toStdString();
    // After the failed query the data set stays closed, so the rows of the earlier filter are not
    // shown under the new one.
    EXPECT_FALSE(window->quData->Active());
}

TEST_F(TfmTableStruTest, ReturnInTheTableAndFilterBoxesRunsTheirSearch)
{
    // Made without browse(), because here the Return key has to start the search.
    auto window = std::make_unique<TfmTableStru>();
    window->show();
    window->activateWindow();
    // Keyboard focus is only given in an active window, so the test waits for that before sending
    // keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->edTabela->setFocus();
    window->edTabela->setText("KA000HED");
    QTest::keyClick(window->edTabela, Qt::Key_Return);
    EXPECT_EQ(window->currTableName, "KA000HED");

    window->pcTable->setCurrentWidget(window->tabData);
    window->edFilter->setFocus();
    window->edFilter->setText("where sifra000 = 'P104'");
    QTest::keyClick(window->edFilter, Qt::Key_Return);
    EXPECT_EQ(values(*window->quData, "SIFRA000"), QStringList{"P104"});
}

TEST_F(TfmTableStruTest, IndexesConstraintsTriggersAndViewsWithTheirActions)
{
    // An empty text from sql() means the statement succeeded.
    ASSERT_EQ(sql("ZARN", "create index IX_KA900REP_DESC on ka900rep(desc_900, stat_900)"), "");
    auto window = browse("KA900REP");
    window->pcTable->setCurrentWidget(window->tabIndexs);
    const int index = rowOf(*window->sgIndex, 0, "IX_KA900REP_DESC");
    ASSERT_GE(index, 0);
    // Index columns are joined with a comma and a blank, those of a constraint with a comma alone.
    EXPECT_EQ(window->sgIndex->item(index, 1)->text(), "DESC_900, STAT_900");
    // dropIndex works on the current row, so the row is chosen first.
    window->sgIndex->setCurrentCell(index, 0);
    window->dropIndex();
    // The grid must have been read again, and the query below confirms that the index is gone from
    // the database too.
    EXPECT_EQ(rowOf(*window->sgIndex, 0, "IX_KA900REP_DESC"), -1);
    EXPECT_TRUE(
        column("ZARN", "select index_name from user_indexes where index_name='IX_KA900REP_DESC'").isEmpty());

    window->pcTable->setCurrentWidget(window->tabConstr);
    const int primary = rowOf(*window->sgConstraint, 0, "PK_KA900REP");
    ASSERT_GE(primary, 0);
    EXPECT_EQ(window->sgConstraint->item(primary, 1)->text(), "SIFRA900");
    EXPECT_EQ(window->sgConstraint->item(primary, 2)->text(), "PK");
    // A key that others refer to cannot be disabled: the message, and the row stays.
    window->sgConstraint->setCurrentCell(primary, 0);
    EXPECT_EQ(window->constraintSwitchCaption(primary), "Disable");
    window->switchConstraint();
    EXPECT_EQ(window->sgConstraint->item(primary, 3)->text(), "ENABLED");
    EXPECT_TRUE(messages().last().startsWith("ORA-")) << messages().last().toStdString();

    window->pcTable->setCurrentWidget(window->tabTrigg);
    EXPECT_EQ(values(*window->quTrigg, "TRIGGER_NAME"), QStringList{"AUDIT_KA900REP"});
    EXPECT_EQ(values(*window->quTrigg, "STATUS"), QStringList{"DISABLED"});
    // The argument is the wanted state: true enables the trigger.
    window->switchTrigger(true);
    EXPECT_EQ(values(*window->quTrigg, "STATUS"), QStringList{"ENABLED"});

    // A foreign key switched off and on, its status cell following without a new query.
    window->edTabela->setText("KA901RAT");
    window->btStru->click();
    window->pcTable->setCurrentWidget(window->tabConstr);
    const int foreign = rowOf(*window->sgConstraint, 0, "FK_KA901RAT_KA900REP");
    ASSERT_GE(foreign, 0);
    // For a foreign key this cell names the key it refers to and then the column of the key
    // itself.
    EXPECT_EQ(window->sgConstraint->item(foreign, 1)->text(), "PK_KA900REP  -  SIFRA900");
    EXPECT_EQ(window->sgConstraint->item(foreign, 2)->text(), "Ref.");
    EXPECT_EQ(window->sgConstraint->item(rowOf(*window->sgConstraint, 0, "PK_KA901RAT"), 1)->text(),
              "SIFRA900,SIFRA901");
    window->sgConstraint->setCurrentCell(foreign, 0);
    window->switchConstraint();
    EXPECT_EQ(window->sgConstraint->item(foreign, 3)->text(), "DISABLED");
    // The cell is changed without a new query, so the dictionary is asked as well to show that the
    // two agree.
    EXPECT_EQ(constraintStatus("FK_KA901RAT_KA900REP"), "DISABLED");
    // The caption names the next action and therefore turns over with the status.
    EXPECT_EQ(window->constraintSwitchCaption(foreign), "Enable");
    window->switchConstraint();
    EXPECT_EQ(constraintStatus("FK_KA901RAT_KA900REP"), "ENABLED");

    window->edTabela->setText("KA000HED");
    window->btStru->click();
    window->pcTable->setCurrentWidget(window->tabView);
    // The list of all views is the initial setting. It still holds only views that belong to the
    // table, so V_GRUPE is not in it.
    EXPECT_TRUE(window->p_viewAll);
    EXPECT_TRUE(values(*window->quViews, "VIEW_NAME").contains("V_KA000HED_ALL"));
    EXPECT_FALSE(values(*window->quViews, "VIEW_NAME").contains("V_GRUPE"));
}

TEST_F(TfmTableStruTest, TheListsShowTheirTextsWhole)
{
    auto window = browse("KA000HED");
    window->show();
    window->cbUser->setEditText("ZARN");
    // With an empty table name the search lists the tables of the chosen owner, which gives enough
    // rows to measure.
    window->edTabela->clear();
    window->btStru->click();
    // Lets pending layout events run, because the check for cut texts depends on the final column
    // widths.
    QCoreApplication::processEvents();
    ASSERT_GT(window->dbgTables->model()->rowCount(), 10);
    EXPECT_EQ(testing_support::cutTexts(*window->dbgTables), QStringList());

    window->edTabela->setText("KA000HED");
    window->btStru->click();
    // Each page is turned to once, so that its grid is filled and laid out before it is measured.
    for (QWidget* page : {window->tabConstr, window->tabIndexs}) {
        window->pcTable->setCurrentWidget(page);
        QCoreApplication::processEvents();
    }
    // Without rows the check for cut texts would pass without having looked at anything.
    ASSERT_GT(window->sgConstraint->rowCount(), 1);
    EXPECT_EQ(testing_support::cutTexts(*window->sgConstraint), QStringList());
    EXPECT_EQ(testing_support::cutTexts(*window->sgIndex), QStringList());
}

TEST_F(TfmTableStruTest, OverALinkTheDictionaryPagesHideAndLargeObjectsAreLeftOut)
{
    auto window = std::make_unique<TfmTableStru>();
    // Matched by its beginning because the entry carries a domain: the query below uses
    // PROD.WORLD.
    const int prod = window->cbDBLink->findText("PROD", Qt::MatchStartsWith);
    ASSERT_GE(prod, 0);
    window->cbDBLink->setCurrentIndex(prod);
    // Tab visibility goes by index, so each page is first looked up in the tab widget.
    for (QWidget* page :
         {window->tabConstr, window->tabDep, window->tabEnDis, window->tabRef, window->tabView})
        EXPECT_FALSE(window->pcTable->isTabVisible(window->pcTable->indexOf(page)));
    // Choosing the link also fills in the owner on the other side, here ZARN.
    EXPECT_EQ(window->cbUser->currentText(), "ZARN");

    window->edTabela->setText("KA000HED");
    window->btStru->click();
    EXPECT_EQ(values(*window->quTables, "TABLE_NAME"), QStringList{"KA000HED"});
    window->pcTable->setCurrentWidget(window->TabColumns);
    EXPECT_EQ(gridColumn(*window->sgColumns, 1).value(0), "SIFRA000");
    window->dbgTablesCellClick();
    // Through the link the query has neither alias nor ROWID, unlike the one for a local table.
    EXPECT_EQ(window->quData->SQL().value(0), "SELECT * FROM ZARN.\"KA000HED\"@PROD.WORLD");
    EXPECT_TRUE(values(*window->quData, "SIFRA000").contains("Z11KRA"));

    window->edTabela->setText("I_XML_X03");
    window->btStru->click();
    window->dbgTablesCellClick();
    // Oracle reports ORA-22992 when a large object is selected from a remote table. The message is
    // shown, and the data set is then open without the column XML__003, so the other columns can
    // still be read.
    EXPECT_TRUE(messages().last().contains("ORA-22992")) << messages().last().toStdString();
    ASSERT_TRUE(window->quData->Active());
    EXPECT_EQ(window->quData->FindField("XML__003"), nullptr);
    EXPECT_EQ(values(*window->quData, "TYPE_X03"), QStringList{"ANALIZA"});

    // Clearing the link brings the hidden pages back and empties the owner box.
    window->cbDBLink->setEditText("");
    EXPECT_TRUE(window->pcTable->isTabVisible(window->pcTable->indexOf(window->tabRef)));
    EXPECT_EQ(window->cbUser->currentText(), "");
}

TEST_F(TfmTableStruTest, ForeignKeysPointingAtTheTableGoAwayAndComeBackAsTheyWere)
{
    // The folder for the saved script. It is set to the current directory, so the file can be read
    // below by its bare name.
    main->currCommentsFile = QDir::currentPath();
    auto window = browse("KA900REP");
    // Name, status and delete rule are joined into one text, so a single comparison notices a
    // change in any of them. The ordering keeps the lists comparable.
    const QString keys =
        "select constraint_name||' '||status||' '||delete_rule from user_constraints where r_constraint_name="
        "'PK_KA900REP' order by 1";
    const QStringList before = column("ZARN", keys);
    ASSERT_EQ(before, QStringList({"FK_KA901RAT_KA900REP ENABLED CASCADE",
                                   "FK_KA902RPR_KA900REP ENABLED NO ACTION"}));

    // Both ways run in the same window, and the second pass starts from the keys that the first
    // one restored.
    for (const bool drop : {false, true}) {
        window->cbDrop->setChecked(drop);
        // Checking the box from the program does not send Qt's clicked signal, so the handler is
        // called directly.
        window->cbDropClick();
        window->btPrepareClick();
        EXPECT_EQ(messages().last(),
                  "Script is saved into " + QDir::current().filePath("ZARN_KA900REP.SQL") + "!");
        // The script that brings the keys back is in the file before any key is touched, and it is
        // the same text that the window shows.
        EXPECT_EQ(fileLines("ZARN_KA900REP.SQL"), window->meNazaj->toPlainText().split('\n'));
        EXPECT_TRUE(window->btDisable->isEnabled());
        window->btDisable->click();
        EXPECT_EQ(messages().last(),
                  (drop ? "Drop References" : "Disable References") + QString("  SUCCESFULL"));
        // Dropped keys vanish from the dictionary; disabled ones stay in it and keep their delete
        // rule.
        EXPECT_EQ(column("ZARN", keys), drop ? QStringList()
                                             : QStringList({"FK_KA901RAT_KA900REP DISABLED CASCADE",
                                                            "FK_KA902RPR_KA900REP DISABLED NO ACTION"}));
        // Preparing is blocked while the keys are away. A script built now would miss them, since
        // dropped keys are no longer found and disabled ones are left out of it.
        EXPECT_FALSE(window->btPrepare->isEnabled());
        window->btEnable->click();
        EXPECT_EQ(messages().last(),
                  (drop ? "Create References" : "Enable References") + QString("  SUCCESFULL"));
        EXPECT_EQ(column("ZARN", keys), before);
        EXPECT_TRUE(window->btPrepare->isEnabled());
        EXPECT_FALSE(window->btEnable->isEnabled());
    }

    // A failing statement anywhere makes the run unsuccessful.
    window->cbDrop->setChecked(false);
    window->cbDropClick();
    window->btPrepareClick();
    // The failing statement goes first and ends with a slash on its own line, so valid ones follow
    // it. The final message must still report the failure.
    window->meBrisi->setPlainText("alter table nosuch disable constraint x\n/\n" +
                                  window->meBrisi->toPlainText());
    window->btDisable->click();
    EXPECT_EQ(messages().last(), "Disable References  UNSUCCESFULL");
    window->btEnable->click();
}

TEST_F(TfmTableStruTest, ReferencesDependenciesAndTheRememberedSelection)
{
    auto window = browse("KG000SS0");
    window->pcTable->setCurrentWidget(window->tabRef);
    EXPECT_EQ(treeLines(*window->tvRef), QStringList({"  PK_KA000HED   KA000HED (ZARN)  SIFRA000"}));
    window->edTabela->setText("KA900REP");
    window->btStru->click();
    window->pcTable->setCurrentWidget(window->tabDep);
    // The top line is the primary key itself, with the tables that refer to it below.
    EXPECT_EQ(treeLines(*window->tvDep),
              QStringList({"PK_KA900REP (ZARN)   SIFRA900", "  KA901RAT", "  KA902RPR"}));

    // KA900REP remembered with two columns and a filter, saved, and chosen in a new window.
    window->spInsertClick();
    EXPECT_FALSE(window->paSelected->isHidden());
    // The entry has to be current, because the marks and the filter that follow are remembered for
    // it.
    window->tvSelected->setCurrentItem(window->tvSelected->topLevelItem(0));
    window->pcTable->setCurrentWidget(window->TabColumns);
    mark(*window, {"SIFRA900", "DESC_900"});
    // Called directly in place of the grid losing its focus; this is where the marked columns go
    // into the entry.
    window->sgColumnsExit();
    window->edFilter->setText("where sifra900 > 0");
    window->pcTable->setCurrentWidget(window->tabData);
    // Runs the filter and puts it, in upper case, into the current entry.
    window->btWhereClick();
    window->btSaveSelectedClick();

    // A new window reads the saved entries while it is being made, so nothing has to be clicked to
    // see them.
    auto second = std::make_unique<TfmTableStru>();
    ASSERT_EQ(treeLines(*second->tvSelected),
              QStringList({"KA900REP.ZARN", "  SIFRA900,DESC_900", "  WHERE SIFRA900 > 0"}));
    second->tvSelected->setCurrentItem(second->tvSelected->topLevelItem(0));
    // The data page is opened before the entry is clicked, so the click also runs the query for
    // the new table.
    second->pcTable->setCurrentWidget(second->tabData);
    second->tvSelectedClick();
    EXPECT_EQ(second->currTableName, "KA900REP");
    EXPECT_EQ(second->edFilter->text(), "WHERE SIFRA900 > 0");
    EXPECT_EQ(second->quData->SQL().value(0),
              TableDataText::dataSelect({"SIFRA900", "DESC_900"}, "ZARN", "KA900REP", {}));
    // The remembered filter becomes the second line of the query, after the select of the
    // remembered columns.
    EXPECT_EQ(second->quData->SQL().value(1), "WHERE SIFRA900 > 0");
}
