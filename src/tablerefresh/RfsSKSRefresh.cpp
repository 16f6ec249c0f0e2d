// Family SKS (common code lists): import of heads and values from their DBF files.
#include "fmRFS.h"

#include "Dialogs.h"
#include "Errors.h"
#include "IDialogs.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "XBase1.h"
#include "fmResult.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextStream>

namespace {

// A DBF field's text without its padding.
QString dbfText(TXBase* dbf, const QString& field)
{
    QString text = dbf->GetFieldStr(field);
    while (text.endsWith(u' ')) text.chop(1);
    return text;
}

QString dbText(TOracleQuery& query, const QString& field)
{
    QString text = query.FieldAsString(field);
    while (text.endsWith(u' ')) text.chop(1);
    return text;
}

// A statement on the window's session with its text variables (and the integer ones).
void prepare(TOracleQuery& query, TOracleSession* session, const QStringList& sql, const QStringList& texts,
             const QStringList& integers = {})
{
    query.SetSession(session);
    query.SetSQL(sql);
    for (const QString& name : texts) query.DeclareVariable(name, otString);
    for (const QString& name : integers) query.DeclareVariable(name, otInteger);
}

// An update that must meet the row its lookup found; committed at once.
void executeUpdate(TOracleQuery& update)
{
    update.Execute();
    if (update.RowsProcessed() == 0) throw EZorvError(QStringLiteral("Vrstica s tem ključem ni več v tabeli."));
    update.Session()->Commit();
}

// A running count field: one more than it shows.
void countUp(QLineEdit* field)
{
    field->setText(QString::number(field->text().toInt() + 1));
}

} // namespace

void TfmRFS::SetVariableFromDBF(TOracleQuery& query, TXBase* dbf, const QString& name)
{
    query.SetVariable(name, dbfText(dbf, name));
}

