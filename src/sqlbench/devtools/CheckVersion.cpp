#include "CheckVersion.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FormWidgets.h"
#include "IDialogs.h"
#include "IniFile.h"
#include "MainLink.h"
#include "Paths.h"
#include "TOracleQuery.h"
#include "TextFile.h"
#include "ToolWindows.h"
#include "iKript.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;
using FormWidgets::upperEdit;

namespace {

const QString kDefaultTypes = QStringLiteral("PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY,TRIGGER");

const QStringList kObjects = {
    QStringLiteral("select object_type, object_name, timestamp from all_objects"),
    QStringLiteral("where owner = :upor"),
    QStringLiteral("  and object_type in ('TRIGGER','PROCEDURE','FUNCTION','PACKAGE','PACKAGE BODY')"),
    QStringLiteral("order by object_type, object_name"),
};

// Lines in line order, so that the first marker line of a unit counts.
const QStringList kVersionLines = {
    QStringLiteral("select name, type, text from all_source"),
    QStringLiteral("where owner = :upor and instr(text, 'ZORV_VERSION') > 0"),
    QStringLiteral("order by type, name, line"),
};

const QStringList kTriggers = {
    QStringLiteral(
        "select trigger_name, trigger_body from all_triggers where owner = :upor order by trigger_name"),
};

// Runs a query of the owner's rows and hands each row to `row`.
void eachRow(const QStringList& sql, const QString& owner, const std::function<void(TOracleQuery&)>& row)
{
    TOracleQuery query;
    query.SetSession(MainLink::session());
    query.SetSQL(sql);
    query.DeclareVariable(QStringLiteral("upor"), otString);
    query.SetVariable(QStringLiteral("upor"), owner);
    query.Execute();
    for (; !query.Eof(); query.Next())
        row(query);
}

void writeSetting(const char* key, const QString& value)
{
    win::IniFile(monitorIniPath()).writeString(QStringLiteral("PL/SQL"), QString::fromLatin1(key), value);
}

} // namespace

TfmCheckVersion::TfmCheckVersion(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmCheckVersion"));
    buildLayout();
    FormCreate();
}

