#include "ChooseStat.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "PerfSistem.h"
#include "StatisticList.h"
#include "TOracleQuery.h"
#include "fmMonitor.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using FormWidgets::named;

namespace {

const QString kFilter = QStringLiteral("sta (*.sta)");

QString withExtension(QString path)
{
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".sta");
    return path;
}

} // namespace

TfmChooseStat::TfmChooseStat(TfmPerfSistem& perf, QWidget* parent) : QDialog(parent), perf_(perf)
{
    setObjectName(QStringLiteral("fmChooseStat"));
    setWindowTitle(QStringLiteral("fmChooseStat"));
    lbStat = named<QListWidget>("lbStat", this);
    lbStat->setSelectionMode(QAbstractItemView::MultiSelection);
    edKomentar = named<QLineEdit>("edKomentar", this);
    btSave = FormWidgets::pushButton(this, "btSave", QStringLiteral("Save"));
    btSave->setDefault(true);
    btLoad = FormWidgets::pushButton(this, "btLoad", QStringLiteral("&Load"));
    btExit = FormWidgets::pushButton(this, "btExit", QStringLiteral("Close"));
    auto* comment = new QHBoxLayout;
    comment->addWidget(new QLabel(QStringLiteral("Comment:"), this));
    comment->addWidget(edKomentar, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(btLoad);
    buttons->addWidget(btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbStat, 1);
    layout->addLayout(comment);
    layout->addLayout(buttons);
    resize(460, 520);
    FormWidgets::onClick(btSave, this, &TfmChooseStat::btSaveClick);
    FormWidgets::onClick(btLoad, this, &TfmChooseStat::btLoadClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);

    FormWidgets::guarded([this] {
        TOracleQuery query;
        query.SetSession(perf_.monitor().osOracle);
        query.SetSQLText(QStringLiteral("select statistic#,name from v$sysstat"));
        query.Execute();
        // Numbers above 999 do not fit the three characters of a list line.
        for (; !query.Eof(); query.Next())
            if (StatisticList::fitsList(query.FieldAsInteger(0)))
                lbStat->addItem(StatisticList::itemText(query.FieldAsInteger(0), query.FieldAsString(1)));
    });
    selectFrom(perf_.monitor().currDir, perf_.monitor().currStat);
}

void TfmChooseStat::selectFrom(const QString& folder, const QString& fileName)
{
    const StatisticList::Contents list = perf_.readStatistics(folder, fileName);
    perf_.nizStat = list.listText;
    edKomentar->setText(list.comment);
    for (int row = 0; row < lbStat->count(); ++row) {
        QListWidgetItem* item = lbStat->item(row);
        const std::optional<qlonglong> number = StatisticList::itemNumber(item->text());
        item->setSelected(number && StatisticList::contains(list.listText, *number));
    }
}

void TfmChooseStat::makeCurrent(const QString& path)
{
    TfmMonitor::FileDirName(path, perf_.monitor().currStat, perf_.monitor().currDir);
}

void TfmChooseStat::btSaveClick()
{
    QStringList items;
    for (int row = 0; row < lbStat->count(); ++row)
        if (lbStat->item(row)->isSelected()) items << lbStat->item(row)->text();
    const QString chosen = Dialogs::getSaveFileName(this, QStringLiteral("Save"), perf_.monitor().currDir, kFilter);
    if (chosen.isEmpty()) return;
    const QString path = withExtension(chosen);
    const QString problem = StatisticList::writeStatistics(path, edKomentar->text(), items);
    if (!problem.isEmpty()) {
        Dialogs::showError(problem);
        return;
    }
    makeCurrent(path);
}

void TfmChooseStat::btLoadClick()
{
    const QString chosen = Dialogs::getOpenFileName(this, QStringLiteral("Open"), perf_.monitor().currDir, kFilter);
    if (chosen.isEmpty()) return;
    makeCurrent(withExtension(chosen));
    selectFrom(perf_.monitor().currDir, perf_.monitor().currStat);
}
