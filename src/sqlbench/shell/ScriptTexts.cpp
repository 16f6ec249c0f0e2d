#include "ScriptTexts.h"

#include "Main.h"
#include "Script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

ScriptTexts ScriptTexts::forLanguage(bool slovenian)
{
    ScriptTexts t;
    if (slovenian) {
        t.caption = QStringLiteral("IZVAJANJE SKRIPT");
        t.noActiveScript = QStringLiteral("VNESI AKTIVNO SKRIPTO");
        t.notEmpty = QStringLiteral("SKRIPTA NI PRAZNA :");
        t.records = QStringLiteral("ZAPISOV");
        t.deletePermanent = QStringLiteral("BRISANJE (DOKONČNO)?");
        t.runOk = QStringLiteral("USPEŠNO IZVEDENE SKRIPTE");
        t.runNok = QStringLiteral("NEUSPEŠNO IZVEDENE SKRIPTE");
        t.oneOk = QStringLiteral("USPEŠNO IZVEDENA SKRIPTA");
        t.oneNok = QStringLiteral("NEUSPEŠNO IZVEDENA SKRIPTA");
        t.reset = QStringLiteral("SPREMENI STATUS NA NEIZVRŠENO?");
        t.nothingChosen = QStringLiteral("NI IZBRANIH SKRIPT !");
        t.deleteChosen = QStringLiteral("BRISANJE IZBRANIH SKRIPT");
        t.all = QStringLiteral("VSI");
        t.noFile = QStringLiteral("Definiraj datoteko!");
        t.missingFile = QStringLiteral(" NE OBSTAJA !");
        t.loadError = QStringLiteral("NAPAKA PRI DODAJANJU SKRIPTE   Številka:");
        t.noStatement = QStringLiteral("SKRIPTA NIMA NOBENEGA UKAZA: ");
        t.lastVersion = QStringLiteral("Zadnja verzija:");
        t.keysEnabledAgain = QStringLiteral("Skripta je končala pred #ENABLE#; ponovno vključeni tuji ključi:");
        t.keysStayDisabled = QStringLiteral("NAPAKA: ti tuji ključi ostajajo izključeni:");
        t.types = {QStringLiteral("N - NEIZVRŠENI"), QStringLiteral("X - IZVRŠENI"),
                   QStringLiteral("D - BRISANI"), QStringLiteral("E - NAPAKE")};
        t.statisticsHeadings = {QStringLiteral("Skripta"),    QStringLiteral("Uporabnik"),
                                QStringLiteral("Datum"),      QStringLiteral("OK"),
                                QStringLiteral("Neizvedene"), QStringLiteral("Napake"),
                                QStringLiteral("Brisane")};
    } else {
        t.caption = QStringLiteral("EXECUTE SCRIPT");
        t.noActiveScript = QStringLiteral("ENTER ACTIVE SCRIPT");
        t.notEmpty = QStringLiteral("SCRIPT IS NOT EMPTY :");
        t.records = QStringLiteral("RECORDS");
        t.deletePermanent = QStringLiteral("DELETE (PERMANENT)?");
        t.runOk = QStringLiteral("SCRIPTS EXECUTED OK");
        t.runNok = QStringLiteral("SCRIPTS EXECUTED NOK");
        t.oneOk = QStringLiteral("SCRIPT EXECUTED OK");
        t.oneNok = QStringLiteral("SCRIPT EXECUTED NOK");
        t.reset = QStringLiteral("CHANGE STATUS TO NOT EXECUTED?");
        t.nothingChosen = QStringLiteral("THERE ARE NO CHOOSEN SCRIPTS !");
        t.deleteChosen = QStringLiteral("DELETE CHOOSEN SCRIPTS");
        t.all = QStringLiteral("ALL");
        t.noFile = QStringLiteral("No file defined!");
        t.missingFile = QStringLiteral(" DOESN'T  EXISTS !");
        t.loadError = QStringLiteral("ERROR ON ADDING SCRIPT   Number:");
        t.noStatement = QStringLiteral("THE SCRIPT HOLDS NO STATEMENT: ");
        t.lastVersion = QStringLiteral("Last version:");
        t.keysEnabledAgain = QStringLiteral("The script ended before its #ENABLE#; foreign keys enabled again:");
        t.keysStayDisabled = QStringLiteral("ERROR: these foreign keys stay disabled:");
        t.types = {QStringLiteral("N - NOT EXECUTED"), QStringLiteral("X - EXECUTED"),
                   QStringLiteral("D - DELETED"), QStringLiteral("E - ERRORS")};
        t.statisticsHeadings = {QStringLiteral("Script"),       QStringLiteral("User"),
                                QStringLiteral("Date"),         QStringLiteral("OK"),
                                QStringLiteral("Not Executed"), QStringLiteral("Errors"),
                                QStringLiteral("Deleted")};
    }
    t.types << QStringLiteral("A - ") + t.all;
    t.toExecute = QStringLiteral("To execute:");
    t.notSelected = QStringLiteral("NI IZBRANEGA");
    return t;
}

