// General tables described by a structure file: export into their DBF file.
#include "fmRFS.h"

#include "DbfFieldNames.h"
#include "Dialogs.h"
#include "Errors.h"
#include "StructureFile.h"
#include "TOracleQuery.h"
#include "XBase1.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// Rows between two updates of the on-screen counter. Each update also runs the event loop, so this
// sets how often the window reacts during an export.
constexpr int kCounterStep = 100;

// Exact, case-sensitive match on the structure's type name. It decides which values
// PrepareGeneralTable refuses to shorten.
bool isNumeric(const QString& type)
{
    return type == u"INTEGER" || type == u"NUMBER";
}

// A date as the program writes it: DD.MM.YYYY, followed by the time of day when it has one.
QString dateText(const QDateTime& value, bool dbfDate)
{
    if (!value.isValid()) return {};
    if (dbfDate) return value.toString(QStringLiteral("yyyyMMdd"));
    // Midnight counts as "no time of day": 5 March 2024 00:00:00 becomes 05.03.2024, while 14:30
    // the same day becomes 05.03.2024 14:30:00.
    if (value.time() == QTime(0, 0)) return value.toString(QStringLiteral("dd.MM.yyyy"));
    return value.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace

// Drops the last four characters, meant for an extension such as ".str", without checking what
// they are; a shorter path becomes empty. In the detail case "dir/abc.det.str" first becomes
// "dir/abc.det" and is then cut to "dir/abc.", keeping the dot, before StandardDBFName gets it.
QString TfmRFS::structureDbfName(const QString& structurePath, bool masterDetail)
{
    QString name = structurePath.chopped(std::min<qsizetype>(4, structurePath.size()));
    if (masterDetail) {
        // Only the file name is cut at its first ".", never a directory.
        const qsizetype fileStart = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1;
        const qsizetype dot = name.indexOf(u'.', fileStart);
        if (dot >= 0) name.truncate(dot + 1);
    }
    return TXBase::StandardDBFName(name);
}

QString TfmRFS::generalTableDbfName() const
{
    return structureDbfName(edSplFile->text(), cbDetail->isChecked());
}

// Builds the key under which a row's text goes into the side file: table, column, then the key
// values in the order of aKljuc, as in "T|OPIS|12|A". The caller supplies the values through
// keyValue, so the layout doesn't depend on where the row is read from. Changing the order or
// separator would orphan texts already saved.
QString TfmRFS::generalTableSideKey(const QString& column, const std::function<QString(const QString&)>& keyValue) const
{
    QStringList parts{tabela, column};
    for (const tipKljuc& key : aKljuc) parts << keyValue(key.imePolja);
    return parts.join(u'|');
}

// Refills the DBF file from the table named in tabela. The order matters: the file's fields are
// compared with the structure before anything is erased, then rows are copied one by one, and the
// side file is saved last.
void TfmRFS::PrepareGeneralTable()
{
    const bool master = !cbDetail->isChecked();
    taDBF->Close();
    taDBF->SetFilename(generalTableDbfName());
    taDBF->Open();
    // Covers the throws and the early return below, so query and file are closed on every way out.
    const auto closeAll = qScopeGuard([this] {
        quDyn->Close();
        taDBF->Close();
    });
    // A file written for other fields (a family's, or another structure's) keeps its rows.
    QStringList present;
    // Field numbers start at 1 here. Names are upper-cased so that case alone can't make the
    // comparison fail.
    for (int n = 1; n <= taDBF->FieldCount(); ++n) present << taDBF->GetFieldName(n).toUpper();
    const QStringList expected =
        dbfFieldNames(structureDbfFields(StructureFile{tabela, aKljuc, aKolone, poljeAuto, sekAuto, {}}, !master));
    if (!sameDbfFields(present, expected))
        throw EZorvError(QStringLiteral("Datoteka %1 ni pripravljena za strukturo %2 (polja datoteke: %3; polja "
                                        "strukture: %4). Priprava je ne prepiše.")
                             .arg(QDir::toNativeSeparators(taDBF->Filename()), edSplFile->text(),
                                  present.join(QStringLiteral(", ")), expected.join(QStringLiteral(", "))));
    // From here on the old rows are gone; a later error leaves the file with only what was written
    // until then.
    taDBF->DBFZap(0);

    QString owner;
    QString table;
    splitStructureTable(tabela, currUser, owner, table);
    if (p_replikacija) {
        CheckStructureColumn(owner, table, QStringLiteral("#####"), false);
        if (CheckStructureColumn(owner, table, QStringLiteral("DATUMZPL"), false)) {
            QString since;
            najdizadnjiRefresh(tabela.toUpper(), since);
            // With no earlier refresh the limit is 1.1.1900, so practically every dated row
            // qualifies. Rows whose DATUMZPL is null fail the comparison and are not exported.
            if (since.isEmpty()) since = QStringLiteral("1.1.1900");
            const QString filter = edSplosnoFilter->text();
            // The condition goes into the edit field itself, because the statement below takes its
            // filter from there. An empty field needs the leading "where"; a filled one already
            // has it and gets "and".
            edSplosnoFilter->setText(filter + (filter.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) +
                                     QStringLiteral(" datumzpl>= to_date('") + since +
                                     QStringLiteral("','DD.MM.YYYY HH24:MI')"));
        }
    }
    QStringList statement{QStringLiteral("select * from ") + tabela + u' '};
    if (!edSplosnoFilter->text().isEmpty()) statement << edSplosnoFilter->text();
    quDyn->DeleteVariables();
    quDyn->SetSQL(statement);
    quDyn->Execute();

    int rows = 0;
    // pKonec is tested before each row, so a stop never leaves a half-filled record; the rows
    // written so far stay and the steps after the loop still run.
    for (; !quDyn->Eof() && !pKonec; quDyn->Next()) {
        taDBF->Insert();
        if (master) taDBF->PutFieldByName(QStringLiteral("POPRAVI"), QStringLiteral("*"));
        for (const tipKolone& column : std::as_const(aKolone)) {
            // The first column without a name ends the list; anything after it is ignored.
            if (column.imePolja.isEmpty()) break;
            const int field = taDBF->GetFieldNumberFromName(column.imePolja);
            QString value;
            if (column.tipPolja == u"DATE") {
                // The field type in the file, not the structure, picks the form: a D field gets
                // 20240305, any other gets 05.03.2024.
                value = quDyn->FieldIsNull(column.imePolja)
                            ? QString()
                            : dateText(quDyn->FieldAsDate(column.imePolja), taDBF->GetFieldTypeChar(field) == u'D');
            } else {
                // The text as stored: a long text keeps its trailing blanks through the side file.
                const ora::Value stored = quDyn->Field(column.imePolja);
                value = stored.isText() ? stored.asText() : quDyn->FieldAsString(column.imePolja);
            }
            const bool memo = isLongTextType(column.tipPolja);
            // Without key columns a side-file entry couldn't be tied to its row, so the text then
            // goes straight into the DBF field.
            if (!aKljuc.isEmpty() && (column.tipPolja == u"VARCHAR2" || memo)) {
                QString stored;
                ShraniLongText(generalTableSideKey(column.imePolja, [this](const QString& key) { return quDyn->FieldAsString(key); }), value, stored, memo ? xbfMemo : xbfChar);
                // From here the record carries what ShraniLongText handed back, not necessarily
                // the full text.
                value = stored;
            }
            // A number cut to its field would come back as another number.
            if (isNumeric(column.tipPolja) && value.size() > taDBF->GetFieldSize(field))
                throw EZorvError(QStringLiteral("%1.%2: vrednost %3 je daljša od polja DBF (%4 znakov).")
                                     .arg(tabela, column.imePolja, value)
                                     .arg(taDBF->GetFieldSize(field)));
            taDBF->PutFieldByNumber(field, value);
        }
        taDBF->Post();
        if (++rows % kCounterStep == 0) {
            edPrStevec->setText(QString::number(rows));
            QCoreApplication::processEvents();
        }
    }
    // The loop shows only multiples of 100: after 250 rows the counter stands at 200 until this
    // line.
    edPrStevec->setText(QString::number(rows));
    // The long texts of the file are in the side file, or the export is not done.
    if (!SaveFileStringList()) return;
    // Reached only when the side file was saved, so a failed save doesn't enable the button here.
    btPrShrani->setEnabled(true);
    if (!pAutomatika) Dialogs::showMessage(QStringLiteral("PODATKI SO PRIPRAVLJENI"));
}
