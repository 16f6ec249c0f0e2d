#include "zorvLog.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "Main.h"
#include "Paths.h"
#include "RunLog.h"
#include "ServerLogText.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "UnattendedDialogs.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace FormWidgets;

namespace {

const QString kEnd = QStringLiteral("END");
const QString kNotReadable = QStringLiteral("NOK");

QString cellText(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

} // namespace

TfmZorvLog::TfmZorvLog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmZorvLog"));
    buildLayout();
    onClick(btRefresh, this, &TfmZorvLog::btRefreshClick);
    onClick(btSave, this, &TfmZorvLog::btSaveClick);
    connect(btExit, &QPushButton::clicked, this, [this] { FormWidgets::closeToolWindow(*this); });
    connect(edTraja, &QLineEdit::editingFinished, this, [this] { edTrajaExit(); });
    connect(sgPrikaz, &QTableWidget::currentCellChanged, this, [this](int row) { sgPrikazClick(row); });
    FormCreate();
}

TfmZorvLog::~TfmZorvLog() = default;

void TfmZorvLog::buildLayout()
{
    laKind = label(this, "laKind", QStringLiteral("Kind:"));
    cbKind = named<QComboBox>("cbKind", this);
    cbKind->setEditable(true);
    cbKind->setEditText(QStringLiteral("LONG"));
    cbKind->setMinimumWidth(110);
    laYear = label(this, "laYear", QStringLiteral("Year:"));
    edYear = named<QLineEdit>("edYear", this);
    edYear->setMaxLength(4);
    laMonth = label(this, "laMonth", QStringLiteral("Month:"));
    edMonth = named<QLineEdit>("edMonth", this);
    edMonth->setMaxLength(2);
    laFilter = label(this, "laFilter", QStringLiteral("Filter:"));
    edFilter = upperEdit(this, "edFilter");
    laTraja = label(this, "laTraja", QStringLiteral("Trajanje:"));
    edTraja = named<QLineEdit>("edTraja", QStringLiteral("0"), this);
    btRefresh = pushButton(this, "btRefresh", QStringLiteral("Refresh"));
    btRefresh->setDefault(true);
    btSave = pushButton(this, "btSave", QStringLiteral("&Save"));
    btExit = pushButton(this, "btExit", QStringLiteral("Exit"));
    sgPrikaz = named<QTableWidget>("sgPrikaz", 1, 3, this);
    sgPrikaz->verticalHeader()->hide();
    sgPrikaz->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgPrikaz->setColumnWidth(0, 170);
    sgPrikaz->setColumnWidth(1, 140);
    sgPrikaz->horizontalHeader()->setStretchLastSection(true);
    meOpis = textBox(this, "meOpis", false);
    quBeri = named<TOracleQuery>("quBeri", this);
    quLogDirPath = named<TOracleQuery>("quLogDirPath", this);

    auto* fields = new QHBoxLayout;
    const std::pair<QLabel*, QWidget*> pairs[] = {
        {laKind, cbKind}, {laYear, edYear}, {laMonth, edMonth}, {laFilter, edFilter}, {laTraja, edTraja}};
    for (const auto& [caption, field] : pairs) {
        fields->addWidget(caption);
        fields->addWidget(field);
    }
    edYear->setMaximumWidth(60);
    edMonth->setMaximumWidth(40);
    edTraja->setMaximumWidth(60);
    fields->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btRefresh);
    buttons->addWidget(btSave);
    buttons->addStretch();
    buttons->addWidget(btExit);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(sgPrikaz);
    split->addWidget(meOpis);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(fields);
    root->addLayout(buttons);
    root->addWidget(split, 1);
    resize(760, 560);
}

void TfmZorvLog::FormCreate()
{
    setLanguageTexts();
    const QDate today = QDate::currentDate();
    edMonth->setText(today.toString(QStringLiteral("MM")));
    edYear->setText(today.toString(QStringLiteral("yyyy")));
    autoStart = false;
    cbKind->clear();
    const QString kinds = fmMain ? fmMain->currShowLogType : QString();
    for (const QString& piece : kinds.split(u',')) {
        const QString kind = piece.trimmed();
        if (!kind.isEmpty()) cbKind->addItem(kind);
    }
    cbKind->setEditText(QStringLiteral("LONG"));
    if (!fmMain) return;
    guarded([this] {
        quLogDirPath->SetSession(fmMain->osOracle);
        quLogDirPath->SetSQL(
            {QStringLiteral("select val1_107  from zarn.pr107par  where attr_007='LogDirPath'")});
        quLogDirPath->Execute();
        const QString folder = quLogDirPath->Eof() ? QString() : quLogDirPath->FieldAsString(0);
        setWindowTitle(windowTitle() + QStringLiteral("     pot: ") + folder.toUpper());
    });
}

void TfmZorvLog::setLanguageTexts()
{
    const bool slo = fmMain && fmMain->currLanguage == u"SLO";
    setWindowTitle(slo ? QStringLiteral("Prikaži ZORVLOG datoteko")
                       : QStringLiteral("Show ZORVANT Log File"));
    sgPrikaz->setHorizontalHeaderLabels(
        slo ? QStringList{QStringLiteral("Datum"), QStringLiteral("Uporabnik"), QStringLiteral("Akcija")}
            : QStringList{QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Action")});
    nizDecrease = slo ? QStringLiteral("Preveri obstoj datoteke ! (PR107PAR-LogDirPath  ali v INITxxx.ORA : "
                                       "UTL_FILE_DIR=xxxxx ")
                      : QStringLiteral("Check existence of file ! (PR107PAR-LogDirPath  or in INITxxx.ORA : "
                                       "UTL_FILE_DIR=xxxxx ");
    if (!slo) return;
    laKind->setText(QStringLiteral("Tip:"));
    laYear->setText(QStringLiteral("Leto:"));
    laMonth->setText(QStringLiteral("Mesec:"));
    btExit->setText(fmMain->nizExit);
    btRefresh->setText(QStringLiteral("Osveži"));
    btSave->setText(QStringLiteral("Shrani"));
}

void TfmZorvLog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!autoStart) return;
    autoStart = false;
    // Refreshes once the window stands on the screen.
    QTimer::singleShot(0, this, [this] {
        bool read = false;
        guarded([this, &read] { read = btRefreshClick(); });
        sgPrikaz->setFocus();
        p_napaka = !read;
        if (read) logEntries();
        if (UnattendedDialogs::withoutOperator()) FormWidgets::closeToolWindow(*this);
    });
}

