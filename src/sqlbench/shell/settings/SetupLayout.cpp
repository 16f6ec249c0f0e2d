// The settings window's pages and menu, in the workbench's language.
#include "FormWidgets.h"
#include "Main.h"
#include "Setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using FormWidgets::named;

// Only the exact text SLO selects Slovene; another value, slo included, or a missing main window
// gives English. It is asked while the pages are built, so a language changed in edLanguage shows
// in the next window made, not in this one.
bool slovenian()
{
    return fmMain && fmMain->currLanguage == u"SLO";
}

QString text(const char* english, const char* slovene)
{
    // The literals hold UTF-8 letters such as š and ž, so the conversion has to be fromUtf8;
    // fromLatin1 would turn each of them into two characters.
    return QString::fromUtf8(slovenian() ? slovene : english);
}

QLineEdit* edit(const char* name, QWidget* owner)
{
    return named<QLineEdit>(name, owner);
}

QGroupBox* group(const char* name, const QString& caption, QWidget* owner)
{
    return named<QGroupBox>(name, caption, owner);
}

} // namespace

// Keeps as members the texts that are needed after the pages are built, such as nizTabNOK in
// edDescExit and nizErrNiTabele in sysSysSaveClick. They hold the language the window was built
// in.
void TFmSetup::setLanguageTexts(bool slovene)
{
    nizTrenDir = slovene ? QStringLiteral("Tren.direktorij:") : QStringLiteral("Current dir:");
    nizTrenDat = slovene ? QStringLiteral("Tren.datoteka:") : QStringLiteral("Current file:");
    nizShortcuts = slovene ? QStringLiteral("Okrajšave") : QStringLiteral("Shortcuts");
    nizMacro = slovene ? QStringLiteral("Makroji") : QStringLiteral("Macro");
    nizMcrOK = slovene ? QStringLiteral("Okrajšave/Makroji uspešno shranjeni")
                       : QStringLiteral("ShortCuts/Macros successfuly saved");
    nizMcrErr = slovene ? QStringLiteral("Napaka pri shranjevanje v datoteko:  ")
                        : QStringLiteral("Error on Writing to file ");
    nizErrNiTabele = slovene ? QStringLiteral("Tabela parametrov ZORV_UTIL.ZORVANTSYS ne obstaja!")
                             : QStringLiteral("Parameter table ZORV_UTIL.ZORVANTSYS doesn't exists");
    nizTabNOK = slovene ? QStringLiteral("Po znaku # mora biti število")
                        : QStringLiteral("After # there must be a valid number");
}

// The order of calls matters. The texts come first, because buildParameterPage reads nizTrenDir
// and nizTrenDat; the three pages must exist before their builders put controls on them; and
// buildMenu has to create mmSetup before the layout takes it as its menu bar.
void TFmSetup::buildLayout()
{
    setLanguageTexts(slovenian());
    setWindowTitle(text("Setup", "Nastavitve"));
    pcSetup = named<QStackedWidget>("pcSetup", this);
    TabParam = named<QWidget>("TabParam", pcSetup);
    TabSM = named<QWidget>("TabSM", pcSetup);
    TabSys = named<QWidget>("TabSys", pcSetup);
    for (QWidget* page : {TabParam, TabSM, TabSys})
        pcSetup->addWidget(page);
    buildParameterPage();
    buildMacroPage();
    buildSystemPage();
    buildMenu();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(mmSetup);
    layout->addWidget(pcSetup);
    tiAutoSave = named<QTimer>("tiAutoSave", this);
    // In milliseconds; showEvent starts the timer when autoSave is set. Being single shot, it
    // leads to one save attempt, even if the date format is refused and the window stays open.
    tiAutoSave->setInterval(500);
    tiAutoSave->setSingleShot(true);
}

