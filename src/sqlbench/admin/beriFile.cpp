/*
 * Lets the user name a server folder and file and shows the file's text, fetched by an anonymous
 * PL/SQL block that runs UTL_FILE on the server. The constructor builds the widgets and two
 * queries first, then asks the database for a folder to put in the path box. Read passes both
 * boxes to the block as binds and takes the text back in one string bind, so a failed open arrives
 * as a message in that same bind and not as an error.
 */
#include "beriFile.h"

#include "CodeEditor.h"
#include "EditorTools.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "ReturnKey.h"
#include "TOracleQuery.h"
#include "TextViewBar.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;

namespace {

// Reads the file line by line; a file that cannot be opened, or that grows to 32 000
// characters, says so in the text.
const char* const kReadFile[] = {
    "DECLARE",
    "  f     UTL_FILE.FILE_TYPE;",
    "  line  VARCHAR2(3000);",
    "  text  VARCHAR2(32767);",
    "BEGIN",
    "  :retNiz := '';",
    "  BEGIN",
    "    f := UTL_FILE.FOPEN(:direktorij, :datoteka, 'r', 3000);",
    "  EXCEPTION",
    "    WHEN OTHERS THEN",
    "      :retNiz := 'NE MOREM ODPRETI DATOTEKE ';",
    "      RETURN;",
    "  END;",
    "  LOOP",
    "    BEGIN",
    "      UTL_FILE.GET_LINE(f, line);",
    "    EXCEPTION",
    "      WHEN NO_DATA_FOUND THEN EXIT;",
    "    END;",
    "    IF NVL(LENGTH(text), 0) + NVL(LENGTH(line), 0) >= 32000 THEN",
    "      text := text || CHR(13) || CHR(10) || CHR(13) || CHR(10) || 'PREVELIKA DATOTEKA';",
    "      EXIT;",
    "    END IF;",
    "    text := text || CHR(13) || CHR(10) || line;",
    "  END LOOP;",
    "  UTL_FILE.FCLOSE(f);",
    "  :retNiz := text;",
    "END;",
};

} // namespace

TfmBeriFile::TfmBeriFile(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmBeriFile"));
    buildLayout();
    resize(720, 520);
    // Needs the widgets of buildLayout, because it replaces the texts of labels and buttons.
    SetLanguage();
    FormWidgets::guarded([this] {
        quBeriPot->Execute();
        // The folder is only a starting value; btReadClick takes whatever the box holds at the
        // time.
        edPath->setText(quBeriPot->GetVariable(QStringLiteral("retPot")).asText());
    });
}

void TfmBeriFile::buildLayout()
{
    quBeriPot = MainLink::query(this, "quBeriPot",
                                {QStringLiteral("begin"), QStringLiteral(":retPot:=zarn.pckOsnUtil.getPot;"),
                                 QStringLiteral("end;")});
    quBeriPot->DeclareVariable(QStringLiteral("retPot"), otString);
    QStringList block;
    for (const char* line : kReadFile)
        block << QString::fromLatin1(line);
    quBeri = MainLink::query(this, "quBeri", block);
    // These names must match the binds in kReadFile: the first two carry input, retNiz brings back
    // the text or the message.
    for (const char* name : {"direktorij", "datoteka", "retNiz"})
        quBeri->DeclareVariable(QString::fromLatin1(name), otString);

    laPath = label(this, "laPath", QStringLiteral("Directory:"));
    edPath = named<QLineEdit>("edPath", this);
    laFileName = label(this, "laFileName", QStringLiteral("File Name:"));
    edFileName = named<QLineEdit>("edFileName", this);
    btRead = pushButton(this, "btRead", QStringLiteral("&Read"));
    ReturnKey::setDefaultButton(*this, btRead);
    btExit = pushButton(this, "btExit", QStringLiteral("Exit"));
    meTekst = named<CodeEditor>("meTekst", this);
    tbTekst = new TextViewBar(*meTekst, this);

    auto* fields = new QFormLayout;
    fields->addRow(laPath, edPath);
    fields->addRow(laFileName, edFileName);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btRead);
    buttons->addWidget(btExit);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tbTekst);
    layout->addWidget(meTekst, 1);
    layout->addWidget(tbTekst->tools->findBar());

    FormWidgets::onClick(btRead, this, &TfmBeriFile::btReadClick);
    FormWidgets::onClick(btExit, this, &TfmBeriFile::btExitClick);
    // Enter in either box goes through the button's click, so it takes the same path as the mouse.
    for (QLineEdit* edit : {edPath, edFileName})
        connect(edit, &QLineEdit::returnPressed, btRead, &QPushButton::click);
}

void TfmBeriFile::SetLanguage()
{
    setWindowTitle(QStringLiteral("Read  Oracle's file"));
    // Outside Slovenian the captions given in buildLayout stay as they are.
    if (!MainLink::slovenian()) return;
    setWindowTitle(QStringLiteral("Prikaži Oracle datoteko"));
    laPath->setText(QStringLiteral("Direktorij"));
    laFileName->setText(QStringLiteral("Datoteka"));
    btRead->setText(QStringLiteral("&Beri"));
    btExit->setText(QStringLiteral("&Konec"));
}

void TfmBeriFile::btReadClick()
{
    quBeri->SetVariable(QStringLiteral("direktorij"), edPath->text());
    quBeri->SetVariable(QStringLiteral("datoteka"), edFileName->text());
    quBeri->Execute();
    const ora::Value result = quBeri->GetVariable(QStringLiteral("retNiz"));
    // Oracle treats an empty string as NULL, and the block's text stays NULL for a file without
    // lines, so that case shows an empty view.
    QString text = result.isNull() ? QString() : result.asText();
    meTekst->clear();
    // The block puts CR LF before each line, the first included: a file with the lines a and b
    // arrives as "\r\na\r\nb" and is shown as "\na\nb".
    meTekst->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TfmBeriFile::btExitClick()
{
    FormWidgets::closeToolWindow(*this);
}
