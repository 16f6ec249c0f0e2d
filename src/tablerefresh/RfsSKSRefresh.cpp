// Family SKS (common code lists): import of heads and values from their DBF files.
#include "FamilyImportRun.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "XBase1.h"
#include "fmRFS.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

void TfmRFS::SetVariableFromDBF(TOracleQuery& query, TXBase* dbf, const QString& name)
{
    const QString text = dbfFieldText(dbf, name);
    query.SetVariable(name, text.isEmpty() ? ora::Value() : ora::Value(text));
}

void TfmRFS::RefreshSKS()
{
    if (!OpenSaveDirDBF(taDBF, QStringLiteral("KA000HED"), {}) ||
        !OpenSaveDirDBF(taDBF2, QStringLiteral("KG000SS0"), {}))
        return;
    FamilyImportRun run(*this,
                        {.family = QStringLiteral("SKS"),
                         .historyKind = QStringLiteral("SKS"),
                         .resultName = QStringLiteral("SKS.rez"),
                         .title = QStringLiteral("Skupni Šifranti"),
                         .errorText = QStringLiteral("NAPAKA pri osveževanju SKUPNIH ŠIFRANTOV!"),
                         .checkEndText = QStringLiteral("Konec preverjanja SKUPNIH ŠIFRANTOV "),
                         .refreshEndText = QStringLiteral("Konec osveževanja SKUPNIH ŠIFRANTOV "),
                         .closingText = QStringLiteral("KONEC osveževanja SKUPNIH ŠIFRANTOV!"),
                         .checkOnly = cbSKSsamoPreverjanje,
                         .noMessages = cbSKSbrezSporocil,
                         .refreshButton = btOsveziSKS,
                         .counters = {edStGlSKS, edInsGlSKS, edUpdGlSKS, edErrGlSKS, edStVrSKS, edInsVrSKS,
                                      edUpdVrSKS, edErrVrSKS},
                         .tables = {{QStringLiteral("ZARN.KA000HED"), edInsGlSKS, edUpdGlSKS, edErrGlSKS},
                                    {QStringLiteral("ZARN.KG000SS0"), edInsVrSKS, edUpdVrSKS, edErrVrSKS}}});
    if (!run.begin(edPotSKS, {QStringLiteral("KG000SS0.dbf")})) return;
    const bool checkOnly = run.checkOnly();
    // Heads.
    TOracleQuery lookup;
    TOracleQuery insert;
    TOracleQuery update;
    const QStringList headTexts{"sifra000", "desc_000", "prod1000", "prod2000", "prod3000", "prod4000"};
    run.prepare(lookup, {"select * from zarn.ka000hed where sifra000=:s000 and stat_000='1'"}, {"s000"});
    run.prepare(insert,
                {"insert into zarn.ka000hed (sifra000,dol__000,desc_000,type_000,prod1000,prod2000,",
                 " prod3000,prod4000,stat_000,datumzpl,user_zpl)",
                 " values "
                 "(:sifra000,:dol__000,:desc_000,'S',:prod1000,:prod2000,:prod3000,:prod4000,'1',sysdate,"
                 "zarn.pckLogParam.getUser) "},
                headTexts, {"dol__000"});
    run.prepare(update,
                {"update zarn.ka000hed set dol__000=:dol__000,",
                 " desc_000=:desc_000,prod1000=:prod1000,prod2000=:prod2000,",
                 " prod3000=:prod3000,prod4000=:prod4000,user_zpl=zarn.pckLogParam.getUser,datumzpl=sysdate ",
                 " where sifra000=:sifra000"},
                headTexts, {"dol__000"});
    const auto bindHead = [&](TOracleQuery& statement) {
        for (const QString& name : headTexts)
            SetVariableFromDBF(statement, taDBF, name.toUpper());
        const QString length = dbfFieldText(taDBF, QStringLiteral("DOL__000")).trimmed();
        statement.SetVariable(QStringLiteral("dol__000"),
                              length.isEmpty() ? ora::Value() : ora::Value(dbfInteger(taDBF, QStringLiteral("DOL__000"))));
    };
    const QString errorPrefix = QStringLiteral("NAPAKA ") + p_crlf;
    for (quint32 record = 1; record <= taDBF->RecordCount() && run.goOn(); ++record) {
        taDBF->GotoRecord(record);
        QCoreApplication::processEvents();
        FamilyImportRun::countUp(edStGlSKS);
        const QString code = dbfFieldText(taDBF, QStringLiteral("SIFRA000"));
        lookup.SetVariable(QStringLiteral("s000"), code);
        lookup.Execute();
        if (lookup.Eof()) {
            FamilyImportRun::countUp(edInsGlSKS);
            run.report(QStringLiteral("NOVO: ") + code);
            if (!checkOnly) {
                try {
                    bindHead(insert);
                    insert.Execute();
                    run.commit();
                } catch (const std::exception& error) {
                    run.failed(edErrGlSKS, QStringLiteral("NAPAKA: dodajanje glave") + code, errorPrefix,
                               error, mtInformation);
                }
            }
        } else {
            bool same = true;
            for (const char* field : {"DOL__000", "DESC_000", "PROD1000", "PROD2000", "PROD3000", "PROD4000"})
                same = same && queryFieldText(lookup, QString::fromLatin1(field)) ==
                                   dbfFieldText(taDBF, QString::fromLatin1(field)).trimmed();
            if (!same) {
                FamilyImportRun::countUp(edUpdGlSKS);
                run.report(QStringLiteral("POPR: ") + code);
                if (!checkOnly) {
                    try {
                        bindHead(update);
                        run.executeUpdate(update);
                    } catch (const std::exception& error) {
                        run.failed(edErrGlSKS, QStringLiteral("NAPAKA: popravljanje glave ") + code,
                                   errorPrefix, error, mtWarning);
                    }
                }
            }
        }
        lookup.Close();
    }

    // Values, independent of the heads. The update is keyed on the row the lookup found.
    TOracleQuery valueLookup;
    TOracleQuery valueInsert;
    TOracleQuery valueUpdate;
    TOracleQuery sequence;
    run.prepare(valueLookup,
                {"select * from zarn.kg000ss0 where sifra000=:s000 and rTrim(kljuc000)=:kljuc000 order by "
                 "stat_000 desc"},
                {"s000", "kljuc000"});
    run.prepare(
        valueInsert,
        {"insert into zarn.kg000ss0 "
         "(sifra000,kljuc000,opis_000,opis1000,stat_000,id___000,datumzpl,user_zpl) ",
         " values(:sifra000,:kljuc000,:opis_000,:opis1000,'1',:id___000,sysdate,zarn.pckLogParam.getUser) "},
        {"sifra000", "kljuc000", "opis_000", "opis1000"}, {"id___000"});
    run.prepare(valueUpdate,
                {"update zarn.kg000ss0 set opis_000=:opis_000,opis1000=:opis1000,stat_000='1' ",
                 "  where id___000=:id___000"},
                {"opis_000", "opis1000"}, {"id___000"});
    run.prepare(sequence, {"begin :naslednji:=zarn.getSequence('KG000SS0'); end;"}, {}, {"naslednji"});
    for (quint32 record = 1; record <= taDBF2->RecordCount() && run.goOn(); ++record) {
        taDBF2->GotoRecord(record);
        const QString code = dbfFieldText(taDBF2, QStringLiteral("SIFRA000"));
        const QString key = dbfFieldText(taDBF2, QStringLiteral("KLJUC000"));
        const QString description = dbfFieldText(taDBF2, QStringLiteral("OPIS_000"));
        const QString description1 = dbfFieldText(taDBF2, QStringLiteral("OPIS1000"));
        FamilyImportRun::countUp(edStVrSKS);
        const QString itemText = code + QStringLiteral("  ") + key;
        const QString prefix = itemText + p_crlf;
        valueLookup.SetVariable(QStringLiteral("s000"), code);
        valueLookup.SetVariable(QStringLiteral("kljuc000"), key);
        valueLookup.Execute();
        if (valueLookup.Eof()) {
            FamilyImportRun::countUp(edInsVrSKS);
            run.report(QStringLiteral("NOVO: ") + itemText);
            if (!checkOnly) {
                try {
                    sequence.Execute();
                    valueInsert.SetVariable(QStringLiteral("id___000"),
                                            sequence.GetVariable(QStringLiteral("naslednji")));
                    for (const char* field : {"SIFRA000", "KLJUC000", "OPIS_000", "OPIS1000"})
                        SetVariableFromDBF(valueInsert, taDBF2, QString::fromLatin1(field));
                    valueInsert.Execute();
                    run.commit();
                } catch (const std::exception& error) {
                    run.failed(edErrVrSKS, QStringLiteral("NAPAKA: dodajanje ") + itemText, prefix, error,
                               mtWarning);
                }
            }
        } else {
            const QString old = queryFieldText(valueLookup, QStringLiteral("OPIS_000"));
            const QString old1 = queryFieldText(valueLookup, QStringLiteral("OPIS1000"));
            if (old != description || old1 != description1) {
                FamilyImportRun::countUp(edUpdVrSKS);
                run.report(QStringLiteral("POPR: ") + itemText);
                if (old != description)
                    run.write(QStringLiteral("       OPIS_000 staro:") + old + QStringLiteral("  novo:") +
                              description);
                if (old1 != description1)
                    run.write(QStringLiteral("       OPIS1000 staro:") + old1 + QStringLiteral("  novo:") +
                              description1);
                if (!checkOnly) {
                    try {
                        valueUpdate.SetVariable(QStringLiteral("id___000"),
                                                valueLookup.Field(QStringLiteral("ID___000")));
                        SetVariableFromDBF(valueUpdate, taDBF2, QStringLiteral("OPIS_000"));
                        SetVariableFromDBF(valueUpdate, taDBF2, QStringLiteral("OPIS1000"));
                        run.executeUpdate(valueUpdate);
                    } catch (const std::exception& error) {
                        run.failed(edErrVrSKS, QStringLiteral("NAPAKA: popravljanje ") + itemText, prefix,
                                   error, mtWarning);
                    }
                }
            }
        }
        valueLookup.Close();
    }

    run.finish();
}
