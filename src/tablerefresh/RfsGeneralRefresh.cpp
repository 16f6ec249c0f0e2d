// General tables described by a structure file: import of their DBF file.
#include "fmRFS.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FamilyImportRun.h"
#include "IDialogs.h"
#include "StructureFile.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "ValueText.h"
#include "XBase1.h"
#include "fmResult.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextStream>
#include <memory>
#include <vector>

namespace {

constexpr int kCounterStep = 100;
const QString kDateMask = QStringLiteral("'DD.MM.YYYY HH24:MI:SS'");

// The counters of the refresh page.
enum Counter
{
    Read,
    NewFound,
    ChangedFound,
    Inserted,
    Updated,
    Errors,
    CounterCount,
};

QString placeholder(const tipKolone& column)
{
    const QString name = column.imePolja.toUpper();
    return column.tipPolja == u"DATE" ? QStringLiteral("to_date(:%1,%2)").arg(name, kDateMask) : u':' + name;
}

// A text of a column as its statement variable takes it: NULL when empty, numbers converted.
ora::Value typedValue(const tipKolone& column, const QString& text)
{
    if (text.isEmpty()) return {};
    if (column.tipPolja == u"INTEGER") return TfmRFS::TrimmedStrToInt(text);
    if (column.tipPolja == u"NUMBER") return TfmRFS::TrimmedStrToFloat(text);
    return text;
}

// A column whose DBF value is a key of a master table, translated through the master's
// DBF (value -> master code) and the master table (code -> key).
struct MasterLink
{
    tipKolone column;
    TXBase* dbf = nullptr;
    std::unique_ptr<TOracleQuery> lookup;
};

// The master key of the current record's value; `notFound` when the value is not blank and
// either the master DBF or the master table lacks it.
QString LookupMasterKey(TXBase& imported, MasterLink& link, bool& notFound)
{
    const QString value = imported.GetFieldStr(link.column.imePolja).trimmed();
    if (value.isEmpty()) return {};
    if (link.dbf->Seek(value, true) <= 0) {
        notFound = true;
        return {};
    }
    link.lookup->SetVariable(QStringLiteral("KODA"), link.dbf->GetFieldStr(link.column.mKolona).trimmed());
    link.lookup->Execute();
    const QString key = link.lookup->Eof() ? QString() : link.lookup->FieldAsString(QStringLiteral("SIFRA"));
    link.lookup->Close();
    if (key.isEmpty()) notFound = true;
    return key;
}

} // namespace

TOracleType TfmRFS::OracleTypeToVariableType(const QString& type)
{
    if (QStringLiteral("CHAR,VARCHAR2").contains(type) || type == u"DATE" || isLongTextType(type)) return otString;
    if (type == u"INTEGER") return otInteger;
    if (type == u"NUMBER") return otFloat;
    Dialogs::showMessage(QStringLiteral("NAPAČEN TIP : ") + type);
    return otString;
}

void TfmRFS::SetVariableFromField(TOracleQuery& statement, const tipKolone& column)
{
    statement.SetVariable(column.imePolja.toUpper(), dbfColumnValue(column));
}

ora::Value TfmRFS::dbfColumnValue(const tipKolone& column)
{
    const QString value = taDBF->GetFieldStr(column.imePolja).trimmed();
    if (value.isEmpty() || column.tipPolja == u"INTEGER" || column.tipPolja == u"NUMBER" || column.tipPolja == u"DATE") {
        try {
            return typedValue(column, value);
        } catch (const EZorvError& error) {
            throw badDbfValue(taDBF, column.imePolja, error);
        }
    }
    QString text = value.left(column.dolzina > 0 ? column.dolzina : value.size());
    const bool memo = isLongTextType(column.tipPolja);
    if (memo || column.tipPolja == u"VARCHAR2") {
        // A memo field's text stands right-aligned in its field: its marker is the trimmed text.
        const QString stored = memo ? value : taDBF->GetFieldStr(column.imePolja);
        QString restored;
        PreberiLongText(generalTableSideKey(column.imePolja, [this](const QString& key) {
                            return taDBF->GetFieldStr(key).trimmed();
                        }),
                        stored, restored, memo ? xbfMemo : xbfChar);
        if (restored != stored) text = restored;
    }
    return text;
}

