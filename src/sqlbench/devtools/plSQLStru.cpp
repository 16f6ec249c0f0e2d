#include "plSQLStru.h"

#include "CodeEditor.h"
#include "Dialogs.h"
#include "EditPL.h"
#include "EditorTools.h"
#include "FindBar.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "SqlNames.h"
#include "TOracleQuery.h"
#include "TextFile.h"
#include "ToolWindows.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;
using FormWidgets::toolButton;
using FormWidgets::upperEdit;

namespace {

const QStringList kObjects = {
    QStringLiteral("select object_type, object_name, timestamp from all_objects o"),
    QStringLiteral("where owner = :upor and object_name like :objekt"),
    QStringLiteral("  and object_type in ('PROCEDURE','FUNCTION','PACKAGE','PACKAGE BODY','TRIGGER')"),
    QStringLiteral(
        "  and (:filter = 'ALL' or (object_type <> 'TRIGGER' and exists (select 1 from all_source s"),
    QStringLiteral("       where s.owner = o.owner and s.name = o.object_name and s.type = o.object_type"),
    QStringLiteral("         and upper(s.text) like :filter)))"),
    QStringLiteral("order by object_type, object_name"),
};

const QStringList kSource = {
    QStringLiteral(
        "select text from all_source where owner = :upor and name = :objekt and type = :tip order by line"),
};

// The trigger of its own owner (a trigger may sit on another owner's table).
const QStringList kTrigger = {
    QStringLiteral(
        "select description, trigger_body from all_triggers where owner = :upor and trigger_name = :objekt"),
};

TOracleQuery& bind(TOracleQuery& query, const QStringList& sql,
                   const std::vector<std::pair<const char*, QString>>& values)
{
    query.SetSession(MainLink::session());
    query.SetSQL(sql);
    for (const auto& [name, value] : values) {
        query.DeclareVariable(QString::fromLatin1(name), otString);
        query.SetVariable(QString::fromLatin1(name), value);
    }
    return query;
}

QString withoutLineEnd(QString line)
{
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

} // namespace

QString editableFirstLine(const QString& firstLine, const QString& owner)
{
    const QString prefix =
        (SqlNames::isIdentifier(owner) && owner == owner.toUpper() ? owner : SqlNames::quoted(owner)) + u'.';
    static const QRegularExpression create(
        QStringLiteral(
            "^(\\s*CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:PACKAGE\\s+BODY|TYPE\\s+BODY|PACKAGE|PROCEDURE|"
            "FUNCTION|TRIGGER|TYPE)\\s+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unit(QStringLiteral("^\\s*(\\S+)\\s*(?:(BODY)\\s*)?"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A name the source already qualifies keeps its owner.
    static const QRegularExpression ownerNamed(QStringLiteral("^(?:\"[^\"]+\"|[\\w$#]+)\\s*\\."));
    const QRegularExpressionMatch created = create.match(firstLine);
    if (created.hasMatch()) {
        if (ownerNamed.match(firstLine.mid(created.capturedEnd(1))).hasMatch()) return firstLine;
        QString line = firstLine;
        return line.insert(created.capturedEnd(1), prefix);
    }
    const QRegularExpressionMatch match = unit.match(firstLine);
    QString type = match.captured(1).toUpper();
    if (!match.captured(2).isEmpty()) type += QStringLiteral(" BODY");
    const QString rest = firstLine.mid(match.capturedEnd(0));
    return QStringLiteral("CREATE OR REPLACE  ") + type + u' ' + (ownerNamed.match(rest).hasMatch() ? QString() : prefix) +
           rest;
}

TfmplSQLStru::TfmplSQLStru(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmplSQLStru"));
    buildLayout();
    FormCreate();
}

void TfmplSQLStru::buildLayout()
{
    laOwner = label(this, "laOwner", QStringLiteral("Owner:"));
    cbUpor = named<QComboBox>("cbUpor", this);
    cbUpor->setEditable(true);
    laName = label(this, "laName", QStringLiteral("Name:"));
    edObjekt = upperEdit(this, "edObjekt");
    edObjekt->setToolTip(QStringLiteral("Object Name Filter "));
    laFilter = label(this, "laFilter", QStringLiteral("Filter:"));
    edFilter = named<QLineEdit>("edFilter", QStringLiteral("%"), this);
    edFilter->setToolTip(QStringLiteral("Text Filter"));
    btRefresh = pushButton(this, "btRefresh", QStringLiteral("Refresh"));
    btExit = pushButton(this, "btExit", QStringLiteral("E&xit"));
    tvSQL = named<QTreeWidget>("tvSQL", this);
    tvSQL->setHeaderHidden(true);
    meSource = named<CodeEditor>("meSource", this);
    meSource->setReadOnly(true);
    auto* tools = new EditorTools(
        *meSource, EditorTools::FontSize | EditorTools::Copy | EditorTools::SelectAll | EditorTools::Find,
        QStringLiteral("meSource"), this);
    spButton = toolButton(this, "spButton", QStyle::SP_DialogSaveButton, QStringLiteral("Save"));
    SpeedButton1 =
        toolButton(this, "SpeedButton1", QStyle::SP_FileDialogContentsView, QStringLiteral("Edit,Compile"));
    SpeedButton1->setEnabled(ToolWindows::isAvailable(QStringLiteral("TfmEditPL")));

    auto* filters = new QGridLayout;
    filters->addWidget(laOwner, 0, 0);
    filters->addWidget(cbUpor, 0, 1);
    filters->addWidget(laName, 1, 0);
    filters->addWidget(edObjekt, 1, 1);
    filters->addWidget(laFilter, 2, 0);
    filters->addWidget(edFilter, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btRefresh);
    buttons->addWidget(btExit);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(filters);
    leftLayout->addLayout(buttons);
    leftLayout->addWidget(tvSQL, 1);
    auto* right = new QWidget(this);
    auto* sourceTools = new QHBoxLayout;
    sourceTools->addWidget(spButton);
    sourceTools->addWidget(SpeedButton1);
    sourceTools->addWidget(tools->toolBar());
    sourceTools->addStretch();
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(sourceTools);
    rightLayout->addWidget(meSource, 1);
    rightLayout->addWidget(tools->findBar());
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    (new QVBoxLayout(this))->addWidget(split);
    resize(820, 520);

    const auto click = [this](QAbstractButton* button, void (TfmplSQLStru::*handler)()) {
        FormWidgets::onClick(button, this, handler);
    };
    click(btRefresh, &TfmplSQLStru::btRefreshClick);
    click(btExit, &TfmplSQLStru::btExitClick);
    click(spButton, &TfmplSQLStru::spButtonClick);
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { FormWidgets::guarded([this] { SpeedButton1Click(); }); });
    connect(tvSQL, &QTreeWidget::itemClicked, this,
            [this] { FormWidgets::guarded([this] { tvSQLClick(); }); });
}

void TfmplSQLStru::SetLanguage()
{
    setWindowTitle(QStringLiteral("PL/SQL Block structures"));
    if (!MainLink::slovenian()) return;
    laOwner->setText(QStringLiteral("Upor.:"));
    laName->setText(QStringLiteral("Ime:"));
    btRefresh->setText(fmMain->nizRefresh);
    btExit->setText(fmMain->nizExit);
    setWindowTitle(QStringLiteral("PL/SQL bloki"));
}

void TfmplSQLStru::FormCreate()
{
    SetLanguage();
    const std::pair<QTreeWidgetItem**, const char*> roots[] = {{&tnProc, "PROCEDURE"},
                                                               {&tnFunc, "FUNCTION"},
                                                               {&tnpack, "PACKAGE"},
                                                               {&tnPackB, "PACKAGE BODY"},
                                                               {&tnTrigger, "TRIGGER"}};
    for (const auto& [root, name] : roots)
        *root = new QTreeWidgetItem(tvSQL, {QString::fromLatin1(name)});
    meSource->clear();
    try {
        TOracleQuery users;
        users.SetSession(MainLink::session());
        users.SetSQLText(QStringLiteral("select username from all_users order by username"));
        users.Execute();
        for (; !users.Eof(); users.Next())
            cbUpor->addItem(users.FieldAsString(0));
        cbUpor->setCurrentText(fmMain ? fmMain->currOwner.toUpper() : QString());
        btRefreshClick();
    } catch (const std::exception& error) {
        Dialogs::showException(error);
    }
}

QString TfmplSQLStru::owner() const
{
    return cbUpor->currentText().toUpper();
}

void TfmplSQLStru::ClearTypeNode(QTreeWidgetItem* root)
{
    qDeleteAll(root->takeChildren());
}

void TfmplSQLStru::btRefreshClick()
{
    for (QTreeWidgetItem* root : {tnProc, tnFunc, tnpack, tnPackB, tnTrigger})
        ClearTypeNode(root);
    const QString text = edFilter->text();
    const QString filter = text.isEmpty() || text == u"%" ? QStringLiteral("ALL") : text.toUpper() + u'%';
    TOracleQuery objects;
    bind(objects, kObjects, {{"upor", owner()}, {"objekt", edObjekt->text() + u'%'}, {"filter", filter}})
        .Execute();
    for (; !objects.Eof(); objects.Next()) {
        const QString type = objects.FieldAsString(0);
        for (QTreeWidgetItem* root : {tnProc, tnFunc, tnpack, tnPackB, tnTrigger})
            if (root->text(0) == type) new QTreeWidgetItem(root, {objects.FieldAsString(1)});
    }
}

void TfmplSQLStru::tvSQLClick()
{
    QTreeWidgetItem* node = tvSQL->currentItem();
    if (!node || !node->parent()) {
        meSource->clear();
        return;
    }
    const QString type = node->parent()->text(0).toUpper();
    zacLista.clear();
    meSource->setUpdatesEnabled(false);
    if (type == u"TRIGGER") {
        TOracleQuery trigger;
        bind(trigger, kTrigger, {{"upor", owner()}, {"objekt", node->text(0)}}).Execute();
        if (!trigger.Eof())
            zacLista = (QStringLiteral("CREATE OR REPLACE TRIGGER ") + trigger.FieldAsString(0) +
                        QStringLiteral("\n") + trigger.FieldAsString(1))
                           .split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    } else {
        TOracleQuery source;
        bind(source, kSource, {{"upor", owner()}, {"objekt", node->text(0)}, {"tip", type}}).Execute();
        for (; !source.Eof(); source.Next())
            zacLista << withoutLineEnd(source.FieldAsString(0));
    }
    meSource->setLines(zacLista);
    meSource->setUpdatesEnabled(true);
}

void TfmplSQLStru::spButtonClick()
{
    const QString path =
        Dialogs::getSaveFileName(this, QString(), fmMain ? fmMain->CurrentEditInitDir : QString(),
                                 QStringLiteral("SQL Files (*.sql)"));
    if (path.isEmpty() || meSource->toPlainText().isEmpty()) return;
    const QString file = QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".sql") : path;
    if (const QString problem = win::writeAnsiLines(file, meSource->lines()); !problem.isEmpty())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\"").arg(problem).toStdString());
}

TfmEditPL* TfmplSQLStru::SpeedButton1Click()
{
    auto* editor = qobject_cast<TfmEditPL*>(ToolWindows::create(QStringLiteral("TfmEditPL")));
    if (!editor) return nullptr;
    QStringList lines = meSource->lines();
    if (!meSource->toPlainText().isEmpty()) {
        lines[0] = editableFirstLine(lines[0], owner());
        editor->mePLSQL->setLines(lines);
    }
    MainLink::showWindow(editor);
    return editor;
}

void TfmplSQLStru::btExitClick()
{
    FormWidgets::closeToolWindow(*this);
}

void registerBrowserWindow()
{
    ToolWindows::registerWindow(QStringLiteral("TfmplSQLStru"),
                                [](const QVariantMap&) { return new TfmplSQLStru; });
}
