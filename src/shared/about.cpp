#include "about.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One tree node: its text and its children.
struct Node
{
    const char* text;
    std::initializer_list<Node> children = {};
};

void addNodes(QTreeWidgetItem* parent, QTreeWidget* tree, std::initializer_list<Node> nodes)
{
    for (const Node& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, QString::fromUtf8(node.text));
        addNodes(item, tree, node.children);
    }
}

QTreeWidget* makeTree(QWidget* parent, const QString& name, std::initializer_list<Node> nodes)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    addNodes(nullptr, tree, nodes);
    return tree;
}

QLabel* picture(QWidget* parent, const QString& name, QStyle::StandardPixmap icon, int size)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(QApplication::style()->standardIcon(icon).pixmap(size, size));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void centre(QWidget* window, const QRect& area)
{
    window->move(area.center() - window->rect().center());
}

} // namespace

TfmAbout::TfmAbout(AboutLayout layout, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("fmAbout"));
    if (layout == AboutLayout::Workbench)
        buildWorkbench();
    else
        buildMonitor();
}

void TfmAbout::btExitClick()
{
    close();
}

void TfmAbout::Button1Click()
{
    close();
}

void TfmAbout::buildWorkbench()
{
    setWindowTitle(QStringLiteral("About PL-SQL Editor"));
    auto* main = new QVBoxLayout(this);

    auto* heading = new QHBoxLayout;
    imLogo = picture(this, QStringLiteral("imLogo"), QStyle::SP_FileDialogDetailedView, 32);
    laHeading = new QLabel(QStringLiteral("PL/SQL editor, script deployment and schema tools"), this);
    laHeading->setObjectName(QStringLiteral("laHeading"));
    heading->addWidget(imLogo);
    heading->addWidget(laHeading, 1);
    main->addLayout(heading);

    pcAbout = new QTabWidget(this);
    pcAbout->setObjectName(QStringLiteral("pcAbout"));
    tvVersion = makeTree(
        pcAbout, QStringLiteral("tvVersion"),
        {
            {"ver 7.0x",
             {{"7.04 Lock and audit consoles on scheduler jobs (Oracle 19)"},
              {"7.02 Table-length statistics console"},
              {"7.00 Hosted installations"}}},
            {"ver 6.0x",
             {{"6.05 Warehouse cube console"},
              {"6.02 Structure validation and table repair"},
              {"6.00 Multi-installation command lists"}}},
            {"ver 5.0x",
             {{"5.10 Saved logon"}, {"5.04 Version check of stored programs"}, {"5.00 Worksheet threads"}}},
            {"ver 4.0x",
             {{"4.12 Restricted Session"},
              {"4.05 Large rollback segment switch"},
              {"4.00 Script directives"}}},
            {"ver 3.0x", {{"3.9 Instalation manager"}, {"3.5 Table structure comparison"}, {"3.0 Projects"}}},
            {"ver 2.3x", {{"2.30 correct PL/SQL structure on server (CR/LF)(31.12.98)"}}},
        });
    tvHints = makeTree(pcAbout, QStringLiteral("tvHints"),
                       {
                           {"Tables",
                            {{"Zorv_util.ZORV_HIST   (history)"},
                             {"Zorv_util.ZORV_PL  (project table)"},
                             {"zorv_util.ZORV_PL_TPL  (templates)"},
                             {"zorv_util.ZORV_EXS   (execute scripts)"},
                             {"Zorv_util.ZORV_PLAN_TABLE  (for EXPLAIN)"},
                             {"Zorv_util.ZORV_INST  (instalation manager)"},
                             {"Zorv_util.ZORVANTSYS  (system parameters)", {{"oracleVersion  "}}}}},
                           {"Procedures/Functions", {{"Zorv_util.GetMemoFiltExs"}}},
                           {"Rights", {{"Acces to ZORV_UTIL tables, procedures,functions"}}},
                           {"Instalation", {{"Instalation file ZORV_PL.SQL"}}},
                           {"Files",
                            {{"Monitor.ini (default parameters)"},
                             {"Macro definitions (path and name is defined in MONITOR.INI)"}}},
                       });
    tvParams = makeTree(
        pcAbout, QStringLiteral("tvParams"),
        {
            {"Calling Syntax",
             {{"ZORV_SQL ActionType Parameter1 Parameter2 Paramater3"},
              {"ZORV_SQL @FileName User Password Server"},
              {"VERSION.TXT on curr.dir. (instances)"}}},
            {"Version Controler ",
             {{"VERSION  VersionFile(with directory, without extension)  Owner  Objects(def.ALL)"}}},
            {"Refreshing Tables",
             {{"REFRESH  efreshFile"}, {"After succesfull operation, file is renamed to a    fileName.COP"}}},
            {"Execute Script",
             {{"SCRIPT ScriptName(without extension)  Directorij"},
              {"Statements end with a line that begins with \"/\""},
              {"#PL/SQL#  file  runs the named file as one PL/SQL block"},
              {"#ENABLE#  [owner.]table  enables the foreign keys that reference the table"},
              {"#DISABLE#  [owner.]table  disables the foreign keys that reference the table"},
              {"#IF<n> condition #ENDIF  stores this and the next n-1 statements when the condition holds"},
              {"#IFNOT<n> condition #ENDIF  the same when the condition does not hold"},
              {"#DECLARE  name value  declares a variable, used as :name: in later statements"},
              {"Example:  SCRIPT ZRV0704 C:\\ZORVANT\\SKRIPTE"}}},
            {"Checking for Invalid Objects and Compile Them (two time pass)", {{"ERRORS"}}},
            {"Show Zorvant LOG", {{"SHOWLOG  Type  nrOfLastRecords"}}},
            {"Large RolbackSegnent ON/OFF", {{"LARGERB ON (OFF)  LRBname"}}},
            {"Restricted Session Enable/Disable", {{"RESTRICTEDLOGIN ENABLE(DISABLE) STOP"}}},
            {"Grant rights", {{"GRANT  Owner  Grantee"}}},
            {"Check Previous Version", {{"LASTVERSIONCHECK  versions, delimited with \",\""}}},
            {"Import table(s)", {{"IMPORT  \"commands\""}}},
            {"Compare table structures", {{"COMPARE  source_file   current_file    difference_file"}}},
            {"Checking for sistem parameters", {{"SISTEM  sistem_file   backup_file"}}},
            {"Executing queries", {{"IZVEDISQL dataFile resultFile"}}},
            {"Checking tables", {{"CHECK_TABLES USER FILTER CASCADE"}}},
            {"Define owner of the objects", {{"OWNER owner"}}},
        });
    tvParams->setRootIsDecorated(false);
    tvParams->setIndentation(12);
    tvParams->expandAll();
    pcAbout->addTab(tvVersion, QStringLiteral("Version"));
    pcAbout->addTab(tvHints, QStringLiteral("Instalation Hints"));
    pcAbout->addTab(tvParams, QStringLiteral("Start Parameters"));
    main->addWidget(pcAbout, 1);

    auto* bottom = new QHBoxLayout;
    btExit = new QPushButton(QStringLiteral("&Exit"), this);
    btExit->setObjectName(QStringLiteral("btExit"));
    connect(btExit, &QPushButton::clicked, this, &TfmAbout::btExitClick);
    bottom->addStretch();
    bottom->addWidget(btExit);
    main->addLayout(bottom);

    setWindowFlag(Qt::Window);
    resize(560, 420);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) centre(this, screen->availableGeometry());
}

void TfmAbout::buildMonitor()
{
    setWindowTitle(QStringLiteral("About"));
    auto* main = new QVBoxLayout(this);
    laProduct = new QLabel(QStringLiteral("SQL ADMINISTRATOR/MONITOR "), this);
    laProduct->setObjectName(QStringLiteral("laProduct"));
    laProduct->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    laProduct->setAlignment(Qt::AlignCenter);
    laSubtitle = new QLabel(QStringLiteral("Nadzor in upravljanje Oracle baz"), this);
    laSubtitle->setObjectName(QStringLiteral("laSubtitle"));
    laSubtitle->setAlignment(Qt::AlignCenter);
    imPicture = picture(this, QStringLiteral("imPicture"), QStyle::SP_DriveNetIcon, 96);
    Button1 = new QPushButton(QStringLiteral("&Zapri"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &TfmAbout::Button1Click);

    main->addWidget(laProduct);
    main->addWidget(laSubtitle);
    main->addWidget(imPicture, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button1);
    bottom->addStretch();
    main->addLayout(bottom);
    resize(320, 260);
    if (parentWidget()) centre(this, parentWidget()->rect());
}
