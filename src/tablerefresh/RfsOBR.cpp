// Family OBR (print forms): export of the forms with their rows into their DBF files.
#include "Errors.h"
#include "TOracleQuery.h"
#include "XBase1.h"
#include <QCheckBox>
#include "fmRFS.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QStringList kFormFields{"SIFRA900", "DESC_900", "LEFT_900", "TOP_900",  "RELX_900",
                              "RELY_900", "SIFRAX03", "CODE_900", "CLASS900", "NAME_900",
                              "ACTIV900", "NAME2900", "PARAM900"};
const QStringList kRowFields{"SIFRA900", "SIFRA901", "TYPE_901", "AXISX901", "AXISY901",
                             "LENG_901", "PICT_901", "FONT_901", "COND_901", "ORDIN901",
                             "DEFLT901", "INFO901",  "DESC_901", "RATID901"};
const QStringList kPartFields{"SIFRA900", "SIFRA902", "DESC_902", "INIT_902",
                              "LEFT_902", "TOP__902", "RELX_902", "RELY_902"};

} // namespace

QString TfmRFS::obrFilterCondition(const QString& filter)
{
    const QString all = QStringLiteral("stat_900='1' order by sifra900");
    if (filter.trimmed().isEmpty() || filter == QStringLiteral("%")) return all;
    // The keys are checked, so the list stays a list of numbers.
    QStringList keys;
    for (const QString& item : filter.split(u',')) {
        const QString key = item.trimmed();
        if (key.isEmpty()) continue;
        bool number = false;
        const qint64 value = key.toLongLong(&number);
        if (!number) throw EZorvError(QStringLiteral("Filter obrazcev: '%1' ni šifra obrazca.").arg(key));
        keys << QString::number(value);
    }
    if (keys.isEmpty()) return all;
    return QStringLiteral("sifra900 in (") + keys.join(u',') + QStringLiteral(") and ") + all;
}

void TfmRFS::PrepareOBR()
{
    const QList<TXBase*> files{taDBF, taDBF2, taDBF3};
    for (TXBase* file : files)
        file->Close();
    const QList<QLineEdit*> counts{ed900PrObr, ed901PrObr, ed902PrObr};
    for (QLineEdit* count : counts)
        count->clear();
    TOracleQuery forms;
    TOracleQuery rows;
    TOracleQuery parts;
    const auto closeAll = qScopeGuard([&] {
        forms.Close();
        rows.Close();
        parts.Close();
        btPripraviObr->setEnabled(true);
        for (TXBase* file : files)
            file->Close();
    });
    const QStringList tables{"KA900REP", "KA901RAT", "KA902RPR"};
    for (const QString& table : tables)
        generirajDBF(this, QStringLiteral("ZARN"), table);
    for (qsizetype i = 0; i < tables.size(); ++i)
        if (!OpenSaveDirDBF(files[i], tables[i], {})) return;

    const QString condition = obrFilterCondition(edFilterObr->text());
    const auto sql = [this](const QString& text) { return zamenjave(text, QStringLiteral("SQL")); };
    for (TOracleQuery* query : {&forms, &rows, &parts})
        query->SetSession(osOracle);
    forms.SetSQLText(sql(QStringLiteral("select * from zarn.ka900rep where ") + condition));
    rows.SetSQLText(sql(QStringLiteral(
        "select * from zarn.ka901rat where sifra900=:sifra900 and stat_901='1' order by sifra901")));
    parts.SetSQLText(sql(QStringLiteral(
        "select * from zarn.ka902rpr where sifra900=:sifra900 and stat_902='1' order by sifra902")));
    rows.DeclareVariable(QStringLiteral("sifra900"), otInteger);
    parts.DeclareVariable(QStringLiteral("sifra900"), otInteger);

    btPripraviObr->setEnabled(false);
    const QString mark = cbOBRUpdate->isChecked() ? QStringLiteral("*") : QString();
    int written[3] = {0, 0, 0};
    const auto writeRows = [&](TOracleQuery& query, const QStringList& fields, int index) {
        query.SetVariable(QStringLiteral("sifra900"), forms.Field(QStringLiteral("SIFRA900")));
        query.Execute();
        for (; !query.Eof(); query.Next()) {
            PutFamilyRecord(files[index], fields, query, mark);
            counts[index]->setText(QString::number(++written[index]));
        }
        query.Close();
    };
    for (forms.Execute(); !forms.Eof(); forms.Next()) {
        PutFamilyRecord(taDBF, kFormFields, forms, mark);
        ed900PrObr->setText(QString::number(++written[0]));
        writeRows(rows, kRowFields, 1);
        writeRows(parts, kPartFields, 2);
        QCoreApplication::processEvents();
    }
}
