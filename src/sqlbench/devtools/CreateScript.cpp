#include "CreateScript.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "Paths.h"
#include "Project.h"
#include "ScriptFiles.h"
#include "TOracleDataSet.h"
#include "TextFile.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Rows at or beyond this distance from 0 stay out of the script.
constexpr int kOutOfRuns = 100;

} // namespace

TfmCreateScript::TfmCreateScript(TfmProject& project, QWidget* parent) : QDialog(parent), project_(project)
{
    setObjectName(QStringLiteral("fmCreateScript"));
    buildLayout();
    SetLanguage();
    gather();
}

void TfmCreateScript::buildLayout()
{
    using FormWidgets::named;
    laName = FormWidgets::label(this, "laName", QStringLiteral("Script Name:"));
    edName = FormWidgets::upperEdit(this, "edName");
    edFolder = named<QLineEdit>("edFolder", this);
    edFolder->setText(QDir::currentPath());
    btFolder = FormWidgets::toolButton(this, "btFolder", QStyle::SP_DirOpenIcon, QStringLiteral("Folder"));
    btCreate = FormWidgets::pushButton(this, "btCreate", QStringLiteral("&Generate Script"));
    btClose = FormWidgets::pushButton(this, "btClose", QStringLiteral("Close"));
    meCreate = named<QPlainTextEdit>("meCreate", this);
    meCreate->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* top = new QHBoxLayout;
    top->addWidget(laName);
    top->addWidget(edName);
    top->addWidget(edFolder, 1);
    top->addWidget(btFolder);
    top->addWidget(btCreate);
    top->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(meCreate, 1);
    resize(720, 520);
    FormWidgets::onClick(btCreate, this, &TfmCreateScript::btCreateClick);
    FormWidgets::onClick(btFolder, this, &TfmCreateScript::btFolderClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmCreateScript::SetLanguage()
{
    setWindowTitle(QStringLiteral("CREATE SCRIPT"));
    nizDef = QStringLiteral("DEFINE SCRIPT NAME!");
    nizPrep = QStringLiteral("SCRIPT IS PREPARED");
    if (!MainLink::slovenian()) return;
    setWindowTitle(QStringLiteral("KREIRANJE SKRIPTE"));
    laName->setText(QStringLiteral("Ime skripte:"));
    btCreate->setText(QStringLiteral("Generiraj skripto"));
    nizDef = QStringLiteral("Definiraj ime skripte!");
    nizPrep = QStringLiteral("Skripta je pripravljena");
}

void TfmCreateScript::gather()
{
    meCreate->clear();
    meCreate->hide();
    const QString type = project_.cbType->currentText();
    // Without a type the typed passes come first; the last takes the rows stored as "ALL"
    // only, so that no file is joined twice.
    const QStringList passes = type.isEmpty() ? QStringList{"PACKAGE", "FUNCTION", "PROCEDURE", "TRIGGER", "ALL"}
                                              : QStringList{type};
    for (const QString& pass : passes)
        if (!gatherPass(pass)) break;
    meCreate->show();
}

bool TfmCreateScript::gatherPass(const QString& type)
{
    project_.queryList(type);
    TOracleDataSet& rows = *project_.quZORV_PL;
    QStringList lines;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (std::abs(rows.FieldByName(QStringLiteral("POSITION")).AsString().toInt()) >= kOutOfRuns) continue;
        if (type == u"ALL" && project_.cbType->currentText().isEmpty() &&
            rows.FieldByName(QStringLiteral("TYPE")).AsString() != u"ALL")
            continue;
        const QString file = project_.currentFile();
        const std::optional<ScriptFiles::Content> content = ScriptFiles::read(file);
        if (!content) {
            meCreate->appendPlainText(lines.join(u'\n'));
            Dialogs::showError(QStringLiteral("Cannot open file %1").arg(file));
            return false;
        }
        lines << content->text << QStringLiteral("/");
    }
    if (!lines.isEmpty()) meCreate->appendPlainText(lines.join(u'\n'));
    return true;
}

void TfmCreateScript::btFolderClick()
{
    const QString folder = Dialogs::getExistingDirectory(this, btFolder->toolTip(), edFolder->text());
    if (!folder.isEmpty()) edFolder->setText(folder);
}

void TfmCreateScript::btCreateClick()
{
    if (edName->text().isEmpty()) {
        Dialogs::showMessage(nizDef);
        return;
    }
    const QString path = win::joinPath(edFolder->text(), edName->text().toUpper() + QStringLiteral(".SQL"));
    // Told done only once the whole file is on disk.
    if (const QString problem = win::writeAnsiLines(path, meCreate->toPlainText().split(u'\n')); !problem.isEmpty()) {
        Dialogs::showError(problem);
        return;
    }
    Dialogs::showMessage(nizPrep);
}