bool TfmZorvLog::btRefreshClick()
{
    lnOpisi = 1;
    bool isNumber = false;
    const int duration = edTraja->text().toInt(&isNumber);
    if (!isNumber)
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(edTraja->text()).toStdString());
    quBeri->SetSession(fmMain->osOracle);
    quBeri->SetSQL({QStringLiteral("begin"),
                    QStringLiteral(":retNiz:=zarn.pckOsnUtil.ZORV_showLog(:leto,:mesec,:tip,:flt,:cas);"),
                    QStringLiteral("end;")});
    quBeri->DeleteVariables();
    for (const char* name : {"retNiz", "leto", "mesec", "tip", "flt"})
        quBeri->DeclareVariable(QString::fromLatin1(name), otString);
    quBeri->DeclareVariable(QStringLiteral("cas"), otInteger);
    quBeri->SetVariable(QStringLiteral("leto"), edYear->text());
    quBeri->SetVariable(QStringLiteral("mesec"), edMonth->text());
    quBeri->SetVariable(QStringLiteral("tip"), cbKind->currentText());
    quBeri->SetVariable(QStringLiteral("flt"), edFilter->text());
    quBeri->SetVariable(QStringLiteral("cas"), std::int64_t(duration));

    QString text;
    for (;;) {
        quBeri->Execute();
        const ora::Value piece = quBeri->GetVariable(QStringLiteral("retNiz"));
        // An empty piece carries nothing more: the log ends there too.
        if (piece.isNull() || piece.asText() == kEnd) break;
        if (piece.asText() == kNotReadable) {
            Dialogs::showMessage(nizDecrease);
            return false;
        }
        text += piece.asText();
    }

    const QList<ServerLogText::Entry> entries = ServerLogText::entries(text);
    aOpisi.clear();
    sgPrikaz->clearContents();
    sgPrikaz->setRowCount(std::max<qsizetype>(1, entries.size()));
    for (const ServerLogText::Entry& entry : entries) {
        const int row = lnOpisi - 1;
        aOpisi << entry.description.join(QStringLiteral("\r\n")) +
                      (entry.description.isEmpty() ? "" : "\r\n");
        sgPrikaz->setItem(row, 0,
                          new QTableWidgetItem(u' ' + entry.day + u'.' + edMonth->text() + u'.' +
                                               edYear->text() + QStringLiteral("  ") + entry.time));
        sgPrikaz->setItem(row, 1, new QTableWidgetItem(QStringLiteral("  ") + entry.user));
        sgPrikaz->setItem(row, 2, new QTableWidgetItem(QStringLiteral("  ") + entry.action));
        ++lnOpisi;
    }
    sgPrikaz->setCurrentCell(0, 0);
    sgPrikazClick(0);
    return true;
}

void TfmZorvLog::sgPrikazClick(int row)
{
    meOpis->setPlainText(row >= 0 && row < aOpisi.size() ? aOpisi[row] : QString());
}

void TfmZorvLog::edTrajaExit()
{
    bool isNumber = false;
    edTraja->text().toInt(&isNumber);
    if (!isNumber) edTraja->setText(QStringLiteral("0"));
}

QStringList TfmZorvLog::listLines() const
{
    QStringList titles;
    for (int column = 0; column < 3; ++column)
        titles << sgPrikaz->horizontalHeaderItem(column)->text();
    QStringList lines{titles.join(u'\t')};
    for (int row = 0; row < sgPrikaz->rowCount(); ++row) {
        lines << cellText(*sgPrikaz, row, 0) + u'\t' + cellText(*sgPrikaz, row, 1) + u'\t' +
                     cellText(*sgPrikaz, row, 2);
        if (row >= aOpisi.size()) continue;
        for (const QString& line : aOpisi[row].split(QStringLiteral("\r\n")))
            if (!line.isEmpty()) lines << u'\t' + line;
    }
    return lines;
}

void TfmZorvLog::btSaveClick()
{
    const QStringList lines = listLines();
    QString path = Dialogs::getSaveFileName(this, windowTitle(), QString(), QStringLiteral("*.txt"));
    if (path.isEmpty()) return;
    if (!win::fileNamePart(path).contains(u'.')) path += QStringLiteral(".txt");
    const QString problem = win::writeAnsiLines(path, lines);
    if (!problem.isEmpty()) Dialogs::showError(problem);
}

void TfmZorvLog::logEntries() const
{
    RunLog::write(QStringLiteral("SHOWLOG %1 %2.%3: %4 entries.")
                      .arg(cbKind->currentText(), edMonth->text(), edYear->text())
                      .arg(aOpisi.size()));
    for (int row = 0; row < aOpisi.size(); ++row)
        RunLog::write(cellText(*sgPrikaz, row, 0).trimmed() + QStringLiteral("  ") +
                      cellText(*sgPrikaz, row, 1).trimmed() + QStringLiteral("  ") +
                      cellText(*sgPrikaz, row, 2).trimmed());
}