void TfmRFS::RefreshSKS()
{
    QString status = QStringLiteral("N");
    if (!OpenSaveDirDBF(taDBF, QStringLiteral("KA000HED"), {}) || !OpenSaveDirDBF(taDBF2, QStringLiteral("KG000SS0"), {}))
        return;
    uraStart();
    pKonec = false;
    btOsveziSKS->setEnabled(false);
    bool reported = false;
    bool goOn = true;
    const bool checkOnly = cbSKSsamoPreverjanje->isChecked();
    const QList<QLineEdit*> counters{edStGlSKS, edInsGlSKS, edUpdGlSKS, edErrGlSKS,
                                     edStVrSKS, edInsVrSKS, edUpdVrSKS, edErrVrSKS};
    for (QLineEdit* field : counters) field->clear();

    const QString path = edPotSKS->text();
    QDir().mkpath(path + QStringLiteral("rezultati"));
    QFile resultFile(path + QStringLiteral("rezultati/SKS.rez"));
    if (!resultFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw EZorvError(QStringLiteral("Napaka pri pisanju v: ") + resultFile.fileName());
    QTextStream result(&resultFile);
    result << QStringLiteral("Skupni Šifranti") << '\n';
    const QString valuesFile = TXBase::StandardDBFName(path + QStringLiteral("KG000SS0"));
    if (!QFileInfo::exists(valuesFile)) {
        Dialogs::showMessage(QStringLiteral("Datoteka ") + path + QStringLiteral("KG000SS0.dbf ne obstaja"));
        return;
    }

    // A failed statement: counted and written down; an operator may end the run.
    const auto failed = [&](QLineEdit* errors, const QString& line, const QString& prefix, const std::exception& error,
                            TMsgDlgType kind) {
        osOracle->Rollback();
        countUp(errors);
        result << line << '\n';
        const QString text = prefix + QString::fromUtf8(error.what());
        if (pAutomatika) {
            writeRunLog(text);
        } else if (!cbSKSbrezSporocil->isChecked() && MsgDlg(text, kind, {mbYes, mbNo}, 0) != mrYes) {
            goOn = false;
        }
    };
    const auto sql = [this](const QStringList& lines) {
        QStringList rewritten;
        for (const QString& line : lines) rewritten << zamenjave(line, QStringLiteral("SQL"));
        return rewritten;
    };

    // Heads.
    TOracleQuery lookup;
    TOracleQuery insert;
    TOracleQuery update;
    const QStringList headTexts{"sifra000", "desc_000", "prod1000", "prod2000", "prod3000", "prod4000"};
    prepare(lookup, osOracle, sql({"select * from zarn.ka000hed where sifra000=:s000 and stat_000='1'"}), {"s000"});
    prepare(insert, osOracle,
            sql({"insert into zarn.ka000hed (sifra000,dol__000,desc_000,type_000,prod1000,prod2000,",
                 " prod3000,prod4000,stat_000,datumzpl,user_zpl)",
                 " values (:sifra000,:dol__000,:desc_000,'S',:prod1000,:prod2000,:prod3000,:prod4000,'1',sysdate,zarn.pckLogParam.getUser) "}),
            headTexts, {"dol__000"});
    prepare(update, osOracle,
            sql({"update zarn.ka000hed set dol__000=:dol__000,", " desc_000=:desc_000,prod1000=:prod1000,prod2000=:prod2000,",
                 " prod3000=:prod3000,prod4000=:prod4000,user_zpl=zarn.pckLogParam.getUser,datumzpl=sysdate ",
                 " where sifra000=:sifra000"}),
            headTexts, {"dol__000"});
    const auto bindHead = [&](TOracleQuery& statement) {
        for (const QString& name : headTexts) SetVariableFromDBF(statement, taDBF, name.toUpper());
        const QString length = dbfText(taDBF, QStringLiteral("DOL__000")).trimmed();
        statement.SetVariable(QStringLiteral("dol__000"), length.isEmpty() ? ora::Value() : ora::Value(TrimmedStrToInt(length)));
    };
    const QString errorPrefix = QStringLiteral("NAPAKA ") + p_crlf;
    for (quint32 record = 1; record <= taDBF->RecordCount() && goOn && !pKonec; ++record) {
        taDBF->GotoRecord(record);
        QCoreApplication::processEvents();
        countUp(edStGlSKS);
        const QString code = dbfText(taDBF, QStringLiteral("SIFRA000"));
        lookup.SetVariable(QStringLiteral("s000"), code);
        lookup.Execute();
        if (lookup.Eof()) {
            countUp(edInsGlSKS);
            result << QStringLiteral("NOVO: ") << code << '\n';
            reported = true;
            if (!checkOnly) {
                try {
                    bindHead(insert);
                    insert.Execute();
                    osOracle->Commit();
                } catch (const std::exception& error) {
                    failed(edErrGlSKS, QStringLiteral("NAPAKA: dodajanje glave") + code, errorPrefix, error, mtInformation);
                }
            }
        } else {
            bool same = true;
            for (const char* field : {"DOL__000", "DESC_000", "PROD1000", "PROD2000", "PROD3000", "PROD4000"})
                same = same && dbText(lookup, QString::fromLatin1(field)) == dbfText(taDBF, QString::fromLatin1(field)).trimmed();
            if (!same) {
                countUp(edUpdGlSKS);
                result << QStringLiteral("POPR: ") << code << '\n';
                reported = true;
                if (!checkOnly) {
                    try {
                        bindHead(update);
                        executeUpdate(update);
                    } catch (const std::exception& error) {
                        failed(edErrGlSKS, QStringLiteral("NAPAKA: popravljanje glave ") + code, errorPrefix, error, mtWarning);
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
    prepare(valueLookup, osOracle,
            sql({"select * from zarn.kg000ss0 where sifra000=:s000 and rTrim(kljuc000)=:kljuc000 order by stat_000 desc"}),
            {"s000", "kljuc000"});
    prepare(valueInsert, osOracle,
            sql({"insert into zarn.kg000ss0 (sifra000,kljuc000,opis_000,opis1000,stat_000,id___000,datumzpl,user_zpl) ",
                 " values(:sifra000,:kljuc000,:opis_000,:opis1000,'1',:id___000,sysdate,zarn.pckLogParam.getUser) "}),
            {"sifra000", "kljuc000", "opis_000", "opis1000"}, {"id___000"});
    prepare(valueUpdate, osOracle,
            sql({"update zarn.kg000ss0 set opis_000=:opis_000,opis1000=:opis1000,stat_000='1' ", "  where id___000=:id___000"}),
            {"opis_000", "opis1000"}, {"id___000"});
    prepare(sequence, osOracle, sql({"begin :naslednji:=zarn.getSequence('KG000SS0'); end;"}), {}, {"naslednji"});
    for (quint32 record = 1; record <= taDBF2->RecordCount() && goOn && !pKonec; ++record) {
        taDBF2->GotoRecord(record);
        const QString code = dbfText(taDBF2, QStringLiteral("SIFRA000"));
        const QString key = dbfText(taDBF2, QStringLiteral("KLJUC000"));
        const QString description = dbfText(taDBF2, QStringLiteral("OPIS_000"));
        const QString description1 = dbfText(taDBF2, QStringLiteral("OPIS1000"));
        countUp(edStVrSKS);
        const QString itemText = code + QStringLiteral("  ") + key;
        const QString prefix = itemText + p_crlf;
        valueLookup.SetVariable(QStringLiteral("s000"), code);
        valueLookup.SetVariable(QStringLiteral("kljuc000"), key);
        valueLookup.Execute();
        if (valueLookup.Eof()) {
            countUp(edInsVrSKS);
            result << QStringLiteral("NOVO: ") << itemText << '\n';
            reported = true;
            if (!checkOnly) {
                try {
                    sequence.Execute();
                    valueInsert.SetVariable(QStringLiteral("id___000"), sequence.GetVariable(QStringLiteral("naslednji")));
                    for (const char* field : {"SIFRA000", "KLJUC000", "OPIS_000", "OPIS1000"})
                        SetVariableFromDBF(valueInsert, taDBF2, QString::fromLatin1(field));
                    valueInsert.Execute();
                    osOracle->Commit();
                } catch (const std::exception& error) {
                    failed(edErrVrSKS, QStringLiteral("NAPAKA: dodajanje ") + itemText, prefix, error, mtWarning);
                }
            }
        } else {
            const QString old = dbText(valueLookup, QStringLiteral("OPIS_000"));
            const QString old1 = dbText(valueLookup, QStringLiteral("OPIS1000"));
            if (old != description || old1 != description1) {
                countUp(edUpdVrSKS);
                result << QStringLiteral("POPR: ") << itemText << '\n';
                if (old != description)
                    result << QStringLiteral("       OPIS_000 staro:") << old << QStringLiteral("  novo:") << description << '\n';
                if (old1 != description1)
                    result << QStringLiteral("       OPIS1000 staro:") << old1 << QStringLiteral("  novo:") << description1 << '\n';
                reported = true;
                if (!checkOnly) {
                    try {
                        valueUpdate.SetVariable(QStringLiteral("id___000"), valueLookup.Field(QStringLiteral("ID___000")));
                        SetVariableFromDBF(valueUpdate, taDBF2, QStringLiteral("OPIS_000"));
                        SetVariableFromDBF(valueUpdate, taDBF2, QStringLiteral("OPIS1000"));
                        executeUpdate(valueUpdate);
                    } catch (const std::exception& error) {
                        failed(edErrVrSKS, QStringLiteral("NAPAKA: popravljanje ") + itemText, prefix, error, mtWarning);
                    }
                }
            }
        }
        valueLookup.Close();
    }

    if (!edErrGlSKS->text().isEmpty() || !edErrVrSKS->text().isEmpty()) {
        infoMessage(QStringLiteral("NAPAKA pri osveževanju SKUPNIH ŠIFRANTOV!"));
        status = QStringLiteral("D");
        if (pAutomatika) markRunFailed();
    }
    shranivZORVRFS(QStringLiteral("SKS"), status);
    const auto tablePart = [](const QString& table, QLineEdit* inserted, QLineEdit* updated, QLineEdit* errors) {
        return QStringLiteral("  ") + table + QStringLiteral("  INS:") + inserted->text() + QStringLiteral("  UPD:") +
               updated->text() + QStringLiteral("  ERR:") + errors->text();
    };
    meDyn->setPlainText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("  REFRESH:") +
                        u' ' + currUser + tablePart(QStringLiteral("ZARN.KA000HED"), edInsGlSKS, edUpdGlSKS, edErrGlSKS) +
                        u'\n' + QString(21, u' ') + currUser +
                        tablePart(QStringLiteral("ZARN.KG000SS0"), edInsVrSKS, edUpdVrSKS, edErrVrSKS));
    DajVLog();
    result.flush();
    resultFile.close();
    if (reported) {
        const QString question = (checkOnly ? QStringLiteral("Konec preverjanja SKUPNIH ŠIFRANTOV ")
                                            : QStringLiteral("Konec osveževanja SKUPNIH ŠIFRANTOV ")) +
                                 QStringLiteral("SKS.       PREGLED?") + p_crlf;
        if (!pAutomatika && MsgDlg(question, mtInformation, {mbYes, mbNo}, 0) == mrYes &&
            !TfmResult(this).showFile(resultFile.fileName()))
            Dialogs::showMessage(QStringLiteral("Prevelik File:") + resultFile.fileName() +
                                 QStringLiteral(" !   Preglej z navadnim editorjem!"));
    } else if (!pAutomatika) {
        Dialogs::showMessage(QStringLiteral("KONEC osveževanja SKUPNIH ŠIFRANTOV!"));
    }
    showPage(TabNull);
}
