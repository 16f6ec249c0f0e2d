// Family OBR (print forms): import of the forms and their rows of kinds 901 and 902.
#include "DbfRecordIndex.h"
#include "FamilyImportRun.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "XBase1.h"
#include "fmRFS.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace {

// The fields compared with the database row, and so written back by an update.
const QStringList kFormCompared{"LEFT_900", "TOP_900",  "RELX_900", "RELY_900", "SIFRAX03", "CODE_900",
                                "CLASS900", "NAME_900", "ACTIV900", "NAME2900", "PARAM900"};
const QStringList kRowCompared{"TYPE_901", "AXISX901", "AXISY901", "LENG_901", "PICT_901", "FONT_901",
                               "COND_901", "DEFLT901", "DESC_901", "INFO901",  "RATID901"};
const QStringList kPartCompared{"INIT_902", "LEFT_902", "TOP__902", "RELX_902", "RELY_902"};

bool sameAsDatabase(TOracleQuery& row, TXBase* dbf, const QStringList& fields)
{
    for (const QString& field : fields)
        if (queryFieldText(row, field) != dbfFieldText(dbf, field)) return false;
    return true;
}

bool markedForUpdate(TXBase* dbf)
{
    return dbfFieldText(dbf, QStringLiteral("POPRAVI")) == u"*";
}

// The value of a one-row query, 0 when the table is empty.
std::int64_t lastKey(TOracleQuery& query)
{
    query.Execute();
    const std::int64_t key = query.Eof() || query.FieldIsNull(0) ? 0 : query.FieldAsInteger(0);
    query.Close();
    return key;
}

} // namespace

