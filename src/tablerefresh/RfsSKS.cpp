// Family SKS (common code lists): export of heads and values into their DBF files.
#include "fmRFS.h"

#include "TOracleQuery.h"
#include "XBase1.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QStringList kHeadFields{"SIFRA000", "DOL__000", "DESC_000", "PROD1000", "PROD2000", "PROD3000", "PROD4000"};
const QStringList kValueFields{"SIFRA000", "KLJUC000", "OPIS_000", "OPIS1000"};

} // namespace

QString TfmRFS::sksFilterCondition(const QString& filter)
{
    QString rest = filter.endsWith(u',') ? filter : filter + u',';
    QStringList terms;
    // Each pattern stays one literal: its quotes are doubled.
    for (qsizetype comma = rest.indexOf(u','); comma >= 0; comma = rest.indexOf(u',')) {
        QString pattern = rest.left(comma).trimmed();
        pattern.replace(u'\'', QStringLiteral("''"));
        terms << QStringLiteral("sifra000 like '") + pattern + u'\'';
        rest = rest.mid(comma + 1);
    }
    return u'(' + terms.join(QStringLiteral(" or ")) + u')';
}

QString TfmRFS::FamilyFieldText(TOracleQuery& row, const QString& field)
{
    // A date keeps its time of day whatever the session's date format.
    const ora::Value value = row.Field(field);
    if (value.isDate()) return row.FieldAsDate(field).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return row.FieldAsString(field);
}

void TfmRFS::PutFamilyRecord(TXBase* dbf, const QStringList& fields)
{
    PutFamilyRecord(dbf, fields, *quDyn);
}

void TfmRFS::PutFamilyRecord(TXBase* dbf, const QStringList& fields, TOracleQuery& row, const QString& mark)
{
    dbf->Insert();
    dbf->PutFieldByName(QStringLiteral("POPRAVI"), mark);
    for (const QString& field : fields) dbf->PutFieldByName(field, FamilyFieldText(row, field));
    dbf->Post();
}

int TfmRFS::ExportFamilyQuery(TXBase* dbf, const QStringList& sql, const QStringList& fields)
{
    quDyn->DeleteVariables();
    quDyn->SetSQL(sql);
    quDyn->Execute();
    int rows = 0;
    for (; !quDyn->Eof(); quDyn->Next(), ++rows) PutFamilyRecord(dbf, fields);
    quDyn->Close();
    return rows;
}

void TfmRFS::PrepareSKS()
{
    taDBF->Close();
    taDBF2->Close();
    edGlav->clear();
    edVred->clear();
    const auto closeAll = qScopeGuard([this] {
        quDyn->Close();
        btPripravaSKS->setEnabled(true);
        taDBF->Close();
        taDBF2->Close();
    });
    const QString zarn = QStringLiteral("ZARN");
    generirajDBF(this, zarn, QStringLiteral("KA000HED"));
    generirajDBF(this, zarn, QStringLiteral("KG000SS0"));
    if (!OpenSaveDirDBF(taDBF, QStringLiteral("KA000HED"), {}) || !OpenSaveDirDBF(taDBF2, QStringLiteral("KG000SS0"), {}))
        return;

    const QString condition = sksFilterCondition(edFilterSKS->text());
    btPripravaSKS->setEnabled(false);
    const int heads = ExportFamilyQuery(
        taDBF,
        {zamenjave(QStringLiteral("select * from zarn.ka000hed where ") + condition, QStringLiteral("SQL")),
         p_replikacija ? QStringLiteral("   and stat_000='1' order by sifra000")
                       : QStringLiteral("   and type_000='S' and stat_000='1' order by sifra000")},
        kHeadFields);
    edGlav->setText(QString::number(heads));
    QCoreApplication::processEvents();
    const int values = ExportFamilyQuery(
        taDBF2,
        {zamenjave(QStringLiteral("select * from zarn.kg000ss0 where sifra000 in "), QStringLiteral("SQL")),
         zamenjave(QStringLiteral("   (select sifra000 from zarn.ka000hed where ") + condition +
                       QStringLiteral(" and type_000='S' and stat_000='1') "),
                   QStringLiteral("SQL")),
         QStringLiteral("   and stat_000='1' order by sifra000,kljuc000")},
        kValueFields);
    edVred->setText(QString::number(values));
}
