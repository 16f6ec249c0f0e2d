#include "FamilyImportRun.h"

#include "Dialogs.h"
#include "Errors.h"
#include "IDialogs.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "XBase1.h"
#include "fmRFS.h"
#include "fmResult.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

QString dbfFieldText(TXBase* dbf, const QString& field)
{
    QString text = dbf->GetFieldStr(field);
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

QString dbfPlace(const TXBase* dbf)
{
    return QStringLiteral("%1, zapis %2").arg(QFileInfo(dbf->Filename()).fileName()).arg(dbf->Recno());
}

EZorvError badFieldValue(const QString& field, const std::exception& error)
{
    const auto* own = dynamic_cast<const EZorvError*>(&error);
    return EZorvError(QStringLiteral("polje %1: %2").arg(field, own ? own->Message() : QString::fromUtf8(error.what())));
}

EZorvError badDbfValue(const TXBase* dbf, const QString& field, const std::exception& error)
{
    return EZorvError(dbfPlace(dbf) + QStringLiteral(", ") + badFieldValue(field, error).Message());
}

std::int64_t dbfInteger(TXBase* dbf, const QString& field)
{
    try {
        return TfmRFS::TrimmedStrToInt(dbfFieldText(dbf, field));
    } catch (const EZorvError& error) {
        throw badDbfValue(dbf, field, error);
    }
}

QString queryFieldText(TOracleQuery& query, const QString& field)
{
    QString text = query.FieldAsString(field);
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

FamilyImportRun::FamilyImportRun(TfmRFS& window, FamilyImportSetup setup)
    : window_(window), setup_(std::move(setup))
{
    window_.uraStart();
    window_.pKonec = false;
    if (setup_.refreshButton) setup_.refreshButton->setEnabled(false);
    checkOnly_ = setup_.checkOnly->isChecked();
    for (QLineEdit* field : setup_.counters)
        field->clear();
}

FamilyImportRun::~FamilyImportRun()
{
    if (setup_.refreshButton) setup_.refreshButton->setEnabled(true);
    if (begun_ && !finished_ && std::uncaught_exceptions() > uncaught_) logStop();
}

void FamilyImportRun::logStop() const
{
    // Each row was committed on its own: the log says how far the run came.
    try {
        window_.meDyn->setPlainText(summary() + u'\n' +
                                    QStringLiteral("USTAVLJENO ob napaki. Do ustavitve zapisanih vrstic: %1.").arg(written_));
        window_.DajVLog();
    } catch (const std::exception&) {
        // The error that stopped the run is reported by its caller.
    }
}

bool FamilyImportRun::begin(QLineEdit* pathField, const QStringList& requiredFiles, QLineEdit* filesPathField)
{
    const QString path = pathField->text();
    QDir().mkpath(path + QStringLiteral("rezultati"));
    resultFile_.setFileName(path + QStringLiteral("rezultati/") + setup_.resultName);
    if (!resultFile_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw EZorvError(QStringLiteral("Napaka pri pisanju v: ") + resultFile_.fileName());
    result_.setDevice(&resultFile_);
    result_ << setup_.title << '\n';
    const QString filesPath = filesPathField ? filesPathField->text() : path;
    bool present = true;
    for (const QString& file : requiredFiles) {
        if (QFileInfo::exists(TXBase::StandardDBFName(filesPath + QFileInfo(file).completeBaseName()))) continue;
        window_.reportFailure(QStringLiteral("Datoteka ") + filesPath + file + QStringLiteral(" ne obstaja"));
        present = false;
    }
    begun_ = present;
    if (!present) {
        result_.flush();
        resultFile_.close();
    }
    return present;
}

bool FamilyImportRun::goOn() const
{
    return goOn_ && !window_.pKonec;
}

void FamilyImportRun::report(const QString& line)
{
    write(line);
    reported_ = true;
}

void FamilyImportRun::write(const QString& line)
{
    result_ << line << '\n';
}

void FamilyImportRun::prepare(TOracleQuery& query, const QStringList& sql, const QStringList& texts,
                              const QStringList& integers) const
{
    window_.PrepareTransferStatement(query, sql, texts, integers);
}

void FamilyImportRun::failed(QLineEdit* errors, const QString& line, const QString& prompt,
                             const std::exception& error, TMsgDlgType kind)
{
    window_.osOracle->Rollback();
    countUp(errors);
    write(line);
    const QString text = prompt + QString::fromUtf8(error.what());
    if (window_.pAutomatika) {
        RunOutcome::fail(text);
    } else if (!(setup_.noMessages && setup_.noMessages->isChecked()) &&
               MsgDlg(text, kind, {mbYes, mbNo}, 0) != mrYes) {
        goOn_ = false;
    }
}

void FamilyImportRun::countUp(QLineEdit* field)
{
    field->setText(QString::number(field->text().toInt() + 1));
}

void FamilyImportRun::commit(int rows)
{
    window_.osOracle->Commit();
    written_ += rows;
}

void FamilyImportRun::executeUpdate(TOracleQuery& update)
{
    update.Execute();
    if (update.RowsProcessed() == 0)
        throw EZorvError(QStringLiteral("Vrstica s tem ključem ni več v tabeli."));
    commit();
}

QString FamilyImportRun::summary() const
{
    QStringList lines;
    for (const FamilyImportSetup::Table& table : setup_.tables) {
        const QString lead = lines.isEmpty() ? QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) +
                                                   QStringLiteral("  REFRESH:") + u' '
                                             : QString(21, u' ');
        QString line = lead + window_.currUser + QStringLiteral("  ") + table.name +
                       QStringLiteral("  INS:") + table.inserted->text();
        if (table.updated) line += QStringLiteral("  UPD:") + table.updated->text();
        lines << line + QStringLiteral("  ERR:") + table.errors->text();
    }
    return lines.join(u'\n');
}

void FamilyImportRun::finish()
{
    finished_ = true;
    bool anyErrors = false;
    for (const FamilyImportSetup::Table& table : setup_.tables)
        anyErrors = anyErrors || !table.errors->text().isEmpty();
    if (anyErrors) {
        status_ = QStringLiteral("D");
        if (window_.pAutomatika) {
            RunOutcome::fail(setup_.errorText);
        } else {
            Dialogs::showMessage(setup_.errorText);
        }
    }
    window_.shranivZORVRFS(setup_.historyKind, status_);
    window_.meDyn->setPlainText(summary());
    window_.DajVLog();
    result_.flush();
    resultFile_.close();
    if (reported_) {
        const QString question = (checkOnly_ ? setup_.checkEndText : setup_.refreshEndText) + setup_.family +
                                 QStringLiteral(".       PREGLED?") + window_.p_crlf;
        if (!window_.pAutomatika && MsgDlg(question, mtInformation, {mbYes, mbNo}, 0) == mrYes &&
            !TfmResult(&window_).showFile(resultFile_.fileName()))
            Dialogs::showMessage(QStringLiteral("Prevelik File:") + resultFile_.fileName() +
                                 QStringLiteral(" !   Preglej z navadnim editorjem!"));
    } else if (!window_.pAutomatika) {
        Dialogs::showMessage(setup_.closingText);
    }
    window_.showPage(window_.TabNull);
}