// Creates every control that fillControls and applyFields use without a null check, group by
// group; a control dropped here must go from both of them as well. The groups are placed only at
// the end, in a grid of three columns.
void TFmSetup::buildParameterPage()
{
    QWidget* p = TabParam;
    // The user and server group.
    QGroupBox* oracle = group("gbOracle", QStringLiteral("Oracle "), p);
    edUser = edit("edUser", oracle);
    edPassword = edit("edPassword", oracle);
    // Masks the display only: text() still returns what was typed, which is how applyFields gets
    // the password.
    edPassword->setEchoMode(QLineEdit::Password);
    edPasswordUtil = edit("edPasswordUtil", oracle);
    edPasswordUtil->setEchoMode(QLineEdit::Password);
    edServer = edit("edServer", oracle);
    cbSavePassword = named<QCheckBox>("cbSavePassword", text("Save ", "Shrani"), oracle);
    edDateFormat = edit("edDateFormat", oracle);
    edZorvantUser = edit("edZorvantUser", oracle);
    edLanguage = edit("edLanguage", oracle);
    edLastnik = edit("edLastnik", oracle);
    auto* oracleForm = new QFormLayout(oracle);
    oracleForm->addRow(text("User:", "Uporabnik:"), edUser);
    oracleForm->addRow(text("Password:", "Geslo:"), edPassword);
    // The second password has no caption. btSaveToDiskClick uses it in place of the first when the
    // user is ZORV_UTIL.
    oracleForm->addRow(QString(), edPasswordUtil);
    oracleForm->addRow(text("Server", "Strežnik:"), edServer);
    oracleForm->addRow(QString(), cbSavePassword);
    oracleForm->addRow(text("Date Format", "Format dat:"), edDateFormat);
    oracleForm->addRow(text("Zorvant User:", "Zorvant upor:"), edZorvantUser);
    oracleForm->addRow(text("Lang:", "Jezik:"), edLanguage);
    oracleForm->addRow(text("Owner:", "Lastnik:"), edLastnik);

    // Folders and files of the tools, each group with its directory and file.
    const auto folderGroup = [&](const char* name, const QString& caption, QLineEdit*& dir, const char* dirName,
                                 QLineEdit*& file, const char* fileName, const QString& fileCaption) {
        // dir and file are references to the member pointers, so the two assignments here are what
        // set edMDQDir, edMDQFile and the like. Passed by value, the members would stay null, and
        // fillControls dereferences them.
        QGroupBox* box = group(name, caption, p);
        dir = edit(dirName, box);
        file = edit(fileName, box);
        auto* form = new QFormLayout(box);
        form->addRow(slovenian() ? nizTrenDir : QStringLiteral("Current Dir:"), dir);
        form->addRow(fileCaption, file);
        return box;
    };
    const QString currentFile = slovenian() ? nizTrenDat : QStringLiteral("Current File:");
    QGroupBox* workSheet = group("gbWorkSheet", text("WorkSheet", "Poizvedbe"), p);
    auto* workSheetBox = new QVBoxLayout(workSheet);
    // folderGroup makes its box as a child of the page; adding it to this layout moves it into the
    // gbWorkSheet group.
    workSheetBox->addWidget(folderGroup("gbMasterDetail", QStringLiteral("Master/Detail"), edMDQDir, "edMDQDir",
                                        edMDQFile, "edMDQFile", currentFile));
    workSheetBox->addWidget(folderGroup("gbPartSQL", text("Part SQL", "Delni SQL"), edPartDir, "edPartDir",
                                        edPartFile, "edPartFile", currentFile));
    QGroupBox* editPL = folderGroup("gbEditPL", text("Edit PL/SQL", "Ažuriranje PL/SQL blokov"), edPLDir, "edPLDir",
                                    edPLFont, "edPLFont", text("Current Font:", "Font:"));
    QGroupBox* script = folderGroup("gbScript", text("Script", "Skripte"), edScriptDir, "edScriptDir", edScriptFile,
                                    "edScriptFile", currentFile);

    QGroupBox* version = group("gbVersion", text("Version Check", "Test verzije"), p);
    edVerUser = edit("edVerUser", version);
    edVerType = edit("edVerType", version);
    edVerFile = edit("edVerFile", version);
    edLastVer = edit("edLastVer", version);
    auto* versionForm = new QFormLayout(version);
    versionForm->addRow(text("User:", "Upor.:"), edVerUser);
    versionForm->addRow(text("Type:", "Tip:"), edVerType);
    versionForm->addRow(text("File:", "Datoteka:"), edVerFile);
    versionForm->addRow(text("Last Ver.:", "Zad.ver.:"), edLastVer);

    QGroupBox* project = group("gbProject", text("Project", "Projekt"), p);
    edPrProject = edit("edPrProject", project);
    edPrType = edit("edPrType", project);
    auto* projectForm = new QFormLayout(project);
    projectForm->addRow(text("Current Project:", "Trenutni projekt:"), edPrProject);
    projectForm->addRow(text("Current Type:", "Trenutni tip:"), edPrType);

    QGroupBox* other = group("gbOther", QString(), p);
    cbEditPLFont = named<QComboBox>("cbEditPLFont", other);
    cbEditPLFont->addItems({QStringLiteral("Ms Sans Serif"), QStringLiteral("Courier New")});
    cbForceOCI = named<QComboBox>("cbForceOCI", other);
    // The items are the stored values themselves: applyFields copies the current text and
    // writeSettings puts it in CURR_FORCE_OCI. Translating them would change the setting, not just
    // the label.
    cbForceOCI->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    cbForceOCI->setToolTip(QStringLiteral("No - when using ORACLE 8 features), Yes - for showing error position in "
                                          "woorksheet, Always NO for versions >=  than 8.0.5"));
    edDesc = edit("edDesc", other);
    edDesc->setToolTip(text("You can type Tabulator as   #9", "Tabulator izberete z nizom #9 "));
    edMacroFile = edit("edMacroFile", other);
    edRefreshDir = edit("edRefreshDir", other);
    edCompareDir = edit("edCompareDir", other);
    cbSmall = named<QCheckBox>("cbSmall", text("Minimized Main Screen", "Minimiziran ekran"), other);
    edTop = edit("edTop", other);
    edLeft = edit("edLeft", other);
    auto* position = new QHBoxLayout;
    position->addWidget(new QLabel(text("Top:", "Vrh:"), other));
    position->addWidget(edTop);
    position->addWidget(new QLabel(text("Left:", "Levo:"), other));
    position->addWidget(edLeft);
    edComment = edit("edComment", other);
    edShowLog = edit("edShowLog", other);
    edLoader = edit("edLoader", other);
    edLargeRB = edit("edLargeRB", other);
    edZorvantDir = edit("edZorvantDir", other);
    cbUnicode = named<QCheckBox>("cbUnicode", QStringLiteral("Unicode"), other);
    cbCharSet = named<QComboBox>("cbCharSet", other);
    // Editable, so that a character set outside the three items below can be typed, and a stored
    // one still shows when fillControls sets it.
    cbCharSet->setEditable(true);
    cbCharSet->addItems({QStringLiteral("OEM"), QStringLiteral("EASTEUROPE"), QStringLiteral("RUSSIAN")});
    edCubeCompany = edit("edCubeCompany", other);
    auto* otherForm = new QFormLayout(other);
    otherForm->addRow(text("Edit PL Font:", "Font"), cbEditPLFont);
    otherForm->addRow(text("Force OCI:", "OCI"), cbForceOCI);
    otherForm->addRow(QStringLiteral("Descriptor(ASC):"), edDesc);
    otherForm->addRow(text("Macro File:", "Makro dat.:"), edMacroFile);
    otherForm->addRow(text("Refresh Dir:", "Osveževalni dir.:"), edRefreshDir);
    otherForm->addRow(text("Compare Dir:", "Primerjalni dir.:"), edCompareDir);
    // A form row takes a widget as its label, so the check box stands in the caption column with
    // the Top and Left edits beside it. The cbUnicode row below is built likewise.
    otherForm->addRow(cbSmall, position);
    otherForm->addRow(text("Comment FIle Dir:", "Dir.za komentarje:"), edComment);
    otherForm->addRow(text("Show Log:", "LOG parametri:"), edShowLog);
    otherForm->addRow(QStringLiteral("Loader:"), edLoader);
    otherForm->addRow(text("Large RB name:", "Ime za LARGERB:"), edLargeRB);
    otherForm->addRow(QStringLiteral("ZORVANT dir: "), edZorvantDir);
    otherForm->addRow(cbUnicode, cbCharSet);
    otherForm->addRow(QStringLiteral(" Cube comp:"), edCubeCompany);

    btChangeParam = FormWidgets::pushButton(p, "btChangeParam", text("Change", "S&premeni"));
    // Save and Exit borrow the main window's captions; the literals serve when there is no main
    // window.
    btSaveToDisk = FormWidgets::pushButton(p, "btSaveToDisk", fmMain ? fmMain->nizSave : QStringLiteral("&Save "));
    btExit = FormWidgets::pushButton(p, "btExit", fmMain ? fmMain->nizExit : QStringLiteral("Exit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {btChangeParam, btSaveToDisk, btExit})
        buttons->addWidget(button);

    auto* columns = new QGridLayout;
    columns->addWidget(oracle, 0, 0);
    columns->addWidget(version, 1, 0);
    columns->addWidget(project, 2, 0);
    columns->addWidget(workSheet, 0, 1);
    columns->addWidget(editPL, 1, 1);
    columns->addWidget(script, 2, 1);
    // Row 0, column 2, spanning 3 rows and 1 column: this long group stands beside the three
    // groups stacked in each of the other columns.
    columns->addWidget(other, 0, 2, 3, 1);
    auto* page = new QVBoxLayout(p);
    page->addLayout(columns);
    page->addLayout(buttons);
}

// Lays out one file bar over two stacked views, the shortcut table and the popup macros. Both
// views belong to the file named in edShortFile, so the bar stays outside pcSM and visible with
// either.
void TFmSetup::buildMacroPage()
{
    QWidget* p = TabSM;
    edShortFile = edit("edShortFile", p);
    btRead = FormWidgets::pushButton(p, "btRead", text("&Read", "&Preberi"));
    sbNew = FormWidgets::toolButton(p, "sbNew", QStyle::SP_FileDialogNewFolder, text("New Macro", "Nov makro"));
    sbDelete = FormWidgets::toolButton(p, "sbDelete", QStyle::SP_TrashIcon, text("Delete Macro", "Briši makro"));
    sbSave = FormWidgets::toolButton(p, "sbSave", QStyle::SP_DialogSaveButton, text("Save", "Shrani"));
    laStat = FormWidgets::label(p, "laStat", QString());
    // laStat starts empty, so its width is reserved for the word Okrajšave plus 8 pixels. A text
    // no wider than that can appear without shifting the bar's other controls.
    laStat->setMinimumWidth(laStat->fontMetrics().horizontalAdvance(QStringLiteral("Okrajšave")) + 8);
    auto* fileBar = new QHBoxLayout;
    fileBar->addWidget(new QLabel(text("File:", "Datoteka:"), p));
    fileBar->addWidget(edShortFile, 1);
    fileBar->addWidget(btRead);
    fileBar->addWidget(sbNew);
    fileBar->addWidget(sbDelete);
    fileBar->addWidget(sbSave);
    fileBar->addWidget(laStat);

    pcSM = named<QStackedWidget>("pcSM", p);
    tsShortcuts = named<QWidget>("tsShortcuts", pcSM);
    sgMacro = named<QTableWidget>("sgMacro", 0, 2, tsShortcuts);
    sgMacro->horizontalHeader()->setStretchLastSection(true);
    sgMacro->verticalHeader()->hide();
    (new QVBoxLayout(tsShortcuts))->addWidget(sgMacro);
    tsMacros = named<QWidget>("tsMacros", pcSM);
    auto* popupTitle = named<QLabel>("laPopUp", QStringLiteral("PopUp Text"), tsMacros);
    sgMC = named<QListWidget>("sgMC", tsMacros);
    // Rows can be dragged to a new place within the list, but nothing is taken from outside.
    // moveMacro takes the macro's body along on such a drag.
    sgMC->setDragDropMode(QAbstractItemView::InternalMove);
    sgMC->setMaximumWidth(240);
    meMacro = named<QPlainTextEdit>("meMacro", tsMacros);
    // Without wrapping, each line on screen is a line of the macro body, and long ones scroll.
    meMacro->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* list = new QVBoxLayout;
    list->addWidget(popupTitle);
    list->addWidget(sgMC);
    auto* macros = new QHBoxLayout(tsMacros);
    macros->addLayout(list);
    // Stretch 1 against none for the list column gives the memo the spare width, and the list
    // stays within its 240 pixels.
    macros->addWidget(meMacro, 1);
    pcSM->addWidget(tsShortcuts);
    pcSM->addWidget(tsMacros);

    auto* page = new QVBoxLayout(p);
    page->addLayout(fileBar);
    page->addWidget(pcSM, 1);
}

// edSysVersion is left empty here; showSystemParameter fills it when the page is opened from the
// menu. The save button on this page writes to the database table and is separate from
// btSaveToDisk, which writes the INI file.
void TFmSetup::buildSystemPage()
{
    QWidget* p = TabSys;
    edSysVersion = edit("edSysVersion", p);
    sysSysSave = FormWidgets::pushButton(p, "sysSysSave", text("&Save ", "Shrani"));
    sysExit = FormWidgets::pushButton(p, "sysExit", fmMain ? fmMain->nizExit : QStringLiteral("Exit"));
    auto* form = new QFormLayout;
    form->addRow(text("Oracle Version:", "Verzija Oracla"), edSysVersion);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sysSysSave);
    buttons->addWidget(sysExit);
    buttons->addStretch();
    auto* page = new QVBoxLayout(p);
    page->addLayout(form);
    page->addLayout(buttons);
    page->addWidget(named<QLabel>("laSysNote",
                                  text("All parameters are in table    ZORV_UTIL.Zorvant.sys",
                                       "Vse nastavitve so v tabeli   ZORV_UTIL.ZorvantSys"),
                                  p));
    page->addStretch();
}

void TFmSetup::buildMenu()
{
    mmSetup = named<QMenuBar>("mmSetup", this);
    // Wraps a handler for use as a menu action. The inner lambda copies handler, because the
    // parameter is gone by the time the user picks the action; a reference to it would dangle.
    const auto guarded = [this](void (TFmSetup::*handler)()) {
        return [this, handler] { FormWidgets::guarded([this, handler] { (this->*handler)(); }); };
    };
    QMenu* file = mmSetup->addMenu(text("File", "&Datoteka"));
    // Saves the settings from whichever page is showing, then closes the window. The macro lists
    // are not part of it; they have sbSave.
    file->addAction(text("Save", "&Shrani"), this, guarded(&TFmSetup::btSaveToDiskClick));
    mmSetup->addAction(text("Params", "&Parametri"), this, guarded(&TFmSetup::showParameters));
    QMenu* macros = mmSetup->addMenu(text("Shortcuts/Macros", "&Okrajšave/makroji"));
    macros->addAction(text("ShortCuts", "Okrajšave"), this, guarded(&TFmSetup::showShortcuts));
    macros->addAction(text("Macros-PopUp", "Makroji"), this, guarded(&TFmSetup::showMacros));
    mmSetup->addAction(text("Special", "&Specialne nastavitve"), this, guarded(&TFmSetup::showSystemParameter));
    // Goes to reject like the two Exit buttons, closing the window without a call to apply.
    mmSetup->addAction(fmMain ? fmMain->nizExit : QStringLiteral("Exit"), this, &QDialog::reject);
}
