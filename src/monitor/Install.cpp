#include "Install.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "InstallScript.h"
#include "PasswordMask.h"
#include "Paths.h"
#include "TOracleQuery.h"
#include "TextFile.h"
#include "fmMonitor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmInstall::TfmInstall(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmInstall"));
    setWindowTitle(QStringLiteral("Instalacija"));
    auto* heading = new QLabel(QStringLiteral("INSTALACIJA"), this);
    heading->setObjectName(QStringLiteral("laHeading"));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    edFile = new QLineEdit(this);
    edFile->setObjectName(QStringLiteral("edFile"));
    edFile->setReadOnly(true);
    edUser = new QLineEdit(this);
    edUser->setObjectName(QStringLiteral("edUser"));
    edUser->setReadOnly(true);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Datoteka:"), edFile);
    fields->addRow(QStringLiteral("Uporabnik:"), edUser);
    meMessage = new QPlainTextEdit(this);
    meMessage->setObjectName(QStringLiteral("meMessage"));
    meMessage->setReadOnly(true);
    meMessage->setPlainText(QStringLiteral(
        "Instalacija  Monitorjevih tables, pravic and procedur  je potrebna samo pri prvem instaliranju !"));
    meUkaz = new QPlainTextEdit(this);
    meUkaz->setObjectName(QStringLiteral("meUkaz"));
    meUkaz->setReadOnly(true);
    meUkaz->hide();
    btInstalacija = new QPushButton(QStringLiteral("&Instalacija"), this);
    btInstalacija->setObjectName(QStringLiteral("btInstalacija"));
    btIzhod = new QPushButton(QStringLiteral("Izhod"), this);
    btIzhod->setObjectName(QStringLiteral("btIzhod"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btInstalacija);
    buttons->addWidget(btIzhod);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(fields);
    layout->addWidget(meMessage, 1);
    layout->addWidget(meUkaz, 2);
    layout->addLayout(buttons);
    resize(560, 420);
    FormWidgets::onClick(btInstalacija, this, &TfmInstall::btInstalacijaClick);
    connect(btIzhod, &QPushButton::clicked, this, &QWidget::close);
}

void TfmInstall::FormActivate()
{
    edFile->setText(monitor_.currSQLVersion);
    TOracleQuery query;
    query.SetSession(monitor_.osOracle);
    query.SetSQLText(QStringLiteral("select user from dual "));
    query.Execute();
    edUser->setText(query.Eof() ? QString() : query.FieldAsString(0));
}

QString TfmInstall::scriptPath(const QString& name)
{
    const QString here = win::resolvePathCaseInsensitive(QDir::current().filePath(name));
    return QFileInfo::exists(here) ? here : win::programFile(name);
}

void TfmInstall::btInstalacijaClick()
{
    meUkaz->show();
    btInstalacija->setEnabled(false);
    if (edUser->text() != u"ZORV_UTIL") {
        Dialogs::showMessage(QStringLiteral("CONNECT AS ZORV_UTIL USER (with DBA rights)"));
        return;
    }
    const QString path = scriptPath(edFile->text());
    const auto text = QFileInfo::exists(path) ? win::readTextFile(path) : std::nullopt;
    if (!text) {
        Dialogs::showMessage(QStringLiteral("FILE ") + edFile->text() + QStringLiteral(" DOESN'T EXISTS"));
        return;
    }
    meMessage->clear();
    QString lines = *text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const bool error = runStatements(InstallScript::statements(lines.split(u'\n')));
    btInstalacija->setEnabled(true);
    Dialogs::showMessage(error ? QStringLiteral("INSTALATION INCOMPLETE")
                               : QStringLiteral("END OF INSTALATION"));
    close();
}

bool TfmInstall::runStatements(const QStringList& statements)
{
    bool error = false;
    TOracleQuery statement;
    statement.setObjectName(QStringLiteral("quInstall"));
    statement.SetSession(monitor_.osOracle);
    statement.SetDebug(monitor_.debugFlag);
    for (const QString& raw : statements) {
        meUkaz->setPlainText(ora::maskedStatement(raw));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const QString text = InstallScript::clean(raw);
        if (text.isEmpty()) continue;
        try {
            statement.SetSQLText(text);
            statement.Execute();
        } catch (const std::exception& failure) {
            meMessage->setPlainText(QString::fromUtf8(failure.what()));
            // Dropping what an earlier installation left may fail on the first one.
            if (text.startsWith(QStringLiteral("DROP "), Qt::CaseInsensitive)) continue;
            meMessage->show();
            const bool goOn = Dialogs::messageBox(QStringLiteral("SQL ERROR!  Continue? "), mtConfirmation,
                                                  {mbYes, mbNo}) == mrYes;
            meMessage->hide();
            error = true;
            if (!goOn) break;
        }
    }
    return error;
}
