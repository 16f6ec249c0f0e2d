// Family PARAM (parameters): import of the definitions an installation lacks, each with
// its values and their extensions in one transaction. Existing definitions are never
// changed.
#include "fmRFS.h"

#include "DbfRecordIndex.h"
#include "FamilyImportRun.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "XBase1.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QStringList kDefinitionTexts{"APP__007", "CLASS007", "ATTR_007", "DESC_007", "DEPEN007", "PCODE007", "DESCL007"};
const QStringList kValueTexts{"APP__007", "CLASS007", "ATTR_007", "DEPEN107", "WKSID107", "USERDEF1", "VAL1_107", "TIP__X31"};

} // namespace

std::int64_t TfmRFS::nextSequenceKey(TOracleQuery& sequence)
{
    sequence.Execute();
    return sequence.GetVariable(QStringLiteral("naslednji")).asInt();
}

void TfmRFS::RefreshParam()
{
    if (!OpenSaveDirDBF(taDBF, QStringLiteral("KA007PAR"), {}) ||
        !OpenSaveDirDBF(taDBF2, QStringLiteral("PR107PAR"), QStringLiteral("SIFRA007")) ||
        !OpenSaveDirDBF(taDBF3, QStringLiteral("PR207EXT"), QStringLiteral("SIFRA107")))
        return;
    FamilyImportRun run(*this, {.family = QStringLiteral("PARAM"),
                                .historyKind = QStringLiteral("PARAMETRI"),
                                .resultName = QStringLiteral("OBR.rez"),
                                .title = QStringLiteral("PARAMETRI (KA007PAR,PR107PAR,PR207EXT)"),
                                .errorText = QStringLiteral("NAPAKA pri osveževanju PARAMETROV!"),
                                .checkEndText = QStringLiteral("Konec preverjanja PARAMETROV "),
                                .refreshEndText = QStringLiteral("Konec osveževanja PARAMETROV "),
                                .closingText = QStringLiteral("Konec osveževanju PARAMETROV!"),
                                .checkOnly = cbOsveziParametri,
                                .refreshButton = btOsveziParam,
                                .counters = {edSt007, edIns007, edErr007, edSt107, edIns107, edErr107, edSt207,
                                             edIns207, edErr207},
                                .tables = {{QStringLiteral("ZARN.KA007PAR"), edIns007, nullptr, edErr007},
                                           {QStringLiteral("ZARN.PR107PAR"), edIns107, nullptr, edErr107},
                                           {QStringLiteral("ZARN.PR207EXT"), edIns207, nullptr, edErr207}}});
    if (!run.begin(edPotSKS, {QStringLiteral("KA007PAR.DBF"), QStringLiteral("PR107PAR.DBF"), QStringLiteral("PR207EXT.DBF")},
                   edPotOBR))
        return;

    TOracleQuery existing;
    TOracleQuery definitionSequence;
    TOracleQuery valueSequence;
    TOracleQuery extensionSequence;
    TOracleQuery definitionInsert;
    TOracleQuery valueInsert;
    TOracleQuery extensionInsert;
    run.prepare(existing,
                {"select count(*) vseh from zarn.ka007par where class007=:class007 and attr_007=:attr_007 and stat_007='1'"},
                {"class007", "attr_007"});
    const auto sequenceOf = [](const QString& table) {
        return QStringList{QStringLiteral("begin :naslednji:=zarn.getSequence('") + table + QStringLiteral("'); end;")};
    };
    run.prepare(definitionSequence, sequenceOf(QStringLiteral("KA007PAR")), {}, {"naslednji"});
    run.prepare(valueSequence, sequenceOf(QStringLiteral("PR107PAR")), {}, {"naslednji"});
    run.prepare(extensionSequence, sequenceOf(QStringLiteral("PR207EXT")), {}, {"naslednji"});
    run.prepare(definitionInsert,
                {"insert into zarn.ka007par (SIFRA007, APP__007, CLASS007, ATTR_007, DESC_007, DEPEN007, PCODE007, "
                 "DESCL007, STAT_007,USER_ZPL,DATUMZPL) ",
                 " values(:SIFRA007,:APP__007,:CLASS007,:ATTR_007,:DESC_007,:DEPEN007,:PCODE007,:DESCL007, "
                 "'1','ZRV',sysdate) "},
                kDefinitionTexts, {"SIFRA007"});
    run.prepare(valueInsert,
                {"insert into zarn.pr107par (SIFRA007, APP__007, CLASS007, ATTR_007, DEPEN107, WKSID107, SIFRAX31, "
                 "USERDEF1, VAL1_107, TIP__X31, SIFRA107, DATUMZPL, USER_ZPL, STAT_107) ",
                 " values(:SIFRA007,:APP__007,:CLASS007,:ATTR_007,:DEPEN107,:WKSID107,:SIFRAX31,:USERDEF1,:VAL1_107,"
                 ":TIP__X31,:SIFRA107,sysdate,'ZRV','1') "},
                kValueTexts, {"SIFRA007", "SIFRAX31", "SIFRA107"});
    run.prepare(extensionInsert,
                {"insert into zarn.pr207ext (SIFRA207, VAL1_207, SIFRA107, STAT_207,USER_ZPL,DATUMZPL)",
                 "   values(:SIFRA207,:VAL1_207,:SIFRA107,'1','ZRV',sysdate)"},
                {"VAL1_207"}, {"SIFRA207", "SIFRA107"});

    const QHash<QString, QList<quint32>> valuesOf = recordsByFieldText(*taDBF2, QStringLiteral("SIFRA007"));
    const QHash<QString, QList<quint32>> extensionsOf = recordsByFieldText(*taDBF3, QStringLiteral("SIFRA107"));
    const QString errorPrefix = QStringLiteral("NAPAKA ") + p_crlf;
    for (quint32 record = 1; record <= taDBF->RecordCount() && run.goOn(); ++record) {
        taDBF->GotoRecord(record);
        QCoreApplication::processEvents();
        FamilyImportRun::countUp(edSt007);
        const QString attribute = dbfFieldText(taDBF, QStringLiteral("ATTR_007"));
        const QString itemText = attribute + QStringLiteral("  ") + dbfFieldText(taDBF, QStringLiteral("CLASS007"));
        existing.SetVariable(QStringLiteral("class007"), dbfFieldText(taDBF, QStringLiteral("CLASS007")));
        existing.SetVariable(QStringLiteral("attr_007"), attribute);
        existing.Execute();
        const bool known = existing.FieldAsInteger(0) > 0;
        existing.Close();
        if (known) continue;
        FamilyImportRun::countUp(edIns007);
        run.report(QStringLiteral("NOVO(007): ") + itemText);
        if (run.checkOnly()) continue;

        // The definition, its values and their extensions enter together or not at all: the
        // first failure rolls them back and leaves the rest of the definition out, and an
        // error that ends the run leaves nothing of it pending.
        auto pending = qScopeGuard([this] { osOracle->Rollback(); });
        try {
            const std::int64_t definitionKey = nextSequenceKey(definitionSequence);
            definitionInsert.SetVariable(QStringLiteral("SIFRA007"), definitionKey);
            for (const QString& field : kDefinitionTexts) SetVariableFromDBF(definitionInsert, taDBF, field);
            definitionInsert.Execute();
        } catch (const std::exception& error) {
            run.failed(edErr007, QStringLiteral("NAPAKA(007): ") + itemText, errorPrefix, error, mtWarning);
            continue;
        }
        bool failed = false;
        int rows = 1;
        for (const quint32 valueRecord : valuesOf.value(dbfFieldText(taDBF, QStringLiteral("SIFRA007")))) {
            taDBF2->GotoRecord(valueRecord);
            FamilyImportRun::countUp(edSt107);
            FamilyImportRun::countUp(edIns107);
            const QString valueText = attribute + QStringLiteral("  ") + dbfFieldText(taDBF2, QStringLiteral("VAL1_107"));
            run.report(QStringLiteral("NOVO(107): ") + valueText);
            const std::int64_t exportedKey = dbfInteger(taDBF2, QStringLiteral("SIFRA107"));
            std::int64_t valueKey = 0;
            try {
                valueKey = nextSequenceKey(valueSequence);
                valueInsert.SetVariable(QStringLiteral("SIFRA007"), definitionInsert.GetVariable(QStringLiteral("SIFRA007")));
                valueInsert.SetVariable(QStringLiteral("SIFRA107"), valueKey);
                for (const QString& field : kValueTexts) SetVariableFromDBF(valueInsert, taDBF2, field);
                SetVariableFromDBF(valueInsert, taDBF2, QStringLiteral("SIFRAX31"));
                valueInsert.Execute();
                ++rows;
            } catch (const std::exception& error) {
                run.failed(edErr107, QStringLiteral("NAPAKA(107): ") + valueText, errorPrefix, error, mtWarning);
                failed = true;
                break;
            }
            // Only the first extension of a value is taken.
            const QList<quint32> extensions = extensionsOf.value(QString::number(exportedKey));
            if (extensions.isEmpty()) continue;
            taDBF3->GotoRecord(extensions.first());
            FamilyImportRun::countUp(edSt207);
            FamilyImportRun::countUp(edIns207);
            try {
                extensionInsert.SetVariable(QStringLiteral("SIFRA207"), nextSequenceKey(extensionSequence));
                extensionInsert.SetVariable(QStringLiteral("SIFRA107"), valueKey);
                SetVariableFromDBF(extensionInsert, taDBF3, QStringLiteral("VAL1_207"));
                extensionInsert.Execute();
                ++rows;
            } catch (const std::exception& error) {
                run.failed(edErr207, QStringLiteral("NAPAKA(207): ") + valueText, errorPrefix, error, mtWarning);
                failed = true;
                break;
            }
        }
        if (failed) continue;
        run.commit(rows);
        pending.dismiss();
    }
    run.finish();
}
