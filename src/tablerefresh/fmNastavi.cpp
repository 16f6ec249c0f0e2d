#include "fmNastavi.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "Paths.h"
#include "XBase1.h"
#include "fmRFS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

constexpr int kMaxMasters = 4;

// The three characters of the table's number: from its first digit on, when that digit
// stands before the last character.
QString tableNumber(const QString& table)
{
    for (qsizetype i = 0; i + 1 < table.size(); ++i)
        if (table[i].isDigit()) return table.mid(i, 3);
    return {};
}

QStringList nonEmptyLines(const QPlainTextEdit* memo)
{
    QStringList lines;
    for (const QString& line : memo->toPlainText().split(u'\n'))
        if (!line.trimmed().isEmpty()) lines << line;
    return lines;
}

} // namespace

TfmNastavi::TfmNastavi(TfmRFS& rfs, QWidget* parent)
    : StructureEditor(rfs,
                      {"fmNastavi",
                       QStringLiteral("Nastavi strukturo prenosa"),
                       {QStringLiteral("PR"), QStringLiteral("UPD"), QStringLiteral("Kolona"), QStringLiteral("Tip"),
                        QStringLiteral("Dol"), QStringLiteral("Dec"), QStringLiteral("Null"),
                        QStringLiteral("odv-kolona"), QStringLiteral("odv-tabela")},
                       QStringLiteral("Strukture (*.str)"),
                       QStringLiteral(".str"),
                       false},
                      parent),
      tmpDataSet(new TXBase(this))
{
    meKljuc = FormWidgets::textBox(tabNastavi, "meKljuc", false);
    meKljuc->setMaximumHeight(meKljuc->fontMetrics().height() * 4);
    cbAuto = FormWidgets::named<QComboBox>("cbAuto", tabNastavi);
    cbAuto->setEditable(true);
    cbAuto->setInsertPolicy(QComboBox::NoInsert);
    laSekvenca = FormWidgets::label(tabNastavi, "laSekvenca", QStringLiteral("Sekvenca"));
    meAuto = FormWidgets::textBox(tabNastavi, "meAuto", false);
    meAuto->setMaximumHeight(meAuto->fontMetrics().height() * 5);
    sidePanel()->addWidget(new QLabel(QStringLiteral("Ključ:   (polje tip)"), tabNastavi));
    sidePanel()->addWidget(meKljuc);
    sidePanel()->addWidget(new QLabel(QStringLiteral("Auto številčenje :"), tabNastavi));
    auto* numbering = new QFormLayout;
    numbering->addRow(QStringLiteral("Polje:"), cbAuto);
    numbering->addRow(laSekvenca, meAuto);
    sidePanel()->addLayout(numbering);

    connect(cbAuto, &QComboBox::currentTextChanged, this, &TfmNastavi::cbAutoChange);
    connect(cbAuto->lineEdit(), &QLineEdit::editingFinished, this, &TfmNastavi::cbAutoExit);
    cbAutoChange();

    // The owner of the settings stands in the box as if the user had left it.
    cbUpor->setCurrentText(rfs.currOwner);
    if (!rfs.currOwner.isEmpty()) cbUporExit();
}

TfmNastavi::~TfmNastavi() = default;

void TfmNastavi::cbAutoChange()
{
    const bool numbered = !cbAuto->currentText().isEmpty();
    meAuto->setVisible(numbered);
    laSekvenca->setVisible(numbered);
}

void TfmNastavi::cbAutoExit()
{
    const QString field = cbAuto->currentText();
    if (field.isEmpty() || !meKljuc->toPlainText().contains(field)) return;
    Dialogs::showMessage(QStringLiteral("Polje za automatsko številčenje ne sme biti v ključu !"));
    cbAuto->setCurrentText(QString());
}

void TfmNastavi::FillColumnGrid()
{
    const QString table = cbTabele->currentText();
    const QString number = tableNumber(table);
    const QString numbered = number.isEmpty() ? QStringLiteral("XXXXXXXX") : QStringLiteral("SIFRA") + number;
    const QString status = number.isEmpty() ? QStringLiteral("XXXXXXXX") : QStringLiteral("STAT_") + number;
    const bool replication = rfs_.currReplikacija;
    cbAuto->clear();
    QString autoField;
    QString keyProposal;
    const QList<DictionaryColumn> columns = readColumns();
    sgCol->setRowCount(int(columns.size()));
    for (int row = 0; row < columns.size(); ++row) {
        const DictionaryColumn& column = columns[row];
        if (row == 0 || column.name.startsWith(QStringLiteral("CODE_"))) keyProposal = column.name + u' ' + column.type;
        QString pr = transferFlag(column.name, replication);
        QString upd = pr;
        cbAuto->addItem(column.name);
        const int length = proposedLength(column);
        if (column.name == numbered && column.type == u"NUMBER") {
            autoField = column.name;
            pr = upd = QStringLiteral(" ");
        }
        if (column.name == status) {
            pr = QStringLiteral("+");
            upd = replication ? QStringLiteral("+") : QStringLiteral(" ");
        }
        setRow(row, {pr, upd, column.name, column.type, QString::number(length),
                     column.scale ? QString::number(*column.scale) : QString(), column.nullable});
    }
    meKljuc->clear();
    meAuto->clear();
    if (!columns.isEmpty()) {
        meKljuc->setPlainText(keyProposal);
        if (keyProposal.contains(numbered))
            autoField.clear();
        else
            meAuto->setPlainText(QStringLiteral("begin\n:naslednji:=\n   zarn.getSequence('%1');\nend;").arg(table.toUpper()));
    }
    cbAuto->setCurrentText(autoField);
    cbAutoChange();
}