QString ScriptTexts::type(QChar status) const
{
    for (const QString& entry : types)
        if (entry.startsWith(status)) return entry;
    return {};
}

void TfmScript::setLanguageTexts()
{
    const bool slovenian = fmMain && fmMain->currLanguage == u"SLO";
    texts_ = ScriptTexts::forLanguage(slovenian);
    const QSignalBlocker quietType(cbShowType);
    const QSignalBlocker quietFind(cbFIndStat);
    const QSignalBlocker quietStat(cbStat);
    for (QComboBox* box : {cbShowType, cbFIndStat}) {
        const QString shown = box->currentText();
        box->clear();
        box->addItems(texts_.types);
        box->setCurrentText(shown);
    }
    cbStat->clear();
    cbStat->addItems(texts_.types.mid(0, 4));
    cbStat->addItem(texts_.all);
    cbStat->setCurrentIndex(4);
    if (!slovenian) return;

    btStop->setText(fmMain->nizStop);
    btCommit->setText(fmMain->nizCommit);
    btRollback->setText(fmMain->nizRollback);
    const std::pair<QWidget*, const char*> hints[] = {
        {tbOpenF, "Odpri datoteko"},
        {tbRun, "Izvedi"},
        {tbLargeRB, "Velik RB ONLINE"},
        {ToolButton2, "Napake"},
        {tbExit, "Izhod"},
        {tbDeleteMore, "Brisanje skript"},
        {cbAllScripts, "Delete - brisanje izbrane skripte"},
        {spExecOne, "Izvedi trenutno skripto"},
        {spExecAllScript, "Izvedi vse skripte"},
        {sbNeizvedeno, "Postavi status neizvedeno na vseh izbranih skriptah"},
        {spDelete, "Postavi status brisan na trenutni skripti"},
        {spDeleteAll, "Postavi status brisan na vse izbranih skriptah"},
        {edFilter, "Filter na skripte"},
        {edNapaka, "Filter na napake"},
    };
    for (const auto& [widget, hint] : hints)
        widget->setToolTip(QString::fromUtf8(hint));
    const std::pair<QPushButton*, const char*> buttons[] = {
        {btDelete, "BRISANJE IZBRANIH SKRIPT"}, {spFltScript, "Osveži"},    {btScriptPut, "Shrani v tabelo"},
        {btSaveScript, "Shrani skripto"},       {btStatRefresh, "&Osveži"}, {btFind, "&Osveži"},
        {btShowScript, "Prikaži skripto"},
    };
    for (const auto& [button, caption] : buttons)
        button->setText(QString::fromUtf8(caption));
    const std::pair<QLabel*, const char*> labels[] = {
        {laAllScripts, "Aktivna skripta:"},
        {laNapaka, "Flt/Napaka"},
        {laSkripta, "Skripta:"},
        {laShowType, " Tip:"},
        {laCurrent, "Trenutna"},
        {laErrors, "Napaka"},
        {laScriptNumber, "Številka skripte:"},
        {laStatScript, "Filter za ime skripte:"},
        {laFindScript, "Filter za ime skripte:"},
        {laFindErr, "Flt/Napaka"},
    };
    for (const auto& [label, caption] : labels)
        label->setText(QString::fromUtf8(caption));
    const std::pair<QCheckBox*, const char*> boxes[] = {
        {cbStopOnError, "Stop na nap."},
        {cbThread, "ozadje"},
        {cbMess, "Spor"},
        {cbN, "Skripte z neizvršenimi ukazi"},
        {cbE, "Skripte z ukazi z napakami"},
        {cbD, "Skripte z brisanimi ukazi"},
    };
    for (const auto& [box, caption] : boxes)
        box->setText(QString::fromUtf8(caption));
}
