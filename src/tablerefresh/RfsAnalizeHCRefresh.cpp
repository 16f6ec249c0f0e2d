// Family ANALIZEHC (definitions of analyses of medical data): import of the definitions and
// their XML documents. A definition and its document enter or change together, in one
// transaction; the document is written through a CLOB locator.
#include "fmRFS.h"

#include "DbfRecordIndex.h"
#include "Errors.h"
#include "FamilyImportRun.h"
#include "TLOBLocator.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TextServices.h"
#include "XBase1.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QStringList kDefinitionTexts{"DESC_908", "TYPE_908", "FILTR908", "USER_ZPL"};

// A date as the export writes it, without its dots; an empty text is NULL.
ora::Value dbfDate(TXBase* dbf, const QString& field)
{
    const QString text = RemoveSubstring(QStringLiteral("."), dbfFieldText(dbf, field).trimmed());
    if (text.isEmpty()) return {};
    for (const QString& format : {QStringLiteral("ddMMyyyy hh:mm:ss"), QStringLiteral("ddMMyyyy")}) {
        const QDateTime date = QDateTime::fromString(text, format);
        if (date.isValid()) return date;
    }
    throw EZorvError(QStringLiteral("%1, polje %2: '%3' ni datum.").arg(dbfPlace(dbf), field, text));
}

// The first key a lookup gives, 0 when it finds no row.
std::int64_t lookUp(TOracleQuery& lookup, const QString& variable, const QString& value, const QString& column)
{
    lookup.SetVariable(variable, value);
    lookup.Execute();
    const std::int64_t key = lookup.Eof() ? 0 : lookup.FieldAsInteger(column);
    lookup.Close();
    return key;
}

// A statement that must meet one row; nothing is committed yet.
void executeOnRow(TOracleQuery& statement)
{
    statement.Execute();
    if (statement.RowsProcessed() == 0) throw EZorvError(QStringLiteral("Vrstica s tem ključem ni več v tabeli."));
}

} // namespace

