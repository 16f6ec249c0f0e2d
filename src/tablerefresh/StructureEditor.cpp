#include "StructureEditor.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FormWidgets.h"
#include "IDialogs.h"
#include "Paths.h"
#include "StructureFile.h"
#include "TOracleQuery.h"
#include "TextFile.h"
#include "XBase1.h"
#include "fmRFS.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TOracleQuery* dictionaryQuery(QObject* owner, TfmRFS& rfs, const char* name, const QStringList& sql)
{
    auto* query = FormWidgets::named<TOracleQuery>(name, owner);
    query->SetSession(rfs.osOracle);
    query->SetSQL(sql);
    return query;
}

// Runs `handler` when the watched widget gets the focus.
class FocusInWatch : public QObject
{
public:
    FocusInWatch(QWidget* watched, std::function<void()> handler)
        : QObject(watched), handler_(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) FormWidgets::guarded(handler_);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

const QString kPlus = QStringLiteral("+");

} // namespace

StructureEditor::StructureEditor(TfmRFS& rfs, const Kind& kind, QWidget* parent)
    : QDialog(parent), rfs_(rfs), kind_(kind)
{
    setObjectName(QString::fromLatin1(kind.objectName));
    setWindowTitle(kind.title);
    resize(860, 560);

    quUser = dictionaryQuery(this, rfs, "quUser",
                             {QStringLiteral("select username from all_users"), QStringLiteral("order by userName")});
    quTables = dictionaryQuery(this, rfs, "quTables",
                               {QStringLiteral("select table_name from all_tables where owner=:upor"),
                                QStringLiteral("order by table_name")});
    quTables->DeclareVariable(QStringLiteral("upor"), otString);
    quCol = dictionaryQuery(this, rfs, "quCol",
                            {QStringLiteral("select * from all_tab_columns where owner=:upor and table_name=:tabela"),
                             QStringLiteral("order by column_id")});
    quCol->DeclareVariable(QStringLiteral("upor"), otString);
    quCol->DeclareVariable(QStringLiteral("tabela"), otString);

    pcNastavi = FormWidgets::named<QTabWidget>("pcNastavi", this);
    tabNastavi = FormWidgets::named<QWidget>("tabNastavi");
    tabPregled = FormWidgets::named<QWidget>("tabPregled");
    pcNastavi->addTab(tabNastavi, QStringLiteral("Kreiranje strukture"));
    pcNastavi->addTab(tabPregled, QStringLiteral("Pregled strukturne datoteke"));
    (new QVBoxLayout(this))->addWidget(pcNastavi);

    // First page: the file, owner and table on the left, the editor's own panel beside.
    edStrFile = FormWidgets::named<QLineEdit>("edStrFile", tabNastavi);
    edStrFile->setReadOnly(true);
    edStrFile->setMinimumWidth(320);
    spOpenFile = FormWidgets::toolButton(tabNastavi, "spOpenFile", QStyle::SP_DialogOpenButton,
                                         QStringLiteral("Odpri strukturno datoteko"));
    cbUpor = FormWidgets::named<QComboBox>("cbUpor", tabNastavi);
    cbTabele = FormWidgets::named<QComboBox>("cbTabele", tabNastavi);
    for (QComboBox* box : {cbUpor, cbTabele}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(24);
    }
    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Strukturna datoteka:"), FormWidgets::row({edStrFile, spOpenFile}));
    boxes->addRow(QStringLiteral("Uporabnik:"), cbUpor);
    boxes->addRow(QStringLiteral("Tabela:"), cbTabele);
    sidePanel_ = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addLayout(boxes, 1);
    top->addLayout(sidePanel_, 1);

    sgCol = FormWidgets::named<QTableWidget>("sgCol", tabNastavi);
    sgCol->setColumnCount(int(kind.gridTitles.size()));
    sgCol->setHorizontalHeaderLabels(kind.gridTitles);
    sgCol->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    sgCol->horizontalHeader()->setStretchLastSection(true);
    sgCol->verticalHeader()->setDefaultSectionSize(sgCol->fontMetrics().height() + 6);
    btPripravi = FormWidgets::pushButton(tabNastavi, "btPripravi", QStringLiteral("Pripravi"));
    btIzhod1 = FormWidgets::pushButton(tabNastavi, "btIzhod1", QStringLiteral("Izhod"));
    auto* first = new QVBoxLayout(tabNastavi);
    first->addLayout(top);
    first->addWidget(sgCol, 1);
    auto* firstButtons = FormWidgets::row({btPripravi, btIzhod1});
    firstButtons->insertStretch(0);
    first->addLayout(firstButtons);

    // Second page: the file's text.
    meStr = FormWidgets::textBox(tabPregled, "meStr", false);
    btShrani = FormWidgets::pushButton(tabPregled, "btShrani", QStringLiteral("Shrani"));
    btIzhod = FormWidgets::pushButton(tabPregled, "btIzhod", QStringLiteral("Izhod"));
    auto* second = new QVBoxLayout(tabPregled);
    second->addWidget(meStr, 1);
    auto* secondButtons = FormWidgets::row({btShrani, btIzhod});
    secondButtons->insertStretch(0);
    second->addLayout(secondButtons);

    connect(cbUpor->lineEdit(), &QLineEdit::editingFinished, this, [this] { FormWidgets::guarded([this] { cbUporExit(); }); });
    new FocusInWatch(cbTabele, [this] { cbTabeleEnter(); });
    connect(cbTabele->lineEdit(), &QLineEdit::editingFinished, this, [this] { cbTabeleExit(); });
    connect(cbTabele, &QComboBox::currentTextChanged, this, [this] { FormWidgets::guarded([this] { FillColumnGrid(); }); });
    connect(sgCol, &QTableWidget::cellClicked, this, &StructureEditor::sgColClick);
    FormWidgets::onClick(btPripravi, this, &StructureEditor::btPripraviClick);
    FormWidgets::onClick(btShrani, this, &StructureEditor::btShraniClick);
    FormWidgets::onClick(spOpenFile, this, &StructureEditor::spOpenFileClick);
    connect(btIzhod, &QPushButton::clicked, this, &QDialog::reject);
    connect(btIzhod1, &QPushButton::clicked, this, &QDialog::reject);

    // Every user of the database is offered as owner.
    pcNastavi->setCurrentWidget(tabNastavi);
    FormWidgets::guarded([this] {
        quUser->Execute();
        for (; !quUser->Eof(); quUser->Next()) cbUpor->addItem(quUser->FieldAsString(0));
        quUser->Close();
    });
    cbUpor->setCurrentText(QString());
}

