// "Upravljalec uskladiščenja" against the demo database: tablespaces, data files and
// rollback segments created, changed and dropped through the pages.
#include "Storage.h"

#include "DialogRecorder.h"
#include "MonitorFixture.h"
#include "StorageSizeEdit.h"
#include "TOracleDataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Each test runs on a new fixture object, so storage points at a window opened for that test. The
// tests work the page widgets directly, then compare the recorded dialog texts and what the Oracle
// dictionary views report through sys().
class TfmStorageTest : public MonitorFixture
{
protected:
    void SetUp() override
    {
        MonitorFixture::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this override has
        // to check for it; otherwise it would go on to open the window in a skipped test.
        if (IsSkipped()) return;
        // The cast gives null if the opened window is of another class. The fatal assertion in
        // SetUp then keeps the test body from running on a null pointer.
        storage = qobject_cast<TfmStorage*>(openAsAdmin(MonitorWindow::Storage));
        ASSERT_NE(storage, nullptr);
    }

    // Returns the first data-file node whose path ends in the given name, or null. The added slash
    // makes the whole last path part match: "ts_test02.dbf" finds ".../ts_test02.dbf" but not
    // ".../old_ts_test02.dbf".
    QTreeWidgetItem* datafileNode(const QString& fileName) const
    {
        for (int i = 0; i < storage->tnDF->childCount(); ++i)
            if (storage->tnDF->child(i)->text(0).endsWith("/" + fileName)) return storage->tnDF->child(i);
        return nullptr;
    }

    // Asks the server itself as ADMIN, so a check does not rest on what the page displays.
    QString sys(const QString& sql) { return scalar("ADMIN", sql); }

    TfmStorage* storage = nullptr;
};

TEST_F(TfmStorageTest, DataFileNamesAreShownWhole)
{
    showLoggedOn();
    // Pending layout and resize events have to be handled before the header's section size is
    // measured.
    QCoreApplication::processEvents();
    ASSERT_GT(storage->tnDF->childCount(), 1);
    const QTreeWidget& tree = *storage->tvStorage;
    for (int i = 0; i < storage->tnDF->childCount(); ++i) {
        const QString name = storage->tnDF->child(i)->text(0);
        // The column has to hold the text plus two indentation steps. With an indentation of 20
        // pixels and a name 200 pixels wide, it must be at least 240 wide.
        EXPECT_GE(tree.header()->sectionSize(0), 2 * tree.indentation() + tree.fontMetrics().horizontalAdvance(name))
            << name.toStdString();
    }
}

