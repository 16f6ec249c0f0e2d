// Structure files of the general-table pages.
#include "fmRFS.h"

#include "Dialogs.h"
#include "Errors.h"
#include "StructureFile.h"
#include "TOracleQuery.h"
#include "TextFile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString autoFieldText(const QString& poljeAuto, const QString& sekAuto)
{
    const QString text = u' ' + poljeAuto + QStringLiteral(",  ") + sekAuto;
    return text == u" ,  " ? QString() : text;
}

} // namespace

void TfmRFS::loadMemo(QPlainTextEdit* memo, const QString& fileName)
{
    const auto text = win::readTextFile(fileName);
    if (!text) throw EZorvError(QStringLiteral("Datoteke %1 ni mogoče prebrati.").arg(fileName));
    memo->setPlainText(*text);
}

void TfmRFS::parseStructureInto(const QString& file)
{
    aKljuc.clear();
    aKolone.clear();
    loadMemo(meDyn, file);
    QString name;
    QString folder;
    FileDirName(file, name, folder);
    setSaveDir(folder);
    edSplFile->setText(file);
    repaint();
    FamilyRoutines::run(*this, FamilyRoutine::ParseStructureFile);
    gbPrSplosne->setTitle(tabela);
    btPrSplosne->setEnabled(true);
    QString keys;
    for (const tipKljuc& key : aKljuc.mid(0, 6)) keys += u' ' + key.imePolja;
    edKljuc->setText(keys);
    edAutoPolje->setText(autoFieldText(poljeAuto, sekAuto));
}

void TfmRFS::spGetStrClick()
{
    edKljuc->clear();
    const bool detail = cbDetail->isChecked();
    const QString file = Dialogs::getOpenFileName(
        this, QString(), currSaveDir, detail ? QStringLiteral("Strukture (*.mst)") : QStringLiteral("Strukture (*.str)"));
    aKljuc.clear();
    aKolone.clear();
    edSplosnoFilter->clear();
    edPrStevec->clear();
    if (file.isEmpty()) {
        edAutoPolje->clear();
        edKljuc->clear();
        return;
    }
    parseStructureInto(file);
}

void TfmRFS::sbOsvGetStrClick()
{
    const QString file = Dialogs::getOpenFileName(this, QString(), currSaveDir, QStringLiteral("Strukture (*.str)"));
    if (!file.isEmpty()) {
        QString name;
        QString folder;
        FileDirName(file, name, folder);
        setSaveDir(folder);
        edOsvFile->setText(file);
        for (QLineEdit* field : std::as_const(osvCounters)) field->clear();
        preberiStrukturo();
    }
    fillUpdateFields();
}

void TfmRFS::preberiStrukturo()
{
    aKljuc.clear();
    aKolone.clear();
    loadMemo(meDyn, edOsvFile->text());
    repaint();
    FamilyRoutines::run(*this, FamilyRoutine::ParseStructureFile);
    gbOsSplosno->setTitle(tabela);
    const qsizetype dot = tabela.indexOf(u'.');
    currTabela = dot < 0 ? tabela : tabela.mid(dot + 1);
    btOsvSplosne->setEnabled(true);
    QStringList keys;
    for (const tipKljuc& key : aKljuc.mid(0, 6)) keys << key.imePolja;
    edOsvKljuc->setText(keys.join(QStringLiteral(", ")));
    edOsvAuto->setText(poljeAuto.isEmpty() ? QString() : autoFieldText(poljeAuto, sekAuto));
}

void TfmRFS::fillUpdateFields()
{
    cbUpdateFields->clear();
    for (const tipKolone& column : std::as_const(aKolone)) {
        if (column.imePolja.isEmpty()) continue;
        auto* item = new QListWidgetItem(column.imePolja.toUpper(), cbUpdateFields);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The business schema's audit columns are not updated by default.
        item->setCheckState(column.imePolja.endsWith(QStringLiteral("ZPL"), Qt::CaseInsensitive) ? Qt::Unchecked
                                                                                            : Qt::Checked);
    }
}

bool TfmRFS::IsFieldCheckedForUpdate(const QString& AFieldName) const
{
    const QString wanted = AFieldName.toUpper();
    for (int i = 0; i < cbUpdateFields->count(); ++i)
        if (cbUpdateFields->item(i)->text() == wanted) return cbUpdateFields->item(i)->checkState() == Qt::Checked;
    return false;
}

int TfmRFS::ParseStructureFile()
{
    const StructureFile structure = readStructureFile(meDyn->toPlainText().split(u'\n'),
                                                      [this](const QString& value) { return zamenjave(value, QStringLiteral("SQL")); });
    tabela = structure.tabela;
    aKljuc = structure.aKljuc;
    aKolone = structure.aKolone;
    poljeAuto = structure.poljeAuto;
    sekAuto = structure.sekAuto;
    QString owner;
    QString table;
    splitStructureTable(tabela, currUser, owner, table);
    CheckStructureColumn(owner, table, QStringLiteral("#####"), true);
    // Every column is tested, so that each missing one is reported.
    const bool allExist = std::count_if(structure.namedColumns.cbegin(), structure.namedColumns.cend(),
                                        [&](const QString& column) {
                                            return !CheckStructureColumn(owner, table, column, true);
                                        }) == 0;
    return allExist ? int(aKolone.size()) : -1;
}

bool TfmRFS::CheckStructureColumn(const QString& owner, const QString& table, const QString& column, bool showMessage)
{
    if (column == u"#####") {
        splitStructureTable(table, owner, checkOwner_, checkTable_);
        quDyn->DeleteVariables();
        quDyn->SetSQLText(QStringLiteral("select count(*) obstaja from dba_tab_columns where owner=:lastnik  and "
                                         "table_name=:tabela and column_name=:kolona"));
        quDyn->DeclareVariable(QStringLiteral("lastnik"), otString);
        quDyn->DeclareVariable(QStringLiteral("tabela"), otString);
        quDyn->DeclareVariable(QStringLiteral("kolona"), otString);
        quDyn->SetVariable(QStringLiteral("lastnik"), checkOwner_);
        quDyn->SetVariable(QStringLiteral("tabela"), checkTable_);
        return false;
    }
    quDyn->SetVariable(QStringLiteral("kolona"), column);
    quDyn->Execute();
    const bool exists = quDyn->FieldAsInteger(QStringLiteral("obstaja")) == 1;
    quDyn->Close();
    if (!exists && showMessage)
        Dialogs::showMessage(checkOwner_ + u'.' + checkTable_ + QStringLiteral("  polje: ") + column +
                             QStringLiteral("  NE OBSTAJA!"));
    return exists;
}