bool TfmNastavi::CheckMasterField(const QString& name)
{
    if (tmpDataSet->GetFieldNumberFromName(name) != 0) return true;
    Dialogs::showMessage(QStringLiteral("MASTER/DETAIL    polje ") + name + QStringLiteral(" NE OBSTAJA!"));
    return false;
}

void TfmNastavi::checkMaster(const TransferRow& row)
{
    const QString table = cell(row.row, colOdvTabela).trimmed();
    const QString codeColumn = cell(row.row, colOdvKolona).trimmed();
    if (rfs_.OpenSaveDirDBF(tmpDataSet, table, QString())) {
        CheckMasterField(row.name);
        CheckMasterField(codeColumn);
    } else {
        Dialogs::showMessage(QStringLiteral("Pripravi tabelo ") + table + QStringLiteral(" s poljem ") + codeColumn);
    }
    tmpDataSet->Close();
}

bool TfmNastavi::prepareText()
{
    const std::optional<QString> table = tableLine();
    if (!table) return false;
    // Keys are transferred and never updated.
    const QStringList keys = nonEmptyLines(meKljuc);
    for (const QString& key : keys) {
        const QString name = key.trimmed().section(u' ', 0, 0);
        for (int row = 0; row < sgCol->rowCount(); ++row) {
            if (cell(row, colKolona) != name) continue;
            sgCol->item(row, colPR)->setText(QStringLiteral("+"));
            sgCol->item(row, colUPD)->setText(QStringLiteral(" "));
        }
    }
    QStringList text{*table};
    if (!keys.isEmpty()) text << QStringLiteral("KLJUC=") + keys.join(u',');
    if (!cbAuto->currentText().isEmpty())
        text << QStringLiteral("AUTO=") + cbAuto->currentText() + u' ' + meAuto->toPlainText().split(u'\n').join(QString());
    text << QStringLiteral("STRUKTURA");
    QList<tipDBFStruktura> fields{{QStringLiteral("POPRAVI"), QStringLiteral("C"), 1, 0}};
    QList<TransferRow> masters;
    const auto rows = transferRows();
    if (!rows) return false;
    for (const TransferRow& row : *rows) {
        text << QStringList{row.name, row.flag, row.type, row.length, row.decimals, QString(),
                            cell(row.row, colOdvKolona).trimmed(), cell(row.row, colOdvTabela).trimmed()}
                    .join(u',');
        fields << TfmRFS::prirediTip(row.name, row.type, row.lengthValue, row.decimalsValue);
        if (!cell(row.row, colOdvTabela).trimmed().isEmpty()) masters << row;
    }
    prMastStr.clear();
    for (const TransferRow& master : std::as_const(masters)) {
        prMastStr << cell(master.row, colOdvTabela).trimmed();
        checkMaster(master);
    }
    if (masters.size() > kMaxMasters) Dialogs::showMessage(QStringLiteral("PREVEČ MASTER/DETAIL polj (>4)"));
    meStr->setPlainText(text.join(u'\n'));
    prAStr = fields;
    return true;
}

void TfmNastavi::beforeSave()
{
    QString missing;
    for (const QString& master : std::as_const(prMastStr))
        if (!QFileInfo::exists(win::resolvePathCaseInsensitive(TXBase::StandardDBFName(rfs_.currSaveDir + master))))
            missing += master + QStringLiteral("\r\n\r\n");
    if (!missing.isEmpty())
        Dialogs::showMessage(QStringLiteral("OPOZORILO :\r\n\r\nPotrebno je kreirati Master/Detail tabele :\r\n\r\n") +
                             missing);
}

void TfmNastavi::afterOpen(bool chosen)
{
    if (chosen) {
        trenUser = cbUpor->currentText();
        QStringList keys;
        for (const tipKljuc& key : std::as_const(rfs_.aKljuc)) keys << key.imePolja + u' ' + key.tipPolja;
        meKljuc->setPlainText(keys.join(u'\n'));
        cbAuto->setCurrentText(rfs_.poljeAuto);
        meAuto->setPlainText(rfs_.sekAuto);
    }
    rfs_.cbDetail->setChecked(edStrFile->text().contains(QStringLiteral(".MST"), Qt::CaseInsensitive));
    cbAutoChange();
}