TEST_F(TfmStorageTest, TablespaceWithTwoFilesIsCreatedChangedAndDropped)
{
    // Texts are kept in order, so the indexes 0 to 3 below hold as long as each earlier step
    // raises exactly the expected messages. value() gives an empty string past the end, so a
    // missing message fails the comparison without an out-of-range access.
    DialogRecorder recorder;
    EXPECT_EQ(storage->windowTitle(), "Upravljalec uskladiščenja");
    ASSERT_NE(storage->node(TfmStorage::Family::Tablespace, "ZARN_PR"), nullptr);

    storage->createOf(TfmStorage::Family::Tablespace);
    storage->edTSName->setText("ts_test");
    // A name alone is not enough: with no data file listed, the page is expected to ask for one
    // and create nothing.
    storage->btTSIzvedi->click();
    EXPECT_EQ(recorder.texts().value(0), "Define DATAFILE");
    storage->btDodaj->click();
    EXPECT_EQ(storage->pcStorage->currentWidget(), storage->TabDatafile);
    EXPECT_TRUE(storage->edDFName->text().isEmpty());
    // The file belongs to the tablespace still being defined, so its tablespace cannot be chosen
    // here. When the page is reached through the data-file family, the same box is enabled.
    EXPECT_FALSE(storage->cbDFTablespace->isEnabled());
    storage->edDFName->setText("ts_test01.dbf");
    storage->rbNewFile->setChecked(true);
    storage->seDFSize->setText("5");
    // In this mode the button hands the file back to the tablespace page as a grid row. No message
    // is expected until btTSIzvedi runs, which is why "TABLESPACE CREATED!" has index 1.
    storage->btDFIzvedi->click();
    EXPECT_EQ(storage->pcStorage->currentWidget(), storage->TabTablespace);
    EXPECT_EQ(storage->sgTSDataFiles->rowCount(), 1);
    storage->btTSIzvedi->click();
    EXPECT_EQ(recorder.texts().value(1), "TABLESPACE CREATED!") << recorder.texts().join('\n').toStdString();
    EXPECT_EQ(sys("select contents || '/' || status from dba_tablespaces where tablespace_name = 'TS_TEST'"),
              "PERMANENT/ONLINE");
    ASSERT_NE(storage->node(TfmStorage::Family::Tablespace, "TS_TEST"), nullptr);

    // The second file through the data-file family.
    storage->createOf(TfmStorage::Family::Datafile);
    EXPECT_TRUE(storage->cbDFTablespace->isEnabled());
    storage->edDFName->setText("ts_test02.dbf");
    storage->cbDFTablespace->setCurrentText("TS_TEST");
    storage->rbNewFile->setChecked(true);
    storage->seDFSize->setText("3");
    storage->btDFIzvedi->click();
    EXPECT_EQ(recorder.texts().value(2), "DATAFILE CREATED!") << recorder.texts().join('\n').toStdString();
    // The sizes are typed in megabytes and the view reports bytes: 5 + 3 = 8, and 8 * 1048576 =
    // 8388608.
    EXPECT_EQ(
        sys("select count(*) || '/' || sum(bytes) from dba_data_files where tablespace_name = 'TS_TEST'"),
        "2/8388608");

    // Offline, then online again: only the status is sent.
    storage->tvStorageClick(storage->node(TfmStorage::Family::Tablespace, "TS_TEST"));
    EXPECT_FALSE(storage->edTSName->isEnabled());
    EXPECT_EQ(storage->sgTSDataFiles->rowCount(), 2);
    // Pressed with nothing changed, the button still reports an update. That message takes index
    // 3.
    storage->btTSIzvedi->click();
    EXPECT_EQ(recorder.texts().value(3), "TABLESPACE UPDATED!");
    storage->rbTSOffline->setChecked(true);
    // Offline and read-only cannot be requested together, so choosing the first disables the box
    // for the second.
    EXPECT_FALSE(storage->cbReadOnly->isEnabled());
    storage->btTSIzvedi->click();
    // Comparing the whole text shows that the unchanged settings add no clause of their own.
    EXPECT_EQ(storage->mmSQL->toPlainText(), "ALTER TABLESPACE \"TS_TEST\" OFFLINE NORMAL");
    EXPECT_EQ(sys("select status from dba_tablespaces where tablespace_name = 'TS_TEST'"), "OFFLINE");
    storage->rbTSOnline->setChecked(true);
    storage->btTSIzvedi->click();
    EXPECT_EQ(sys("select status from dba_tablespaces where tablespace_name = 'TS_TEST'"), "ONLINE");

    // Resize and autoextend the second file.
    QTreeWidgetItem* second = datafileNode("ts_test02.dbf");
    ASSERT_NE(second, nullptr);
    storage->tvStorageClick(second);
    EXPECT_EQ(storage->seDFSize->text(), "3");
    EXPECT_EQ(storage->cbDFTablespace->currentText(), "TS_TEST");
    EXPECT_TRUE(storage->rbDFOnline->isChecked());
    storage->rbNewFile->setChecked(true);
    storage->seDFSize->setText("6");
    storage->btDFIzvedi->click();
    // The node is looked up again instead of reusing second, so this step does not depend on tree
    // items outliving the update.
    storage->tvStorageClick(datafileNode("ts_test02.dbf"));
    storage->cbAutoExtend->setChecked(true);
    storage->seDFIncrement->setText("1");
    storage->rbDFValue->setChecked(true);
    storage->seDFValue->setText("50");
    storage->btDFIzvedi->click();
    // Megabytes again become bytes: 6 * 1048576 = 6291456 for the size and 50 * 1048576 = 52428800
    // for the limit.
    EXPECT_EQ(sys("select bytes || '/' || autoextensible || '/' || maxbytes from dba_data_files where "
                  "file_name like "
                  "'%ts_test02.dbf'"),
              "6291456/YES/52428800")
        << recorder.texts().join('\n').toStdString();
    // Selecting the file once more checks the way back, from the server's bytes to the megabytes
    // in the boxes.
    storage->tvStorageClick(datafileNode("ts_test02.dbf"));
    EXPECT_TRUE(storage->cbAutoExtend->isChecked());
    EXPECT_EQ(storage->seDFIncrement->text(), "1");
    EXPECT_EQ(storage->seDFValue->text(), "50");

    // Drop: a data file only through its tablespace.
    storage->tvStorage->setCurrentItem(datafileNode("ts_test02.dbf"));
    // The answer must be queued before deleteClick, because the question is raised and answered
    // while that call is still running.
    recorder.queue(mrYes);
    storage->deleteClick();
    EXPECT_EQ(recorder.texts().last(), "YOU CAN DELETE DATAFILE ONLY WITH DROP TABLESPACE STATEMENT");
    // deleteClick takes no argument; the test picks its target through the tree's current item.
    storage->tvStorage->setCurrentItem(storage->node(TfmStorage::Family::Tablespace, "TS_TEST"));
    recorder.queue(mrYes);
    storage->deleteClick();
    EXPECT_TRUE(recorder.texts().contains("DELETE TABLESPACES   TS_TEST"));
    EXPECT_EQ(sys("select count(*) from dba_tablespaces where tablespace_name = 'TS_TEST'"), "0");
    EXPECT_EQ(storage->node(TfmStorage::Family::Tablespace, "TS_TEST"), nullptr);
}