StructureEditor::~StructureEditor() = default;

QString StructureEditor::cell(int row, int column) const
{
    const QTableWidgetItem* item = sgCol->item(row, column);
    return item ? item->text() : QString();
}

void StructureEditor::setRow(int row, const QStringList& texts)
{
    for (int column = 0; column < sgCol->columnCount(); ++column) {
        auto* item = new QTableWidgetItem(texts.value(column));
        // The flags change by a click, never by typing.
        if (column <= colUPD) {
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setTextAlignment(Qt::AlignCenter);
        }
        sgCol->setItem(row, column, item);
    }
}

void StructureEditor::cbUporExit()
{
    cbUpor->setCurrentText(cbUpor->currentText().toUpper());
    trenUser = cbUpor->currentText();
}

void StructureEditor::cbTabeleEnter()
{
    if (trenUser == trenTabeleUser) return;
    const QSignalBlocker blocker(cbTabele);
    const QString text = cbTabele->currentText();
    cbTabele->clear();
    quTables->SetVariable(QStringLiteral("upor"), trenUser);
    quTables->Execute();
    for (; !quTables->Eof(); quTables->Next()) cbTabele->addItem(quTables->FieldAsString(0));
    quTables->Close();
    cbTabele->setCurrentText(text);
    trenTabeleUser = trenUser;
}

