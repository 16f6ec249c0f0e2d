// Family ANALIZEHC (definitions of analyses of medical data): export of the definitions and
// their XML documents into their DBF files. The XML document travels whole in the
// long-text side file.
#include "fmRFS.h"

#include "TOracleQuery.h"
#include "TextServices.h"
#include "XBase1.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QStringList kIntegerFields{"SIFRA908", "SIFRD908", "SIFRA055", "SIFRAX03"};
const QStringList kDefinitionTexts{"DESC_908", "TYPE_908", "FILTR908", "USER_ZPL", "CODE_908", "CODE_055"};

} // namespace

QString TfmRFS::analizeHCSideKey(const QString& xmlKey)
{
    return QStringLiteral("I_XML_X03|XML__003|") + xmlKey;
}

void TfmRFS::PrepareAnalizeHC()
{
    taDBF->Close();
    taDBF2->Close();
    edAHC908->clear();
    edAHCXML->clear();
    const auto closeAll = qScopeGuard([this] {
        quDyn->Close();
        btAHCPriprava->setEnabled(true);
        taDBF->Close();
        taDBF2->Close();
    });
    const QString zarn = QStringLiteral("ZARN");
    generirajDBF(this, zarn, QStringLiteral("PR908CXR"));
    generirajDBF(this, zarn, QStringLiteral("I_XML_X03"));
    if (!OpenSaveDirDBF(taDBF, QStringLiteral("PR908CXR"), {}) || !OpenSaveDirDBF(taDBF2, QStringLiteral("I_XML_X03"), {}))
        return;
    btAHCPriprava->setEnabled(false);

    const auto sql = [this](const QString& text) { return zamenjave(text, QStringLiteral("SQL")); };
    // The filter is a list of codes the operator writes in SQL.
    const QString filter = edAHCFilter->text();
    const QString condition =
        filter.isEmpty() || filter == u"%" ? QString() : QStringLiteral("code_908 in (") + filter + QStringLiteral(") and");
    quDyn->DeleteVariables();
    quDyn->SetSQLText(sql(QStringLiteral("select cxr.*,hc.code_055 from zarn.pr908cxr cxr, zarn.ka055hc0 hc where ") +
                          condition +
                          QStringLiteral(" stat_908='1' and code_908 IS NOT NULL  and hc.sifra055=cxr.sifra055 order by sifra908")));
    TOracleQuery documents;
    documents.SetSession(osOracle);
    documents.SetSQLText(sql(QStringLiteral("select * from zarn.i_xml_x03 where sifrax03=:sifrax03 and stat_x03='1' ")));
    documents.DeclareVariable(QStringLiteral("sifrax03"), otInteger);

    const QString mark = cbAHCUpdate->isChecked() ? QStringLiteral("*") : QString();
    // Integer keys in plain digits, dates without their dots.
    const auto integerText = [](TOracleQuery& row, const QString& field) {
        return row.FieldIsNull(field) ? QString() : QString::number(row.FieldAsInteger(field));
    };
    const auto dateText = [](TOracleQuery& row, const QString& field) {
        return RemoveSubstring(QStringLiteral("."), FamilyFieldText(row, field));
    };
    quDyn->Execute();
    int definitions = 0;
    int xmlDocuments = 0;
    for (; !quDyn->Eof(); quDyn->Next()) {
        taDBF->Insert();
        taDBF->PutFieldByName(QStringLiteral("POPRAVI"), mark);
        for (const QString& field : kIntegerFields) taDBF->PutFieldByName(field, integerText(*quDyn, field));
        for (const QString& field : kDefinitionTexts) taDBF->PutFieldByName(field, quDyn->FieldAsString(field));
        taDBF->PutFieldByName(QStringLiteral("DATE_908"), dateText(*quDyn, QStringLiteral("DATE_908")));
        taDBF->PutFieldByName(QStringLiteral("DATUMZPL"), dateText(*quDyn, QStringLiteral("DATUMZPL")));
        taDBF->PutFieldByName(QStringLiteral("STAT_908"), QStringLiteral("1"));
        taDBF->Post();
        edAHC908->setText(QString::number(++definitions));

        documents.SetVariable(QStringLiteral("sifrax03"), quDyn->FieldAsInteger(QStringLiteral("SIFRAX03")));
        documents.Execute();
        for (; !documents.Eof(); documents.Next()) {
            const QString key = integerText(documents, QStringLiteral("SIFRAX03"));
            QString xml;
            ShraniLongText(analizeHCSideKey(key), documents.FieldAsString(QStringLiteral("XML__003")), xml, xbfMemo);
            taDBF2->Insert();
            taDBF2->PutFieldByName(QStringLiteral("POPRAVI"), mark);
            taDBF2->PutFieldByName(QStringLiteral("SIFRAX03"), key);
            taDBF2->PutFieldByName(QStringLiteral("TYPE_X03"), documents.FieldAsString(QStringLiteral("TYPE_X03")));
            taDBF2->PutFieldByName(QStringLiteral("XML__003"), xml);
            taDBF2->PutFieldByName(QStringLiteral("STAT_X03"), QStringLiteral("1"));
            taDBF2->PutFieldByName(QStringLiteral("DATUMZPL"), dateText(documents, QStringLiteral("DATUMZPL")));
            taDBF2->PutFieldByName(QStringLiteral("USER_ZPL"), documents.FieldAsString(QStringLiteral("USER_ZPL")));
            taDBF2->Post();
            edAHCXML->setText(QString::number(++xmlDocuments));
        }
        documents.Close();
        QCoreApplication::processEvents();
    }
    SaveFileStringList();
}