TEST_F(TfmStorageTest, ReadOnlyIsAppliedAndTheServerThenRefusesWrites)
{
    DialogRecorder recorder;
    // Turns the outcome of an insert into text: the server's message if values() throws, or a null
    // string, which compares equal to "", if the row is accepted.
    const auto writeError = [this] {
        try {
            values("ADMIN", "insert into ro_t values (2)");
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    };
    // The order matters: the table needs the tablespace, and it has to exist while that tablespace
    // can still be written to.
    for (const char* sql : {"create tablespace ts_ro datafile 'ts_ro01.dbf' size 1M",
                            "create table ro_t (n number) tablespace ts_ro"})
        values("ADMIN", sql);
    // Both objects were made by direct SQL, behind the window's back, so the tree must be reloaded
    // before TS_RO has a node.
    storage->loadTree();
    storage->tvStorageClick(storage->node(TfmStorage::Family::Tablespace, "TS_RO"));
    EXPECT_FALSE(storage->cbReadOnly->isChecked());
    storage->cbReadOnly->setChecked(true);
    storage->btTSIzvedi->click();
    // The whole list is compared, so one extra message would fail the test as surely as a missing
    // one.
    EXPECT_EQ(recorder.texts(), QStringList{"TABLESPACE UPDATED!"});
    EXPECT_EQ(sys("select status from dba_tablespaces where tablespace_name = 'TS_RO'"), "READ ONLY");
    // Just the start of the message is compared, because the file number that follows depends on
    // the database.
    EXPECT_TRUE(writeError().startsWith("ORA-00372: file ")) << writeError().toStdString();

    storage->tvStorageClick(storage->node(TfmStorage::Family::Tablespace, "TS_RO"));
    EXPECT_TRUE(storage->cbReadOnly->isChecked());
    // The dictionary has one status, READ ONLY, where the page shows two settings: the tablespace
    // counts as online and the box is checked.
    EXPECT_TRUE(storage->rbTSOnline->isChecked());
    storage->cbReadOnly->setChecked(false);
    storage->btTSIzvedi->click();
    EXPECT_EQ(recorder.texts().value(1), "TABLESPACE UPDATED!");
    EXPECT_EQ(sys("select status from dba_tablespaces where tablespace_name = 'TS_RO'"), "ONLINE");
    EXPECT_EQ(writeError(), "");

    // A refused switch says so and claims nothing.
    storage->tvStorageClick(storage->node(TfmStorage::Family::Tablespace, "SYSTEM"));
    storage->cbReadOnly->setChecked(true);
    storage->btTSIzvedi->click();
    EXPECT_EQ(recorder.texts().value(2), "ORA-01643: system tablespace can not be made read only");
    // Three messages in all: two updates and this refusal. A success text after the server's error
    // would make it four.
    EXPECT_EQ(recorder.texts().size(), 3);
}

TEST_F(TfmStorageTest, RollbackSegmentIsCreatedChangedAndDropped)
{
    DialogRecorder recorder;
    storage->createOf(TfmStorage::Family::RollbackSegment);
    storage->edRBName->setText("RBS_T");
    storage->btRBIzvedi->click();
    // The name was filled in but no tablespace was chosen, so the page asks for that before
    // anything is sent.
    EXPECT_EQ(recorder.texts().value(0), "Define TABLESPACE NAME");
    storage->cbRBTablespace->setCurrentText("RBS");
    storage->seRBInitial->setText("512");
    storage->seRBNext->setText("512");
    storage->seRBOptimal->setText("2048");
    storage->edRBMin->setText("2");
    // Oracle creates a rollback segment offline, so the ONLINE status read below shows that the
    // page also brought it online.
    storage->rbRBOnline->setChecked(true);
    storage->btRBIzvedi->click();
    EXPECT_EQ(recorder.texts().value(1), "ROLLBACK SEGMENT CREATED")
        << recorder.texts().join('\n').toStdString();
    const QString row = "select status || '/' || next_extent || '/' || optsize from dba_rollback_segs "
                        "where segment_name = 'RBS_T'";
    // These boxes take kilobytes: 512 * 1024 = 524288 for the next extent and 2048 * 1024 =
    // 2097152 for the optimal size.
    EXPECT_EQ(sys(row), "ONLINE/524288/2097152");

    storage->tvStorageClick(storage->node(TfmStorage::Family::RollbackSegment, "RBS_T"));
    EXPECT_EQ(storage->seRBOptimal->text(), "2048");
    EXPECT_FALSE(storage->edRBName->isEnabled());
    storage->seRBNext->setText("1024");
    storage->btRBIzvedi->click();
    // The one changed setting is the one sent: the optimal size is left out, and the row below
    // still holds 2097152.
    EXPECT_EQ(storage->mmSQL->toPlainText(), "ALTER ROLLBACK SEGMENT RBS_T STORAGE ( NEXT 1024 K)");
    EXPECT_EQ(sys(row), "ONLINE/1048576/2097152");
    // A status change must leave the storage values alone, so the same row is read again with both
    // sizes expected unchanged.
    storage->rbRBOffline->setChecked(true);
    storage->btRBIzvedi->click();
    EXPECT_EQ(sys(row), "OFFLINE/1048576/2097152");

    // The root alone is refused; the segment is dropped after the question.
    storage->tvStorage->setCurrentItem(storage->tnRB);
    storage->deleteClick();
    EXPECT_EQ(recorder.texts().last(), "Chose ROLLBACK SEGMENT");
    storage->tvStorage->setCurrentItem(storage->node(TfmStorage::Family::RollbackSegment, "RBS_T"));
    recorder.queue(mrYes);
    storage->deleteClick();
    EXPECT_EQ(sys("select count(*) from dba_rollback_segs where segment_name = 'RBS_T'"), "0");
}

TEST_F(TfmStorageTest, ListsShowEveryTablespaceAndServerErrors)
{
    DialogRecorder recorder;
    storage->tvStorageClick(storage->tnTS);
    EXPECT_EQ(storage->pcStorage->currentWidget(), storage->tabShow);
    QStringList names;
    QString fullFree;
    for (int record = 0; record < storage->quShow->RecordCount(); ++record) {
        names << storage->quShow->DisplayTextAt(record, 0);
        // Field 0 is the name and field 3 the free space. If ZARN_ARH is not listed, fullFree
        // stays null and the comparison with ".00" fails too.
        if (names.last() == "ZARN_ARH") fullFree = storage->quShow->DisplayTextAt(record, 3).trimmed();
    }
    EXPECT_TRUE(names.contains("ZARN_ARH")); // full: no free space, still listed
    EXPECT_EQ(fullFree, ".00");
    storage->tvStorageClick(storage->tnRB);
    // The list of tablespaces was read up to field 3, so it has at least four fields. A count of
    // two shows that quShow now holds the result of another query.
    EXPECT_EQ(storage->quShow->FieldCount(), 2);

    // A tablespace that holds a table is not dropped: the server's message alone.
    storage->tvStorage->setCurrentItem(storage->node(TfmStorage::Family::Tablespace, "ZARN_ARH"));
    recorder.queue(mrYes);
    storage->deleteClick();
    // Oracle gives this error when a tablespace with contents is dropped without INCLUDING
    // CONTENTS. A failed drop must also leave the node in the tree.
    EXPECT_TRUE(recorder.texts().last().startsWith("ORA-01549")) << recorder.texts().last().toStdString();
    EXPECT_NE(storage->node(TfmStorage::Family::Tablespace, "ZARN_ARH"), nullptr);
}

} // namespace
