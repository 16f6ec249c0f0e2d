#include "tableUtil.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "Main.h"
#include "MainLink.h"
#include "ReturnKey.h"
#include "SqlNames.h"
#include "TOracleQuery.h"
#include "ValueText.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace FormWidgets;

namespace {

const QString kTabs = QStringLiteral("\t\t\t");

// Every table of the business schemas counted through DBMS_SQL; a table whose count
// fails adds nothing.
const QStringList kAllRowsBlock = {
    QStringLiteral("declare"),
    QStringLiteral("  c integer;"),
    QStringLiteral("  n integer;"),
    QStringLiteral("  stevec number;"),
    QStringLiteral("begin"),
    QStringLiteral("  :retTabel := 0;"),
    QStringLiteral("  :retVseh := 0;"),
    QStringLiteral(
        "  for t in (select owner,table_name from dba_tables where owner in ('ZARN','VUZODI')) loop"),
    QStringLiteral("    :retTabel := :retTabel + 1;"),
    QStringLiteral("    c := dbms_sql.open_cursor;"),
    QStringLiteral("    begin"),
    QStringLiteral(
        "      dbms_sql.parse(c, 'select count(*) from \"' || t.owner || '\".\"' || t.table_name || '\"',"
        " dbms_sql.native);"),
    QStringLiteral("      dbms_sql.define_column(c, 1, stevec);"),
    QStringLiteral("      n := dbms_sql.execute(c);"),
    QStringLiteral("      if dbms_sql.fetch_rows(c) > 0 then"),
    QStringLiteral("        dbms_sql.column_value(c, 1, stevec);"),
    QStringLiteral("        :retVseh := :retVseh + stevec;"),
    QStringLiteral("      end if;"),
    QStringLiteral("    exception"),
    QStringLiteral("      when others then null;"),
    QStringLiteral("    end;"),
    QStringLiteral("    dbms_sql.close_cursor(c);"),
    QStringLiteral("  end loop;"),
    QStringLiteral("end;"),
};

QString numberOf(const ora::Value& value)
{
    if (value.isNull()) return QStringLiteral("0");
    return ora::numberText(value);
}

} // namespace

QString recordCountLine(const QString& table, qint64 count)
{
    return table + kTabs + QString::number(count).rightJustified(10, u' ');
}

TfmtableUtil::TfmtableUtil(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmtableUtil"));
    setWindowTitle(QStringLiteral("Tables-Utilities"));
    buildLayout();
    quTmp = MainLink::query(this, "quTmp", {});
    quTmp1 = MainLink::query(this, "quTmp1", {});
    quVseh = MainLink::query(this, "quVseh", kAllRowsBlock);
    quVseh->DeclareVariable(QStringLiteral("retTabel"), otInteger);
    quVseh->DeclareVariable(QStringLiteral("retVseh"), otFloat);
    onClick(btRefresh, this, &TfmtableUtil::btRefreshClick);
    onClick(btVseh, this, &TfmtableUtil::btVsehClick);
    connect(btExit, &QPushButton::clicked, this, [this] { closeToolWindow(*this); });
    if (fmMain) edOwner->setText(fmMain->currOwner.toUpper());
    setLanguageTexts();
}

