// The DBF viewer opened from the general-table export page, as an operator opens it.
#include "RfsFixture.h"

#include "XBase1.h"
#include "fmDBF.h"

#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

class TfmDBFTest : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        if (IsSkipped()) return;
        openDemoWindow();
    }

    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(TfmDBFTest, PregledDbfShowsTheExportedRowsAndIzhodLeavesTheFileAsItWas)
{
    prepareGeneralTable("KA055HC0");
    ASSERT_FALSE(rfs->btPregledDBF->isHidden());
    const QString file = TXBase::StandardDBFName(rfs->currSaveDir + "KA055HC0");
    QStringList fields;
    const QStringList exported = readBackDbf(file, {"POPRAVI", "CODE_055", "DESC_055"}, &fields);
    ASSERT_EQ(exported.size(), scalar("ZARN", "select count(*) from ka055hc0").toInt());
    const QByteArray before = bytes(file);

    DialogRecorder recorder;
    QStringList headers;
    QStringList rows;
    int lastRow = -1;
    bool openAfterIzhod = true;
    recorder.queue(whenShown([&](QDialog& window) {
        auto& viewer = dynamic_cast<TfmDBF&>(window);
        QTableWidget* grid = viewer.dbgDBF;
        for (int column = 0; column < grid->columnCount(); ++column)
            headers << grid->horizontalHeaderItem(column)->text();
        const auto text = [&](int row, const char* field) {
            return grid->item(row, int(headers.indexOf(field)))->text().trimmed();
        };
        for (int row = 0; row < grid->rowCount(); ++row)
            rows << text(row, "POPRAVI") + "|" + text(row, "CODE_055") + "|" + text(row, "DESC_055");
        viewer.dbnDBF->findChild<QToolButton*>("nbLast")->click();
        lastRow = grid->currentRow();
        viewer.btIzhod->click();
        openAfterIzhod = viewer.isVisible();
    }));
    rfs->btPregledDBF->click();

    EXPECT_EQ(headers, fields);
    EXPECT_EQ(rows, exported);
    EXPECT_EQ(lastRow, int(exported.size()) - 1);
    EXPECT_FALSE(openAfterIzhod);
    EXPECT_EQ(bytes(file), before);
    // The table is closed again, so that a refresh may open it.
    EXPECT_FALSE(rfs->taDBF->Active());
}

} // namespace