void TfmRFS::RefreshOBR()
{
    FamilyImportRun run(*this, {.family = QStringLiteral("OBR"),
                                .historyKind = QStringLiteral("OBR"),
                                .resultName = QStringLiteral("OBR.rez"),
                                .title = QStringLiteral("OBRAZCI (KA900REP,KA901RAT,KA902RPR)"),
                                .errorText = QStringLiteral("NAPAKA pri osveževanju OBRAZCEV!"),
                                .checkEndText = QStringLiteral("Konec preverjanja OBRAZCEV "),
                                .refreshEndText = QStringLiteral("Konec osveževanja OBRAZCEV "),
                                .closingText = QStringLiteral("Konec osveževanju OBRAZCEV!"),
                                .checkOnly = cbOBRsamoPreverjanje,
                                .counters = {edSt900, edIns900, edUp900, edErr900, edSt901, edIns901, edUp901,
                                             edErr901, edSt902, edIns902, edUp902, edErr902},
                                .tables = {{QStringLiteral("ZARN.KA900REP"), edIns900, edUp900, edErr900},
                                           {QStringLiteral("ZARN.KA901RAT"), edIns901, edUp901, edErr901},
                                           {QStringLiteral("ZARN.KA902RPR"), edIns902, edUp902, edErr902}}});
    const QString link = QStringLiteral("SIFRA900");
    if (!OpenSaveDirDBF(taDBF, QStringLiteral("KA900REP"), {}) ||
        !OpenSaveDirDBF(taDBF2, QStringLiteral("KA901RAT"), link) ||
        !OpenSaveDirDBF(taDBF3, QStringLiteral("KA902RPR"), link))
        return;
    if (!run.begin(edPotOBR, {QStringLiteral("KA900REP.DBF"), QStringLiteral("KA901RAT.DBF"),
                              QStringLiteral("KA902RPR.DBF")}))
        return;
    const bool checkOnly = run.checkOnly();

    TOracleQuery formLookup, lastForm, lastPart, sequence, rowLookup, partLookup;
    TOracleQuery formInsert, rowInsert, partInsert, formUpdate, rowUpdate, partUpdate;
    run.prepare(formLookup, {"select * from zarn.ka900rep where desc_900=:desc_900 and stat_900='1'"},
                {"desc_900"});
    run.prepare(lastForm, {"select max(sifra900)zadnja from zarn.ka900rep"}, {});
    run.prepare(lastPart, {"select max(sifra902)zadnja from zarn.ka902rpr"}, {});
    run.prepare(sequence, {"begin :naslednji:=zarn.getSequence('KA901RAT'); end;"}, {}, {"naslednji"});
    run.prepare(
        rowLookup,
        {"select * from zarn.ka901rat where sifra900=:sifra900 and ordin901=:ordin901 and stat_901='1'"}, {},
        {"sifra900", "ordin901"});
    run.prepare(
        partLookup,
        {"select * from zarn.ka902rpr where sifra900=:sifra900 and desc_902=:desc_902 and stat_902='1'"},
        {"desc_902"}, {"sifra900"});
    const QStringList formTexts{"CODE_900", "CLASS900", "NAME_900", "ACTIV900", "NAME2900", "PARAM900"};
    const QStringList formIntegers{"sifra900", "left_900", "top_900", "relx_900", "rely_900", "SIFRAX03"};
    run.prepare(
        formInsert,
        {"insert into zarn.ka900rep (sifra900,desc_900,left_900,top_900,relx_900,rely_900,stat_900,SIFRAX03,"
         "CODE_900,CLASS900,NAME_900,ACTIV900,NAME2900,PARAM900) ",
         " values(:sifra900,:desc_900,:left_900,:top_900,:relx_900,:rely_900,'1',:SIFRAX03,:CODE_900,"
         ":CLASS900,:NAME_900,:ACTIV900,:NAME2900,:PARAM900) "},
        QStringList{"desc_900"} + formTexts, formIntegers);
    run.prepare(
        formUpdate,
        {"update zarn.ka900rep set left_900=:left_900,",
         " top_900=:top_900,relx_900=:relx_900,rely_900=:rely_900,",
         " SIFRAX03=:SIFRAX03,CODE_900=:CODE_900,CLASS900=:CLASS900,NAME_900=:NAME_900,ACTIV900=:ACTIV900,"
         "NAME2900=:NAME2900,PARAM900=:PARAM900",
         " where sifra900=:sifra900"},
        formTexts, formIntegers);
    const QStringList rowTexts{"desc_901", "type_901", "pict_901", "font_901",
                               "cond_901", "deflt901", "info901",  "ratid901"};
    const QStringList rowIntegers{"sifra900", "sifra901", "axisx901", "axisy901", "leng_901"};
    run.prepare(rowInsert,
                {"insert into zarn.ka901rat (sifra900,sifra901,desc_901,type_901,axisx901,axisy901,",
                 "leng_901,pict_901,font_901,cond_901,ordin901,stat_901,deflt901,info901,ratid901) ",
                 "values (:sifra900,:sifra901,:desc_901,:type_901,:axisx901,:axisy901,",
                 ":leng_901,:pict_901,:font_901,:cond_901,:ordin901,'1',:deflt901,:info901,:ratid901) "},
                rowTexts, rowIntegers + QStringList{"ordin901"});
    run.prepare(rowUpdate,
                {"update zarn.ka901rat set type_901=:type_901,axisx901=:axisx901,axisy901=:axisy901,",
                 " leng_901=:leng_901,pict_901=:pict_901,font_901=:font_901,cond_901=:cond_901,",
                 " deflt901=:deflt901,info901=:info901,desc_901=:desc_901 ,ratid901=:ratid901",
                 " where sifra900=:sifra900 and  sifra901=:sifra901"},
                rowTexts, rowIntegers);
    const QStringList partIntegers{"sifra900", "sifra902", "left_902", "top__902", "relx_902", "rely_902"};
    run.prepare(partInsert,
                {"insert into zarn.ka902rpr (sifra902,sifra900,desc_902,init_902,left_902,top__902,",
                 "  relx_902,rely_902,stat_902,datumzpl,user_zpl) ",
                 "   values(:sifra902,:sifra900,:desc_902,:init_902,:left_902,:top__902,",
                 "    :relx_902,:rely_902,'1',sysdate,'ZRV') "},
                {"desc_902", "init_902"}, partIntegers);
    run.prepare(partUpdate,
                {"update zarn.ka902rpr set init_902=:init_902,left_902=:left_902,",
                 " top__902=:top__902,relx_902=:relx_902,rely_902=:rely_902 ",
                 " where sifra900=:sifra900 and sifra902=:sifra902"},
                {"init_902"}, partIntegers);

    std::int64_t lastFormKey = lastKey(lastForm);
    std::int64_t lastPartKey = lastKey(lastPart);
    // The rows of each form wherever they stand in their files.
    const auto rowsOfForm = recordsByFieldText(*taDBF2, link);
    const auto partsOfForm = recordsByFieldText(*taDBF3, link);
    const QString errorPrefix = QStringLiteral("NAPAKA ") + p_crlf;
    // Binds the record's values of the statement's variables that come from the DBF.
    const auto bind = [](TOracleQuery& statement, TXBase* dbf, const QStringList& fields) {
        for (const QString& field : fields)
            SetVariableFromDBF(statement, dbf, field.toUpper());
    };

    for (quint32 record = 1; record <= taDBF->RecordCount() && run.goOn(); ++record) {
        taDBF->GotoRecord(record);
        QCoreApplication::processEvents();
        FamilyImportRun::countUp(edSt900);
        const QString dbfKeyText = dbfFieldText(taDBF, link).trimmed();
        const std::int64_t dbfKey = dbfInteger(taDBF, link);
        const QString description = dbfFieldText(taDBF, QStringLiteral("DESC_900"));
        formLookup.SetVariable(QStringLiteral("desc_900"), description);
        formLookup.Execute();
        const bool newForm = formLookup.Eof();
        // A new form's rows are all new; in a check-only run its DBF key stands in for the
        // key it would get.
        std::int64_t formKey = dbfKey;
        if (newForm) {
            FamilyImportRun::countUp(edIns900);
            run.report(QStringLiteral("NOVO(900): ") + description.left(20));
            if (!checkOnly) {
                formKey = ++lastFormKey;
                try {
                    formInsert.SetVariable(QStringLiteral("sifra900"), formKey);
                    bind(formInsert, taDBF, QStringList{"DESC_900"} + kFormCompared);
                    formInsert.Execute();
                    run.commit();
                } catch (const std::exception& error) {
                    run.failed(edErr900, QStringLiteral("NAPAKA(900): dodajanje ") + description.left(20),
                               errorPrefix, error, mtWarning);
                    // Rows of a form that is not there would have no home.
                    formLookup.Close();
                    continue;
                }
            }
        } else {
            formKey = formLookup.FieldAsInteger(QStringLiteral("SIFRA900"));
            if (!sameAsDatabase(formLookup, taDBF, kFormCompared)) {
                FamilyImportRun::countUp(edUp900);
                run.report(QStringLiteral("POPR(900): ") + QString::number(formKey));
                if (!checkOnly && markedForUpdate(taDBF)) {
                    try {
                        formUpdate.SetVariable(QStringLiteral("sifra900"), formKey);
                        bind(formUpdate, taDBF, kFormCompared);
                        run.executeUpdate(formUpdate);
                    } catch (const std::exception& error) {
                        run.failed(edErr900,
                                   QStringLiteral("NAPAKA(900): popravljanje ") + QString::number(formKey),
                                   errorPrefix, error, mtWarning);
                    }
                }
            }
        }
        formLookup.Close();
        const QString key = QString::number(newForm ? dbfKey : formKey);

        // Rows 901, matched within the form by their order number.
        for (const quint32 rowRecord : rowsOfForm.value(dbfKeyText)) {
            taDBF2->GotoRecord(rowRecord);
            FamilyImportRun::countUp(edSt901);
            const std::int64_t order = dbfInteger(taDBF2, QStringLiteral("ORDIN901"));
            bool found = false;
            if (!newForm) {
                rowLookup.SetVariable(QStringLiteral("sifra900"), formKey);
                rowLookup.SetVariable(QStringLiteral("ordin901"), order);
                rowLookup.Execute();
                found = !rowLookup.Eof();
            }
            if (!found) {
                FamilyImportRun::countUp(edIns901);
                const QString item = key + QStringLiteral("  ") + QString::number(order);
                run.report(QStringLiteral("NOVO(901): ") + item);
                if (!checkOnly) {
                    QString rowKey;
                    try {
                        sequence.Execute();
                        const ora::Value drawn = sequence.GetVariable(QStringLiteral("naslednji"));
                        rowKey = drawn.isNull() ? QString() : QString::number(drawn.asInt());
                        rowInsert.SetVariable(QStringLiteral("sifra900"), formKey);
                        rowInsert.SetVariable(QStringLiteral("sifra901"), drawn);
                        rowInsert.SetVariable(QStringLiteral("ordin901"), order);
                        bind(rowInsert, taDBF2, kRowCompared);
                        rowInsert.Execute();
                        run.commit();
                    } catch (const std::exception& error) {
                        run.failed(edErr901, QStringLiteral("NAPAKA(901): dodajanje ") + item,
                                   errorPrefix + QStringLiteral("   900: ") + QString::number(formKey) +
                                       QStringLiteral("    901: ") + rowKey + p_crlf + p_crlf,
                                   error, mtWarning);
                    }
                }
            } else if (!sameAsDatabase(rowLookup, taDBF2, kRowCompared)) {
                FamilyImportRun::countUp(edUp901);
                const QString item =
                    key + QStringLiteral("  ") + dbfFieldText(taDBF2, QStringLiteral("SIFRA901"));
                run.report(QStringLiteral("POPR(901): ") + item);
                if (!checkOnly && markedForUpdate(taDBF2)) {
                    const std::int64_t rowKey = rowLookup.FieldAsInteger(QStringLiteral("SIFRA901"));
                    try {
                        rowUpdate.SetVariable(QStringLiteral("sifra900"), formKey);
                        rowUpdate.SetVariable(QStringLiteral("sifra901"), rowKey);
                        bind(rowUpdate, taDBF2, kRowCompared);
                        run.executeUpdate(rowUpdate);
                    } catch (const std::exception& error) {
                        run.failed(edErr901, QStringLiteral("NAPAKA(901): popravljanje ") + item,
                                   errorPrefix + QStringLiteral("   900: ") + QString::number(formKey) +
                                       QStringLiteral("    901: ") + QString::number(rowKey) + p_crlf +
                                       p_crlf,
                                   error, mtWarning);
                    }
                }
            }
            rowLookup.Close();
        }

        // Rows 902, matched within the form by their description.
        for (const quint32 partRecord : partsOfForm.value(dbfKeyText)) {
            taDBF3->GotoRecord(partRecord);
            FamilyImportRun::countUp(edSt902);
            const QString partDescription = dbfFieldText(taDBF3, QStringLiteral("DESC_902"));
            bool found = false;
            if (!newForm) {
                partLookup.SetVariable(QStringLiteral("sifra900"), formKey);
                partLookup.SetVariable(QStringLiteral("desc_902"), partDescription);
                partLookup.Execute();
                found = !partLookup.Eof();
            }
            if (!found) {
                FamilyImportRun::countUp(edIns902);
                const QString item = key + QStringLiteral("  ") + partDescription;
                run.report(QStringLiteral("NOVO(902): ") + item);
                if (!checkOnly) {
                    try {
                        partInsert.SetVariable(QStringLiteral("sifra902"), ++lastPartKey);
                        partInsert.SetVariable(QStringLiteral("sifra900"), formKey);
                        bind(partInsert, taDBF3, QStringList{"DESC_902"} + kPartCompared);
                        partInsert.Execute();
                        run.commit();
                    } catch (const std::exception& error) {
                        run.failed(edErr902, QStringLiteral("NAPAKA(902): dodajanje ") + item, errorPrefix,
                                   error, mtWarning);
                    }
                }
            } else if (!sameAsDatabase(partLookup, taDBF3, kPartCompared)) {
                FamilyImportRun::countUp(edUp902);
                const QString item =
                    key + QStringLiteral("  ") + dbfFieldText(taDBF3, QStringLiteral("SIFRA902"));
                run.report(QStringLiteral("POPR(902): ") + item);
                if (!checkOnly && markedForUpdate(taDBF3)) {
                    try {
                        partUpdate.SetVariable(QStringLiteral("sifra900"), formKey);
                        partUpdate.SetVariable(QStringLiteral("sifra902"),
                                               partLookup.FieldAsInteger(QStringLiteral("SIFRA902")));
                        bind(partUpdate, taDBF3, kPartCompared);
                        run.executeUpdate(partUpdate);
                    } catch (const std::exception& error) {
                        run.failed(edErr902, QStringLiteral("NAPAKA(902): popravljanje ") + item, errorPrefix,
                                   error, mtWarning);
                    }
                }
            }
            partLookup.Close();
        }
    }
    run.finish();
}