void TfmCheckVersion::buildLayout()
{
    laOwner = label(this, "laOwner", QStringLiteral("Owner:"));
    edOwner = upperEdit(this, "edOwner");
    laVersionFile = label(this, "laVersionFile", QStringLiteral("Version File:"));
    edVerFile = named<QLineEdit>("edVerFile", this);
    laType = label(this, "laType", QStringLiteral("Type:"));
    edType = upperEdit(this, "edType");
    edType->setText(kDefaultTypes);
    btStart = pushButton(this, "btStart", QStringLiteral("&Compare"));
    brShowVersion = pushButton(this, "brShowVersion", QStringLiteral("&Show Version"));
    btCrVerFile = pushButton(this, "btCrVerFile", QStringLiteral("Create &Ver.File"));
    cbTimestamp = named<QCheckBox>("cbTimestamp", QStringLiteral("Compare Timestamp"), this);
    btExit = pushButton(this, "btExit", QStringLiteral("Exit"));
    laStat = label(this, "laStat", QString());
    laStat->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    sgRes = named<QTableWidget>("sgRes", 0, 4, this);
    sgRes->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgRes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgRes->verticalHeader()->hide();
    sgRes->horizontalHeader()->setStretchLastSection(true);
    sgRes->hide();
    tiEnd = named<QTimer>("tiEnd", this);
    tiEnd->setInterval(100);
    tiEnd->setSingleShot(true);

    auto* fields = new QGridLayout;
    fields->addWidget(laOwner, 0, 0);
    fields->addWidget(edOwner, 0, 1);
    fields->addWidget(laVersionFile, 1, 0);
    fields->addWidget(edVerFile, 1, 1);
    fields->addWidget(laType, 2, 0);
    fields->addWidget(edType, 2, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{btStart, cbTimestamp, brShowVersion, btCrVerFile})
        buttons->addWidget(widget);
    buttons->addStretch();
    buttons->addWidget(btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(laStat);
    layout->addWidget(sgRes, 1);
    resize(620, 420);

    const auto click = [this](QPushButton* button, void (TfmCheckVersion::*handler)()) {
        FormWidgets::onClick(button, this, handler);
    };
    click(btStart, &TfmCheckVersion::btStartClick);
    click(brShowVersion, &TfmCheckVersion::brShowVersionClick);
    click(btCrVerFile, &TfmCheckVersion::btCrVerFileClick);
    click(btExit, &TfmCheckVersion::btExitClick);
    connect(tiEnd, &QTimer::timeout, this, &TfmCheckVersion::tiEndTimer);
    connect(edOwner, &QLineEdit::editingFinished, this, &TfmCheckVersion::edOwnerExit);
    connect(edVerFile, &QLineEdit::editingFinished, this, &TfmCheckVersion::edVerFileExit);
    connect(edType, &QLineEdit::editingFinished, this, &TfmCheckVersion::edTypeExit);
}

TfmCheckVersion::~TfmCheckVersion()
{
    FormWidgets::detachChildren(*this);
}

void TfmCheckVersion::SetLanguage()
{
    const bool slo = MainLink::slovenian();
    const auto text = [slo](const char* english, const char* slovenian) {
        return QString::fromUtf8(slo ? slovenian : english);
    };
    nizPreparing = text("PREPARING", "PRIPRAVLJAM");
    nizNeObstaja = text("not EXIST", "ne OBSTAJA");
    nizCreating = text("CREATING", "KREIRAM");
    MessCre = text("Creating New Version File. Are You Sure?", "Kreiranje nove verzije. Ali si prepričan?");
    nizPrep = text("File is Prepared", "Datoteka je pripravljena");
    nizEnaka = text("Object Versions are Equal", "Verzije objektov so enake!");
    sgRes->setHorizontalHeaderLabels({text("Object Type", "Tip objekta"), text("Object Name", "Ime Objekta"),
                                      text("Expected Version", "Pričakovana verzija"),
                                      text("Version", "Verzija")});
    setWindowTitle(text("Check VERSION of PL/SQL BLOCKS and EXISTENCE of OBJECTS",
                        "PREVERJANJE VERZIJ PL/SQL OBJEKTOV"));
    if (!slo) return;
    laOwner->setText(text("", "Lastnik:"));
    laVersionFile->setText(text("", "Datoteka:"));
    laType->setText(text("", "Tip:"));
    btStart->setText(text("", "&Primerjaj"));
    brShowVersion->setText(text("", "&Verzije"));
    btCrVerFile->setText(text("", "&Kreiraj dat."));
    cbTimestamp->setText(text("", "Časovna primerjava"));
    btExit->setText(text("", "&Izhod"));
}

void TfmCheckVersion::FormCreate()
{
    firstTime = true;
    if (fmMain) {
        pObjects = fmMain->currVerType;
        pUser = fmMain->currVerOwner.toUpper();
        pFile = fmMain->currVerFile;
    }
    pAuto = false;
    SetLanguage();
}

void TfmCheckVersion::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!firstTime) return;
    firstTime = false;
    FormActivate();
}

void TfmCheckVersion::FormActivate()
{
    laStat->clear();
    edOwner->setText(pUser);
    edVerFile->setText(pFile);
    if (!pObjects.isEmpty() && pObjects != u"ALL")
        edType->setText(pObjects);
    else
        pObjects = kDefaultTypes;
    clearResult();
    if (pAuto) QTimer::singleShot(0, this, [this] { runUnattended(); });
}

void TfmCheckVersion::runUnattended()
{
    vseOK = false;
    QStringList findings;
    try {
        btStartClick();
    } catch (const std::exception& error) {
        Dialogs::showException(error);
        findings << QString::fromUtf8(error.what());
    }
    if (vseOK) {
        tiEnd->start();
        return;
    }
    for (int row = 0; row < sgRes->rowCount(); ++row)
        findings << QStringLiteral("%1 %2: expected %3, found %4")
                        .arg(sgRes->item(row, 0)->text(), sgRes->item(row, 1)->text(),
                             sgRes->item(row, 2)->text().trimmed(), sgRes->item(row, 3)->text().trimmed());
    MainLink::leaveFindings(*this, QStringLiteral("VERSION ") + edVerFile->text(), findings);
}

QString TfmCheckVersion::types() const
{
    return edType->text();
}

void TfmCheckVersion::LoadDatabaseVersions()
{
    aVerzije.clear();
    const QString owner = edOwner->text();
    eachRow(kObjects, owner, [this](TOracleQuery& row) {
        if (VersionList::wanted(row.FieldAsString(0), types()))
            aVerzije.push_back(
                {row.FieldAsString(0), row.FieldAsString(1), VersionList::kNone, row.FieldAsString(2)});
    });
    eachRow(kVersionLines, owner, [this](TOracleQuery& row) {
        VersionList::setObjectVersion(aVerzije, row.FieldAsString(1), row.FieldAsString(0),
                                      VersionList::versionOfLine(row.FieldAsString(2)));
    });
    eachRow(kTriggers, owner, [this](TOracleQuery& row) {
        const QString body = row.FieldAsString(1);
        const qsizetype marker = body.indexOf(QStringLiteral("ZORV_VERSION"));
        if (marker < 0) return;
        VersionList::setObjectVersion(aVerzije, QStringLiteral("TRIGGER"), row.FieldAsString(0),
                                      VersionList::versionOfLine(body.mid(marker, 50)));
    });
}