void TfmRFS::RefreshAnalizeHC()
{
    if (!OpenSaveDirDBF(taDBF, QStringLiteral("PR908CXR"), {}) ||
        !OpenSaveDirDBF(taDBF2, QStringLiteral("I_XML_X03"), QStringLiteral("SIFRAX03")))
        return;
    FamilyImportRun run(*this, {.family = QStringLiteral("ANALIZEHC"),
                                .historyKind = QStringLiteral("MEDANALIZE"),
                                .resultName = QStringLiteral("OBR.rez"),
                                .title = QStringLiteral("ANALIZE MED.PODATKOV (PR908CXR,I_XML_X03)"),
                                .errorText = QStringLiteral("NAPAKA pri osveževanju ANALIZ MEDICINSKIH ANALIZ!"),
                                .checkEndText = QStringLiteral("Konec preverjanja DEFINICIJ ANALIZ MED.PODATKOV "),
                                .refreshEndText = QStringLiteral("Konec osveževanja DEFINICIJ ANALIZ MED.PODATKOV "),
                                .closingText = QStringLiteral("Konec osveževanja !"),
                                .checkOnly = cbAHCTest,
                                .refreshButton = btAHCOsvezi,
                                .counters = {ed908Vseh, ed908Novih, ed908Popr, ed908Nap, edXMLVseh, edXMLNovih,
                                             edXMLPopr, edXMLNap},
                                .tables = {{QStringLiteral("ZARN.PR908CXR"), ed908Novih, nullptr, ed908Nap},
                                           {QStringLiteral("ZARN.I_XML_X03"), edXMLNovih, nullptr, edXMLNap}}});
    if (!run.begin(edPotSKS, {})) return;

    TOracleQuery definitionLookup;
    TOracleQuery codeLookup;
    TOracleQuery definitionSequence;
    TOracleQuery documentSequence;
    TOracleQuery definitionInsert;
    TOracleQuery definitionUpdate;
    TOracleQuery documentInsert;
    TOracleQuery documentUpdate;
    run.prepare(definitionLookup,
                {"select sifra908,sifrax03 from zarn.pr908cxr where code_908=:code_908 and stat_908='1' "}, {"code_908"});
    run.prepare(codeLookup, {"select sifra055 from zarn.ka055hc0 where code_055=:code_055"}, {"code_055"});
    run.prepare(definitionSequence, {"begin :naslednji:=zarn.getSequence('PR908CXR'); end;"}, {}, {"naslednji"});
    run.prepare(documentSequence, {"begin :naslednji:=zarn.getSequence('I_XML_X03'); end;"}, {}, {"naslednji"});
    run.prepare(definitionInsert,
                {"insert into zarn.pr908cxr (SIFRA908,SIFRA055,SIFRAX03,DESC_908,TYPE_908,FILTR908,DATE_908,STAT_908,"
                 "DATUMZPL,USER_ZPL,CODE_908)  values(:SIFRA908,:SIFRA055,:SIFRAX03,:DESC_908,:TYPE_908,:FILTR908,"
                 ":DATE_908,'1',:DATUMZPL,:USER_ZPL,:CODE_908) "},
                kDefinitionTexts + QStringList{"CODE_908"}, {"SIFRA908", "SIFRA055", "SIFRAX03"});
    run.prepare(definitionUpdate,
                {"update zarn.pr908cxr set DESC_908=:DESC_908,TYPE_908=:TYPE_908,FILTR908=:FILTR908,DATE_908=:DATE_908,"
                 "DATUMZPL=:DATUMZPL,USER_ZPL=:USER_ZPL     where sifra908=:sifra908"},
                kDefinitionTexts, {"sifra908"});
    run.prepare(documentInsert,
                {"insert into zarn.i_xml_x03 ( SIFRAX03, TYPE_X03, XML__003, STAT_X03,DATUMZPL, USER_ZPL) values "
                 "(:SIFRAX03,:TYPE_X03,empty_clob(),'1'    ,:DATUMZPL,:USER_ZPL) returning XML__003 into :XML__003"},
                {"TYPE_X03", "USER_ZPL"}, {"SIFRAX03"});
    run.prepare(documentUpdate,
                {"update zarn.i_xml_x03 set TYPE_X03=:TYPE_X03, XML__003=empty_clob(),DATUMZPL=:DATUMZPL, "
                 "USER_ZPL=:USER_ZPL    where sifrax03=:sifrax03  returning XML__003 INTO :XML__003 "},
                {"TYPE_X03", "USER_ZPL"}, {"sifrax03"});
    for (TOracleQuery* statement : {&definitionInsert, &definitionUpdate}) {
        statement->DeclareVariable(QStringLiteral("DATE_908"), otDate);
        statement->DeclareVariable(QStringLiteral("DATUMZPL"), otDate);
    }
    for (TOracleQuery* statement : {&documentInsert, &documentUpdate}) {
        statement->DeclareVariable(QStringLiteral("DATUMZPL"), otDate);
        statement->DeclareVariable(QStringLiteral("XML__003"), otCLOB);
    }

    const auto bindDefinition = [this](TOracleQuery& statement) {
        for (const QString& field : kDefinitionTexts) SetVariableFromDBF(statement, taDBF, field);
        statement.SetVariable(QStringLiteral("DATE_908"), dbfDate(taDBF, QStringLiteral("DATE_908")));
        statement.SetVariable(QStringLiteral("DATUMZPL"), dbfDate(taDBF, QStringLiteral("DATUMZPL")));
    };
    // The document of the current XML record under the key: the statement empties the CLOB
    // and returns its locator, through which the text is written before the commit.
    const auto writeDocument = [this](TOracleQuery& statement, TLOBLocator& locator, const QString& keyVariable,
                                      std::int64_t key) {
        QString xml;
        const QString exportedKey = dbfFieldText(taDBF2, QStringLiteral("SIFRAX03")).trimmed();
        if (!PreberiLongText(analizeHCSideKey(exportedKey), dbfFieldText(taDBF2, QStringLiteral("XML__003")).trimmed(), xml,
                             xbfMemo))
            throw EZorvError(QStringLiteral("Dokumenta XML %1 ni v datoteki ZORVMEMO.txt.").arg(exportedKey));
        statement.SetVariable(keyVariable, key);
        SetVariableFromDBF(statement, taDBF2, QStringLiteral("TYPE_X03"));
        SetVariableFromDBF(statement, taDBF2, QStringLiteral("USER_ZPL"));
        statement.SetVariable(QStringLiteral("DATUMZPL"), dbfDate(taDBF2, QStringLiteral("DATUMZPL")));
        statement.SetComplexVariable(QStringLiteral("XML__003"), &locator);
        executeOnRow(statement);
        locator.SetAsString(xml);
    };

    const QHash<QString, QList<quint32>> documentsOf = recordsByFieldText(*taDBF2, QStringLiteral("SIFRAX03"));
    for (quint32 record = 1; record <= taDBF->RecordCount() && run.goOn(); ++record) {
        taDBF->GotoRecord(record);
        QCoreApplication::processEvents();
        FamilyImportRun::countUp(ed908Vseh);
        FamilyImportRun::countUp(edXMLVseh);
        const QString code = dbfFieldText(taDBF, QStringLiteral("CODE_908"));
        const QString hcCode = dbfFieldText(taDBF, QStringLiteral("CODE_055"));
        definitionLookup.SetVariable(QStringLiteral("code_908"), code);
        definitionLookup.Execute();
        const std::int64_t definitionKey =
            definitionLookup.Eof() ? 0 : definitionLookup.FieldAsInteger(QStringLiteral("SIFRA908"));
        const std::int64_t documentKey =
            definitionLookup.Eof() ? 0 : definitionLookup.FieldAsInteger(QStringLiteral("SIFRAX03"));
        definitionLookup.Close();
        const std::int64_t hcKey = lookUp(codeLookup, QStringLiteral("code_055"), hcCode, QStringLiteral("SIFRA055"));
        const QList<quint32> documents = documentsOf.value(dbfFieldText(taDBF, QStringLiteral("SIFRAX03")).trimmed());
        if (documents.isEmpty() || hcKey == 0) continue;
        taDBF2->GotoRecord(documents.first());

        if (definitionKey != 0) {
            run.markReported();
            FamilyImportRun::countUp(ed908Popr);
            FamilyImportRun::countUp(edXMLPopr);
            if (run.checkOnly() || dbfFieldText(taDBF, QStringLiteral("POPRAVI")) != u"*") continue;
            QLineEdit* errors = ed908Nap;
            TLOBLocator locator(osOracle, otCLOB);
            try {
                definitionUpdate.SetVariable(QStringLiteral("sifra908"), definitionKey);
                bindDefinition(definitionUpdate);
                executeOnRow(definitionUpdate);
                errors = edXMLNap;
                writeDocument(documentUpdate, locator, QStringLiteral("sifrax03"), documentKey);
                run.commit(2);
                locator.Free();
                run.report(QStringLiteral("POPR : ") + code);
            } catch (const std::exception& error) {
                run.failed(errors, QStringLiteral("POPR : ") + code + u' ', {}, error, mtWarning);
            }
            continue;
        }

        run.markReported();
        FamilyImportRun::countUp(edXMLNovih);
        if (run.checkOnly()) continue;
        QLineEdit* errors = edXMLNap;
        TLOBLocator locator(osOracle, otCLOB);
        try {
            const std::int64_t newDefinitionKey = nextSequenceKey(definitionSequence);
            const std::int64_t newDocumentKey = nextSequenceKey(documentSequence);
            writeDocument(documentInsert, locator, QStringLiteral("SIFRAX03"), newDocumentKey);
            FamilyImportRun::countUp(ed908Novih);
            errors = ed908Nap;
            definitionInsert.SetVariable(QStringLiteral("SIFRA908"), newDefinitionKey);
            definitionInsert.SetVariable(QStringLiteral("SIFRA055"), hcKey);
            definitionInsert.SetVariable(QStringLiteral("SIFRAX03"), newDocumentKey);
            bindDefinition(definitionInsert);
            SetVariableFromDBF(definitionInsert, taDBF, QStringLiteral("CODE_908"));
            definitionInsert.Execute();
            run.commit(2);
            locator.Free();
            run.report(QStringLiteral("NOVO : ") + hcCode);
        } catch (const std::exception& error) {
            run.failed(errors, QStringLiteral("NOVO : ") + hcCode + u' ', {}, error, mtWarning);
        }
    }
    run.finish();
}