void TfmRFS::RefreshGeneralTable()
{
    // Master references: each master DBF in the save directory, each master table in the
    // table's schema.
    TXBase* const masterTables[] = {taDBF1, taDBF2, taDBF3, taDBF4};
    std::vector<MasterLink> masters;
    const auto closeMasters = qScopeGuard([&] {
        for (TXBase* table : masterTables) table->Close();
    });
    const qsizetype ownerEnd = tabela.indexOf(u'.') + 1;
    for (const tipKolone& column : std::as_const(aKolone)) {
        if (column.mKolona.isEmpty()) continue;
        if (masters.size() == std::size(masterTables)) throw EZorvError(QStringLiteral("PREVEČ MASTER/DETAIL polj (>4)"));
        MasterLink link{column, masterTables[masters.size()], std::make_unique<TOracleQuery>()};
        const qsizetype dot = column.mTabela.indexOf(u'.');
        if (!OpenSaveDirDBF(link.dbf, dot < 0 ? column.mTabela : column.mTabela.left(dot + 1), column.imePolja))
            return;
        link.lookup->SetSession(osOracle);
        link.lookup->SetSQLText(QStringLiteral("select ") + column.imePolja + QStringLiteral(" SIFRA from ") +
                                tabela.left(ownerEnd) + column.mTabela + QStringLiteral("  where ") + column.mKolona +
                                QStringLiteral(" =:KODA"));
        link.lookup->DeclareVariable(QStringLiteral("KODA"), otString);
        masters.push_back(std::move(link));
    }
    uraStart();
    QString status = QStringLiteral("N");
    const bool checkOnly = cbSamoPregled->isChecked();
    const auto isKey = [this](const QString& name) {
        return std::any_of(aKljuc.cbegin(), aKljuc.cend(),
                           [&](const tipKljuc& key) { return key.imePolja.compare(name, Qt::CaseInsensitive) == 0; });
    };
    const auto updatable = [&](const tipKolone& column) {
        return column.update && !isKey(column.imePolja) && IsFieldCheckedForUpdate(column.imePolja);
    };
    QList<tipKolone> keys;
    for (const tipKljuc& key : std::as_const(aKljuc)) {
        const auto column = std::find_if(aKolone.cbegin(), aKolone.cend(), [&](const tipKolone& c) {
            return c.imePolja.compare(key.imePolja, Qt::CaseInsensitive) == 0;
        });
        if (column == aKolone.cend())
            throw EZorvError(QStringLiteral("%1: ključ %2 ni med stolpci strukture.").arg(tabela, key.imePolja));
        keys << *column;
    }

    // The statements.
    TOracleQuery insert;
    TOracleQuery update;
    TOracleQuery numbering;
    for (TOracleQuery* query : {&insert, &update, &numbering}) query->SetSession(osOracle);
    QStringList insertColumns;
    QStringList insertValues;
    if (!poljeAuto.isEmpty()) {
        insertColumns << poljeAuto.toUpper();
        insertValues << u':' + poljeAuto.toUpper();
        insert.DeclareVariable(poljeAuto.toUpper(), otInteger);
    }
    QStringList assignments;
    QStringList conditions;
    for (const tipKolone& column : std::as_const(aKolone)) {
        if (column.imePolja.compare(poljeAuto, Qt::CaseInsensitive) == 0) continue;
        const QString name = column.imePolja.toUpper();
        insertColumns << name;
        insertValues << placeholder(column);
        insert.DeclareVariable(name, OracleTypeToVariableType(column.tipPolja));
        if (isKey(name)) {
            conditions << name + u'=' + placeholder(column);
            update.DeclareVariable(name, OracleTypeToVariableType(column.tipPolja));
        } else if (updatable(column)) {
            assignments << name + u'=' + placeholder(column);
            update.DeclareVariable(name, OracleTypeToVariableType(column.tipPolja));
        }
    }
    insert.SetSQL({QStringLiteral("insert into ") + tabela, QStringLiteral(" (") + insertColumns.join(u',') + u')',
                   QStringLiteral(" values(") + insertValues.join(u',') + u')'});
    update.SetSQL({QStringLiteral("update ") + tabela, QStringLiteral(" set ") + assignments.join(u','),
                   QStringLiteral("  where ") + conditions.join(QStringLiteral(" and "))});
    quDyn->DeleteVariables();
    quDyn->SetSQL({QStringLiteral("select * from ") + tabela + QStringLiteral(" where ") +
                   conditions.join(QStringLiteral(" and "))});
    for (const tipKolone& key : std::as_const(keys))
        quDyn->DeclareVariable(key.imePolja.toUpper(), OracleTypeToVariableType(key.tipPolja));

    // Numbering of new rows: a sequence per row, or the highest number once.
    const QString sequenceStatement = sekAuto.toUpper();
    const bool perRow = sequenceStatement.contains(QStringLiteral("NEXTVAL")) ||
                        sequenceStatement.contains(QStringLiteral("GETSEQUENCE"));
    const bool block = sequenceStatement.contains(QStringLiteral("GETSEQUENCE"));
    std::int64_t highest = 0;
    if (!poljeAuto.isEmpty()) {
        numbering.SetSQLText(sekAuto);
        if (block) numbering.DeclareVariable(QStringLiteral("naslednji"), otInteger);
        if (!perRow && !sequenceStatement.contains(QStringLiteral("MAX(")))
            throw EZorvError(QStringLiteral("Stavek za automatično številčenje mora vsebovati NEXTVAL,GETSEQUENCE ali MAX!"));
        if (!perRow) {
            try {
                numbering.Execute();
                highest = numbering.FieldAsInteger(QStringLiteral("naslednji"));
                numbering.Close();
            } catch (const std::exception& error) {
                throw EZorvError(QStringLiteral("Napaka v stavku za automatično šifriranje") + p_crlf + p_crlf +
                                 QString::fromUtf8(error.what()));
            }
        }
    }
    const auto nextNumber = [&]() -> std::int64_t {
        if (!perRow) return highest + 1;
        numbering.Execute();
        const std::int64_t number = block ? numbering.GetVariable(QStringLiteral("naslednji")).asInt()
                                          : numbering.FieldAsInteger(QStringLiteral("naslednji"));
        numbering.Close();
        return number;
    };

    // The results file.
    const qsizetype dot = tabela.indexOf(u'.');
    const QString resultDir = currSaveDir + QStringLiteral("rezultati");
    QDir().mkpath(resultDir);
    QFile resultFile(resultDir + QDir::separator() + (dot < 0 ? tabela : tabela.mid(dot + 1)) + QStringLiteral(".rez"));
    if (!resultFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw EZorvError(QStringLiteral("Napaka pri pisanju v: ") + resultFile.fileName());
    QTextStream result(&resultFile);
    result << QStringLiteral("TABELA :") << tabela << '\n';
    bool reported = false;

    for (QLineEdit* field : std::as_const(osvCounters)) field->clear();
    int counts[CounterCount] = {};
    const auto show = [&](Counter counter) { osvCounters[counter]->setText(QString::number(counts[counter])); };

    taDBF->Close();
    taDBF->SetFilename(TXBase::StandardDBFName(edOsvFile->text().chopped(std::min<qsizetype>(4, edOsvFile->text().size()))));
    taDBF->Open();
    const auto closeAll = qScopeGuard([this] {
        quDyn->Close();
        taDBF->Close();
    });
    const bool hasMark = taDBF->GetFieldNumberFromName(QStringLiteral("POPRAVI")) != 0;
    std::int64_t current = -1;
    bool stop = false;

    // A failed statement counts an error; an operator may stop the run.
    const auto failed = [&](const QString& shortKey, const std::exception& error) {
        osOracle->Rollback();
        ++counts[Errors];
        show(Errors);
        status = QStringLiteral("D");
        const QString text = QStringLiteral("NAPAKA ") + p_crlf + shortKey + p_crlf + p_crlf +
                             QString::fromUtf8(error.what()) + p_crlf + p_crlf + QStringLiteral("NADALJEVANJE?");
        if (pAutomatika) {
            RunOutcome::fail(text);
            return;
        }
        if (MsgDlg(text, mtWarning, {mbYes, mbNo}, 0) != mrYes) stop = true;
    };

    const auto summary = [&] {
        return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("  REFRESH: ") + currUser +
               QStringLiteral("  ") + tabela.toUpper() + QStringLiteral("  INS:") + QString::number(counts[Inserted]) +
               QStringLiteral("  UPD:") + QString::number(counts[Updated]) + QStringLiteral("  ERR:") +
               QString::number(counts[Errors]);
    };
    try {
        for (quint32 record = 1; record <= taDBF->RecordCount() && !stop && !pKonec; ++record) {
            taDBF->GotoRecord(record);
            if (++counts[Read] % kCounterStep == 0) {
                show(Read);
                QCoreApplication::processEvents();
            }
            // The master keys of the record; a code the masters lack skips the record.
            bool masterMissing = false;
            QHash<QString, QString> masterKeys;
            for (MasterLink& link : masters)
                masterKeys.insert(link.column.imePolja, LookupMasterKey(*taDBF, link, masterMissing));
            if (masterMissing) continue;
            const auto valueOf = [&](const tipKolone& column) {
                const auto master = masterKeys.constFind(column.imePolja);
                return master == masterKeys.cend() ? dbfColumnValue(column) : typedValue(column, *master);
            };
            const auto bind = [&](TOracleQuery& statement, const tipKolone& column) {
                const auto master = masterKeys.constFind(column.imePolja);
                if (master == masterKeys.cend())
                    SetVariableFromField(statement, column);
                else
                    statement.SetVariable(column.imePolja.toUpper(), typedValue(column, *master));
            };
            const bool mayWrite = hasMark && taDBF->GetFieldStr(QStringLiteral("POPRAVI")).trimmed() == u"*";
            QString keyText;
            QString shortKey;
            for (const tipKolone& key : std::as_const(keys)) {
                const QString value = masterKeys.value(key.imePolja, taDBF->GetFieldStr(key.imePolja).trimmed());
                keyText += u' ' + key.imePolja + QStringLiteral("  ") + value;
                shortKey += key.imePolja + QStringLiteral(" (") + value + QStringLiteral(") ");
                bind(*quDyn, key);
            }
            bool isNew = keys.isEmpty();
            if (!isNew) {
                quDyn->Execute();
                isNew = quDyn->Eof();
            }
            if (isNew) {
                ++counts[NewFound];
                show(NewFound);
                if (!keyText.isEmpty()) {
                    result << QStringLiteral("NOVO: ") << keyText << '\n';
                    reported = true;
                }
                if (!checkOnly && mayWrite) {
                    for (const tipKolone& column : std::as_const(aKolone))
                        if (column.imePolja.compare(poljeAuto, Qt::CaseInsensitive) != 0)
                            bind(insert, column);
                    try {
                        if (!poljeAuto.isEmpty()) {
                            if (current == -1) current = nextNumber();
                            if (current < 1) {
                                // The rest of the file stays out: the run has failed.
                                status = QStringLiteral("D");
                                reportFailure(QStringLiteral(" AUTOMATSKO ŠTEVILČENJE NE DELA !") + p_crlf + p_crlf + sekAuto);
                                pKonec = true;
                                break;
                            }
                            insert.SetVariable(poljeAuto.toUpper(), current);
                        }
                        insert.Execute();
                        osOracle->Commit();
                        if (!perRow) highest = current;
                        current = -1;
                        ++counts[Inserted];
                        show(Inserted);
                    } catch (const std::exception& error) {
                        failed(shortKey, error);
                    }
                }
            } else {
                QStringList changes;
                for (const tipKolone& column : std::as_const(aKolone)) {
                    if (!updatable(column)) continue;
                    const QString name = column.imePolja.toUpper();
                    QString inTable = column.tipPolja == u"DATE"
                                          ? quDyn->FieldAsDate(name).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                                          : quDyn->FieldAsString(name);
                    const ora::Value bound = valueOf(column);
                    QString inDbf = bound.isNull() ? QString() : taDBF->GetFieldStr(column.imePolja).trimmed();
                    if (column.tipPolja == u"DATE") {
                        if (quDyn->FieldIsNull(name)) inTable.clear();
                        inTable = inTable.left(inDbf.size());
                    } else if (!bound.isNull() && !isLongTextType(column.tipPolja) && column.tipPolja != u"VARCHAR2") {
                        inDbf = masterKeys.value(column.imePolja, taDBF->GetFieldStr(column.imePolja).trimmed());
                    } else if (!bound.isNull()) {
                        inDbf = bound.asText();
                    }
                    if (column.tipPolja == u"NUMBER" && !bound.isNull() && !quDyn->FieldIsNull(name)) {
                        if (quDyn->Field(name) == bound) continue;
                    } else if (inTable == inDbf) {
                        continue;
                    }
                    changes << QString(13, u' ') + column.imePolja + QStringLiteral("  staro:") + inTable +
                                   QStringLiteral("  novo:") + inDbf;
                }
                quDyn->Close();
                mePopr->setPlainText(changes.join(u'\n'));
                if (!changes.isEmpty()) {
                    ++counts[ChangedFound];
                    show(ChangedFound);
                    result << QStringLiteral("POPR: ") << keyText << '\n' << changes.join(u'\n') << "\n\n";
                    reported = true;
                    if (!checkOnly && mayWrite) {
                        try {
                            for (const tipKolone& column : std::as_const(aKolone))
                                if (updatable(column) || isKey(column.imePolja))
                                    bind(update, column);
                            update.Execute();
                            if (update.RowsProcessed() == 0)
                                throw EZorvError(QStringLiteral("Vrstica s tem ključem ni več v tabeli."));
                            osOracle->Commit();
                            ++counts[Updated];
                            show(Updated);
                        } catch (const std::exception& error) {
                            failed(shortKey, error);
                        }
                    }
                }
            }
            quDyn->Close();
        }
    } catch (const std::exception& error) {
        // Each row was committed on its own: the log says how far the run came.
        const QString written = QStringLiteral("Do ustavitve zapisanih vrstic: %1 (novih %2, popravljenih %3).")
                                    .arg(counts[Inserted] + counts[Updated])
                                    .arg(counts[Inserted])
                                    .arg(counts[Updated]);
        const auto* own = dynamic_cast<const EZorvError*>(&error);
        const QString reason = own ? own->Message() : QString::fromUtf8(error.what());
        meDyn->setPlainText(summary() + u'\n' + QStringLiteral("USTAVLJENO: ") + reason + u'\n' + written);
        DajVLog();
        throw EZorvError(reason + p_crlf + written);
    }
    osOracle->Commit();
    show(Read);
    result.flush();
    resultFile.close();
    if (!pAutomatika && reported) {
        const QString question = (checkOnly ? QStringLiteral("Konec preverjanja tabele ")
                                            : QStringLiteral("Konec osveževanja tabele ")) +
                                 tabela + QStringLiteral(".       PREGLED?") + p_crlf;
        if (MsgDlg(question, mtConfirmation, {mbYes, mbNo}, 0) == mrYes) TfmResult(this).showFile(resultFile.fileName());
    } else if (!pAutomatika) {
        Dialogs::showMessage(QStringLiteral("Konec osveževanja ") + tabela);
    }
    meDyn->setPlainText(summary());
    DajVLog();
    shranivZORVRFS(tabela, status);
}

std::int64_t TfmRFS::TrimmedStrToInt(const QString& text)
{
    if (text.trimmed().isEmpty()) return 0;
    bool ok = false;
    const std::int64_t value = text.trimmed().toLongLong(&ok);
    if (!ok) throw EZorvError(QStringLiteral("'%1' is not a valid integer value").arg(text.trimmed()));
    return value;
}

ora::Value TfmRFS::TrimmedStrToFloat(const QString& text)
{
    if (text.trimmed().isEmpty()) return ora::Value(0.0);
    const std::optional<ora::Value> value = ora::parseNumberValue(QString(text.trimmed()).replace(u',', u'.'));
    if (!value) throw EZorvError(QStringLiteral("'%1' is not a valid floating point value").arg(text.trimmed()));
    return *value;
}