void TfmtableUtil::buildLayout()
{
    edOwner = upperEdit(this, "edOwner");
    edTable = upperEdit(this, "edTable");
    btRefresh = pushButton(this, "btRefresh", QString());
    btRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ReturnKey::setDefaultButton(*this, btRefresh);
    btExit = pushButton(this, "btExit", QStringLiteral("Exit"));
    pcTabUtil = named<QTabWidget>("pcTabUtil", this);
    tabReccounts = named<QWidget>("tabReccounts");
    tabLastUpdates = named<QWidget>("tabLastUpdates");
    meReccounts = textBox(tabReccounts, "meReccounts", true);
    edRecc = named<QLineEdit>("edRecc", tabReccounts);
    edRecc->setText(QStringLiteral("0"));
    btVseh = pushButton(tabReccounts, "btVseh", QStringLiteral("Vseh vrstic"));
    meLastUpdates = textBox(tabLastUpdates, "meLastUpdates", true);

    auto* counts = new QVBoxLayout(tabReccounts);
    auto* countsTop = new QHBoxLayout;
    countsTop->addWidget(label(tabReccounts, "laRecc", QStringLiteral("Records >= :")));
    countsTop->addWidget(edRecc);
    countsTop->addStretch();
    countsTop->addWidget(btVseh);
    counts->addLayout(countsTop);
    counts->addWidget(meReccounts, 1);
    (new QVBoxLayout(tabLastUpdates))->addWidget(meLastUpdates);
    pcTabUtil->addTab(tabReccounts, QStringLiteral("Reccounts"));
    pcTabUtil->addTab(tabLastUpdates, QStringLiteral("Last Updates"));

    auto* header = new QHBoxLayout;
    header->addWidget(label(this, "laOwner", QStringLiteral("Owner: ")));
    header->addWidget(edOwner);
    header->addWidget(label(this, "laTable", QStringLiteral("Table:")));
    header->addWidget(edTable);
    header->addWidget(btRefresh);
    header->addStretch();
    header->addWidget(btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(pcTabUtil, 1);
    resize(560, 420);
}

void TfmtableUtil::setLanguageTexts()
{
    errNumber = QStringLiteral("Number is incorrect");
    if (!MainLink::slovenian()) return;
    setWindowTitle(QStringLiteral("Tabele- pomožni programi"));
    pcTabUtil->setTabText(0, QStringLiteral("Št.Zapisov"));
    pcTabUtil->setTabText(1, QStringLiteral("Zadnja ažuriranja"));
    findChild<QLabel*>(QStringLiteral("laOwner"))->setText(QStringLiteral("Lastnik:"));
    findChild<QLabel*>(QStringLiteral("laTable"))->setText(QStringLiteral("Tabela:"));
    findChild<QLabel*>(QStringLiteral("laRecc"))->setText(QStringLiteral("Zapisov >:"));
    btExit->setText(QStringLiteral("Konec"));
    errNumber = QStringLiteral("Številka je napačna");
}

void TfmtableUtil::btRefreshClick()
{
    if (pcTabUtil->currentWidget() == tabReccounts)
        listRecordCounts();
    else
        listLastUpdates();
}

void TfmtableUtil::openListing(const QString& sql)
{
    quTmp->SetSQL({sql});
    for (const char* name : {"upor", "tabela"})
        if (!quTmp->VariableExists(QString::fromLatin1(name)))
            quTmp->DeclareVariable(QString::fromLatin1(name), otString);
    quTmp->SetVariable(QStringLiteral("upor"), edOwner->text().toUpper());
    quTmp->SetVariable(QStringLiteral("tabela"), edTable->text().toUpper() + u'%');
    quTmp->Execute();
}

void TfmtableUtil::listRecordCounts()
{
    bool number = false;
    const qint64 minimum = edRecc->text().trimmed().toLongLong(&number);
    if (!number) {
        Dialogs::showMessage(errNumber);
        edRecc->setFocus();
        return;
    }
    meReccounts->clear();
    openListing(
        QStringLiteral("select table_name from all_tables where owner=:upor and table_name like :tabela "
                       "order by table_name"));
    QStringList tables;
    for (; !quTmp->Eof(); quTmp->Next())
        tables << quTmp->FieldAsString(0);
    quTmp->Close();
    const QString owner = edOwner->text().toUpper();
    for (const QString& table : std::as_const(tables)) {
        try {
            quTmp1->SetSQL(
                {QStringLiteral("select count(*) stevec from ") + SqlNames::qualified(owner, table)});
            quTmp1->Execute();
            const qint64 count = quTmp1->FieldAsInteger(0);
            quTmp1->Close();
            if (count >= minimum) meReccounts->appendPlainText(recordCountLine(table, count));
        } catch (const std::exception& error) {
            meReccounts->appendPlainText(table + kTabs + QString::fromUtf8(error.what()));
        }
        QCoreApplication::processEvents();
    }
}

void TfmtableUtil::listLastUpdates()
{
    meLastUpdates->clear();
    openListing(
        QStringLiteral("select object_name,timestamp cas from all_OBJECTS where object_type='TABLE' and "
                       "owner=:upor and object_name like :tabela  order by timestamp desc"));
    for (; !quTmp->Eof(); quTmp->Next())
        meLastUpdates->appendPlainText(quTmp->FieldAsString(0) + kTabs + quTmp->FieldAsString(1));
    quTmp->Close();
}

void TfmtableUtil::btVsehClick()
{
    quVseh->Execute();
    meReccounts->appendPlainText(QStringLiteral("Tabel   : ") +
                                 numberOf(quVseh->GetVariable(QStringLiteral("retTabel"))));
    meReccounts->appendPlainText(QStringLiteral("Zapisov : ") +
                                 numberOf(quVseh->GetVariable(QStringLiteral("retVseh"))));
}