void TfmCheckVersion::clearResult()
{
    sgRes->setRowCount(0);
    sgRes->hide();
}

void TfmCheckVersion::showResult()
{
    sgRes->resizeColumnsToContents();
    sgRes->show();
}

void TfmCheckVersion::startStatus(const QString& text)
{
    laStat->setText(text);
    QCoreApplication::processEvents();
}

void TfmCheckVersion::AddResultRow(const QString& type, const QString& name, const QString& expected,
                                   const QString& found)
{
    const int row = sgRes->rowCount();
    sgRes->insertRow(row);
    const QString cells[] = {type, name, expected, found};
    for (int column = 0; column < 4; ++column)
        sgRes->setItem(row, column, new QTableWidgetItem(cells[column]));
}

void TfmCheckVersion::btStartClick()
{
    clearResult();
    startStatus(nizPreparing);
    LoadDatabaseVersions();
    const QString path = win::resolvePathCaseInsensitive(edVerFile->text());
    const std::optional<QString> text = win::readTextFile(path);
    if (!text) throw EZorvError(QStringLiteral("Cannot open file \"%1\".").arg(path));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const auto differences = VersionList::compare(aVerzije, text->split(lineBreak), types(),
                                                  cbTimestamp->isChecked(), nizNeObstaja);
    for (const VersionList::Difference& difference : differences)
        AddResultRow(difference.type, difference.name, difference.expected, difference.found);
    laStat->clear();
    if (!differences.empty()) {
        showResult();
    } else if (pAuto) {
        if (fmMain) fmMain->VersionOK = true;
        vseOK = true;
    } else {
        Dialogs::showMessage(nizEnaka);
    }
}

void TfmCheckVersion::brShowVersionClick()
{
    clearResult();
    startStatus(nizPreparing);
    LoadDatabaseVersions();
    QString lastType;
    for (const VersionList::Entry& entry : aVerzije) {
        if (!VersionList::wanted(entry.type, types())) continue;
        AddResultRow(entry.type == lastType ? QString() : entry.type, entry.name, QString(), entry.version);
        lastType = entry.type;
    }
    laStat->clear();
    showResult();
}

void TfmCheckVersion::btCrVerFileClick()
{
    if (MsgDlg(MessCre, mtInformation, {mbYes, mbNo}, 0) != mrYes) return;
    startStatus(nizCreating);
    LoadDatabaseVersions();
    QStringList lines;
    for (const VersionList::Entry& entry : aVerzije)
        lines << VersionList::formatLine(entry);
    const QString path = win::resolvePathCaseInsensitive(edVerFile->text());
    // Told done only once the whole file is on disk.
    if (const QString problem = win::writeAnsiLines(path, lines); !problem.isEmpty())
        throw EZorvError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, problem));
    laStat->clear();
    Dialogs::showMessage(nizPrep);
}

void TfmCheckVersion::btExitClick()
{
    FormWidgets::closeToolWindow(*this);
}

void TfmCheckVersion::tiEndTimer()
{
    btExitClick();
}

void TfmCheckVersion::edOwnerExit()
{
    if (!fmMain) return;
    fmMain->currVerOwner = edOwner->text();
    writeSetting("VER_OWNER", edOwner->text());
}

void TfmCheckVersion::edVerFileExit()
{
    if (!fmMain) return;
    fmMain->currVerFile = edVerFile->text();
    writeSetting("VER_FILE", edVerFile->text());
}

void TfmCheckVersion::edTypeExit()
{
    if (!fmMain) return;
    fmMain->currVerType = edType->text();
    writeSetting("VER_TYPE", edType->text());
}

void registerCheckVersionWindow()
{
    ToolWindows::registerWindow(QStringLiteral("TfmCheckVersion"), [](const QVariantMap& fields) {
        auto* window = new TfmCheckVersion;
        if (fields.contains(QStringLiteral("pFile")))
            window->pFile = fields.value(QStringLiteral("pFile")).toString();
        if (fields.contains(QStringLiteral("pUser")))
            window->pUser = fields.value(QStringLiteral("pUser")).toString();
        if (fields.contains(QStringLiteral("pObjects")))
            window->pObjects = fields.value(QStringLiteral("pObjects")).toString();
        window->pAuto = fields.value(QStringLiteral("pAuto"), false).toBool();
        return window;
    });
}