void StructureEditor::cbTabeleExit()
{
    cbTabele->setCurrentText(cbTabele->currentText().toUpper());
}

void StructureEditor::sgColClick(int row, int column)
{
    if (row < 0 || (column != colPR && column != colUPD)) return;
    const bool set = cell(row, column) != kPlus;
    sgCol->item(row, column)->setText(set ? kPlus : QStringLiteral(" "));
    // An updated column is transferred; a column not transferred is not updated.
    if (column == colUPD && set) sgCol->item(row, colPR)->setText(kPlus);
    if (column == colPR && !set) sgCol->item(row, colUPD)->setText(QStringLiteral(" "));
}

QList<StructureEditor::DictionaryColumn> StructureEditor::readColumns()
{
    QList<DictionaryColumn> columns;
    quCol->SetVariable(QStringLiteral("upor"), cbUpor->currentText());
    quCol->SetVariable(QStringLiteral("tabela"), cbTabele->currentText());
    quCol->Execute();
    const auto number = [this](const char* name) -> std::optional<int> {
        const QString field = QString::fromLatin1(name);
        if (quCol->FieldIsNull(field)) return std::nullopt;
        return int(quCol->FieldAsInteger(field));
    };
    for (; !quCol->Eof(); quCol->Next())
        columns << DictionaryColumn{quCol->FieldAsString(QStringLiteral("COLUMN_NAME")),
                                    quCol->FieldAsString(QStringLiteral("DATA_TYPE")),
                                    number("DATA_PRECISION"),
                                    number("DATA_SCALE"),
                                    int(quCol->FieldAsInteger(QStringLiteral("DATA_LENGTH"))),
                                    quCol->FieldAsString(QStringLiteral("NULLABLE"))};
    quCol->Close();
    return columns;
}

QString StructureEditor::transferFlag(const QString& column, bool auditToo)
{
    return !auditToo && QStringLiteral("DATUMZPL,USER_ZPL").contains(column) ? QStringLiteral(" ") : kPlus;
}

namespace {

// A number of the grid (empty is 0); refused with a message when it is none.
std::optional<int> gridNumber(const QString& text)
{
    if (text.isEmpty()) return 0;
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok) return number;
    Dialogs::showMessage(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return std::nullopt;
}

} // namespace

std::optional<QList<StructureEditor::TransferRow>> StructureEditor::transferRows() const
{
    QList<TransferRow> rows;
    for (int row = 0; row < sgCol->rowCount(); ++row) {
        if (cell(row, colPR) != kPlus) continue;
        const QString length = cell(row, colDol).trimmed();
        const QString decimals = cell(row, colDec).trimmed();
        const auto lengthValue = gridNumber(length);
        const auto decimalsValue = lengthValue ? gridNumber(decimals) : std::nullopt;
        if (!decimalsValue) return std::nullopt;
        QString type = cell(row, colTip).trimmed();
        if (type == u"NUMBER" && (decimals.isEmpty() || decimals == u"0")) type = QStringLiteral("INTEGER");
        rows << TransferRow{row,    cell(row, colKolona).trimmed(), cell(row, colUPD) == kPlus ? QStringLiteral("U") : QString(),
                            type,   length, decimals, *lengthValue, *decimalsValue};
    }
    return rows;
}

std::optional<QString> StructureEditor::tableLine() const
{
    if (cbUpor->currentText().trimmed().isEmpty() || cbTabele->currentText().trimmed().isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Izberi uporabnika in tabelo!"));
        return std::nullopt;
    }
    return QStringLiteral("TABELA=") + cbUpor->currentText() + u'.' + cbTabele->currentText();
}

int StructureEditor::proposedLength(const DictionaryColumn& column) const
{
    if (column.precision) return *column.precision + (column.scale.value_or(0) >= 1 ? 1 : 0);
    return column.type == u"DATE" ? dateLength() : column.length;
}

