// Family PARAM (parameters): export of definitions, values and their extensions into
// their DBF files, each head followed by its rows.
#include "fmRFS.h"

#include "TOracleQuery.h"
#include "XBase1.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QStringList kDefinitionFields{"ATTR_007", "SIFRA007", "APP__007", "CLASS007", "DESC_007",
                                    "DEPEN007", "PCODE007", "DESCL007", "DATUMZPL", "USER_ZPL"};
const QStringList kValueFields{"SIFRA007", "APP__007", "CLASS007", "ATTR_007", "DEPEN107", "WKSID107", "SIFRAX31",
                               "USERDEF1", "TIP__X31", "SIFRA107", "VAL1_107", "DATUMZPL", "USER_ZPL"};
const QStringList kExtensionFields{"SIFRA107", "VAL1_207", "DATUMZPL", "USER_ZPL"};

bool isNoFilter(const QString& filter)
{
    return filter.isEmpty() || filter == u"%";
}

} // namespace

void TfmRFS::PrepareParam()
{
    for (TXBase* table : {taDBF, taDBF2, taDBF3}) table->Close();
    for (QLineEdit* field : {ed007PrPar, ed107PrPar, ed207PrPar}) field->clear();
    const auto closeAll = qScopeGuard([this] {
        quDyn->Close();
        btPripravaPar->setEnabled(true);
        for (TXBase* table : {taDBF, taDBF2, taDBF3}) table->Close();
    });
    const QString zarn = QStringLiteral("ZARN");
    const QStringList tables{"KA007PAR", "PR107PAR", "PR207EXT"};
    for (const QString& table : tables) generirajDBF(this, zarn, table);
    if (!OpenSaveDirDBF(taDBF, tables[0], {}) || !OpenSaveDirDBF(taDBF2, tables[1], {}) ||
        !OpenSaveDirDBF(taDBF3, tables[2], {}))
        return;

    // Both filters are conditions the operator writes in SQL.
    const QString valueFilter = edFIlter107->text();
    QString valueCondition;
    QString headCondition;
    if (!isNoFilter(valueFilter)) {
        valueCondition = QStringLiteral(" and ") + valueFilter + u' ';
        headCondition = QStringLiteral(" and sifra007 in (select sifra007 from zarn.pr107par where ") + valueFilter + u')';
    }
    const QString headFilter = edFilterPar->text();
    const QString where = isNoFilter(headFilter)
                              ? QStringLiteral(" where stat_007='1' ") + headCondition
                              : u' ' + headFilter + QStringLiteral(" and stat_007='1' ") + headCondition;
    const auto sql = [this](const QString& text) { return zamenjave(text, QStringLiteral("SQL")); };

    TOracleQuery values;
    values.SetSession(osOracle);
    values.SetSQLText(sql(QStringLiteral("select * from zarn.pr107par where sifra007=:sifra007 and stat_107='1' ") +
                          (cbSamoDef->isChecked() ? QStringLiteral(" and depen107='0000' ") : QString()) +
                          valueCondition + QStringLiteral("  order by sifra107")));
    values.DeclareVariable(QStringLiteral("sifra007"), otInteger);
    TOracleQuery extensions;
    extensions.SetSession(osOracle);
    extensions.SetSQLText(
        sql(QStringLiteral("select * from zarn.pr207ext where sifra107=:sifra107 and stat_207='1' order by sifra107")));
    extensions.DeclareVariable(QStringLiteral("sifra107"), otInteger);

    quDyn->DeleteVariables();
    quDyn->SetSQLText(sql(QStringLiteral("select * from zarn.ka007par ") + where + QStringLiteral(" order by sifra007")));
    quDyn->Execute();
    int definitionCount = 0;
    int valueCount = 0;
    int extensionCount = 0;
    for (; !quDyn->Eof(); quDyn->Next()) {
        PutFamilyRecord(taDBF, kDefinitionFields);
        ed007PrPar->setText(QString::number(++definitionCount));
        values.SetVariable(QStringLiteral("sifra007"), quDyn->FieldAsInteger(QStringLiteral("SIFRA007")));
        values.Execute();
        for (; !values.Eof(); values.Next()) {
            PutFamilyRecord(taDBF2, kValueFields, values);
            ed107PrPar->setText(QString::number(++valueCount));
            extensions.SetVariable(QStringLiteral("sifra107"), values.FieldAsInteger(QStringLiteral("SIFRA107")));
            extensions.Execute();
            for (; !extensions.Eof(); extensions.Next()) {
                PutFamilyRecord(taDBF3, kExtensionFields, extensions);
                ed207PrPar->setText(QString::number(++extensionCount));
            }
            extensions.Close();
        }
        values.Close();
        QCoreApplication::processEvents();
    }
}