void StructureEditor::btPripraviClick()
{
    if (!prepareText()) return;
    pcNastavi->setCurrentWidget(tabPregled);
    if (!kind_.masterDetail && rfs_.currReplikacija) btShraniClick();
}

void StructureEditor::btShraniClick()
{
    if (prAStr.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Najprej pripravi strukturo (Pripravi)."));
        return;
    }
    beforeSave();
    QString file = Dialogs::getSaveFileName(this, QString(), rfs_.currSaveDir + cbTabele->currentText() + kind_.extension,
                                            kind_.fileFilter);
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += kind_.extension;
    QString name;
    QString folder;
    TfmRFS::FileDirName(file, name, folder);
    rfs_.setSaveDir(folder);
    const QString problem = win::writeAnsiLines(file, meStr->toPlainText().split(u'\n'));
    if (!problem.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Napaka pri pisanju v: ") + problem);
        return;
    }
    createStructureDbf(file);
    accept();
}

void StructureEditor::createStructureDbf(const QString& structurePath)
{
    const QString dbfName = TfmRFS::structureDbfName(structurePath, kind_.masterDetail);
    // Records that users may have edited are not thrown away unasked.
    quint32 records = 0;
    if (QFileInfo::exists(win::resolvePathCaseInsensitive(dbfName))) {
        TXBase existing;
        try {
            existing.SetFilename(dbfName);
            existing.Open();
            records = existing.RecordCount();
        } catch (const std::exception&) {
            records = 0;
        }
    }
    if (records > 0 &&
        MsgDlg(QStringLiteral("Datoteka %1 že vsebuje zapise (%2). Jo nadomestim s prazno?").arg(dbfName).arg(records),
               mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    rfs_.CreateDBFFromStructure(dbfName, prAStr);
}

void StructureEditor::spOpenFileClick()
{
    const QString file = Dialogs::getOpenFileName(this, QString(), rfs_.currSaveDir, kind_.fileFilter);
    if (!file.isEmpty()) {
        QString name;
        QString folder;
        TfmRFS::FileDirName(file, name, folder);
        rfs_.setSaveDir(folder);
        edStrFile->setText(file);
        rfs_.aKljuc.clear();
        rfs_.aKolone.clear();
        auto text = win::readTextFile(file);
        if (!text) throw EZorvError(QStringLiteral("Datoteke %1 ni mogoče prebrati.").arg(file));
        text->replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text->endsWith(u'\n')) text->chop(1);
        meStr->setPlainText(*text);
        rfs_.meDyn->setPlainText(*text);
        // A column the table lacks is reported by the reader; what was read is shown.
        rfs_.ParseStructureFile();
        const qsizetype dot = rfs_.tabela.indexOf(u'.');
        {
            const QSignalBlocker blocker(cbTabele);
            cbUpor->setCurrentText(dot < 0 ? QString() : rfs_.tabela.left(dot));
            cbTabele->setCurrentText(dot < 0 ? rfs_.tabela : rfs_.tabela.mid(dot + 1));
        }
        sgCol->setRowCount(int(rfs_.aKolone.size()));
        for (int row = 0; row < rfs_.aKolone.size(); ++row) {
            const tipKolone& column = rfs_.aKolone[row];
            const bool number = column.tipPolja == u"NUMBER" || column.tipPolja == u"INTEGER";
            const bool date = column.tipPolja == u"DATE";
            int length = column.dolzina;
            if (date && length == 0) length = dateLength();
            const QString decimals = number ? QString::number(column.decMest)
                                     : date ? QString::number(dateLength())
                                            : QString();
            setRow(row, {kPlus, column.update ? kPlus : QStringLiteral(" "), column.imePolja, column.tipPolja,
                         QString::number(length), decimals, QString(), column.mKolona, column.mTabela});
        }
    }
    afterOpen(!file.isEmpty());
}
