// The worksheet's texts in English and, when the program speaks Slovenian, in Slovenian.
#include "Main.h"
#include "fmWorkSheet.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

// Sets the worksheet's message strings and, when the main window's language is SLO, the captions
// and tooltips of its controls. The strings get their English values first and the Slovenian
// branch overwrites them, so they are filled in either case. The controls are treated differently:
// apart from the run button's tooltip they are touched only in the Slovenian branch, and in
// English they keep the captions createLayout gave them. Control pointers are used without a
// check, so createLayout has to run first.
void TfmWorkSheet::SetLanguage()
{
    nizSpExeHint = QStringLiteral("Execute");
    nizSpExeHintBreak = QStringLiteral("Break");
    nizComCur = QStringLiteral("Commit current transaction");
    nizCloseForm = QStringLiteral("Error on closing form !");
    nizErrStat = QStringLiteral("Error on statistic!");
    nizErrHist = QStringLiteral("NO HISTORY TABLE (ZORV_UTIL.ZORV_HIST) DEFINED");
    nizErrHistHead = QStringLiteral("THE HEAD OF THE HISTORY (ZORV_UTIL.ZORV_HIST) CANNOT BE READ");
    nizErrExp = QStringLiteral("FIRST CLOSE CURRENT TRANSACTION!");
    nizErrOn = QStringLiteral("ERROR ON:");
    nizErrStr = QStringLiteral("String is not DELPHI Query like string");
    // The comparison is exact and case-sensitive. A code such as "slo", or an empty one, leaves
    // the English strings in place.
    if (fmMain->currLanguage == u"SLO") {
        nizSpExeHint = QStringLiteral("izvedi");
        nizSpExeHintBreak = QStringLiteral("Prekini");
        nizComCur = QStringLiteral("Shrani trenutno transakcijo?");
        nizCloseForm = QStringLiteral("Napaka pri zapiranju forme!");
        nizErrStat = QStringLiteral("Napaka na statistikah!");
        nizErrHist = QStringLiteral("Tabela za zgodovino ne obstaja (ZORV_UTIL.ZORV_HIST)");
        nizErrHistHead = QStringLiteral("Glave zgodovine (ZORV_UTIL.ZORV_HIST) ni mogoče prebrati");
        nizErrExp = QStringLiteral("Najprej zapri trenutno transakcijo!");
        nizErrOn = QStringLiteral("Napaka na:");
        nizErrStr = QStringLiteral("Niz ni tipa DELPHI SQL !");

        setWindowTitle(QStringLiteral("SQL Poizvedbe"));
        // Captions with letters such as č are plain char literals decoded by fromUtf8, so the
        // source has to stay encoded as UTF-8. An ampersand marks the access key: "P&rikaz" opens
        // with Alt+R.
        const std::pair<QMenu*, const char*> menus[] = {{mmFile, "Prijava/Odjava"},
                                                        {mmView, "P&rikaz"},
                                                        {mmSetup, "Nastavitve"},
                                                        {mmUtilities, "Dodatki"}};
        for (const auto& [menu, caption] : menus)
            menu->setTitle(QString::fromUtf8(caption));
        // setText changes just the caption. Check marks, object names and connections of the
        // actions survive, so the texts can be set after the menus are wired.
        const std::pair<QAction*, const char*> items[] = {
            {mmConnect, "&Prijava"},
            {mmDisconnect, "&Odjava"},
            {Open2, "O&dpri"},
            {Save2, "&Shrani"},
            {SaveAs1, "Shrani &kot"},
            {SelectGrid1, "Podatki"},
            {mmStatisticsView, "Statistike"},
            {Response1, "Izhodni ekran"},
            {mmStatistics, "Vklop okna za stat."},
            {mmQueryAllRecords, "Zajem vseh zapisov"},
            {mmQueryByExample, "Lokalne poizvedbe"},
            {mmDBMS_Output, "Prikaz DBMS_OUTPUT"},
            {mmClearOutputON, "Brisanje ekrana"},
            {mmEchoON, "Eho VKLOPLJEN"},
            {PrepareSelectStatement1, "Pripravi SQL stavek"},
            {ExecuteFunction1, "Funkcije/Procedure"},
            {CovertDelphiString1, "Pretvori Delphi niz"},
            {MakeQueryLive1, "Naredi \"live\" poizvedbo"},
            {LargeRBONLINE, "LARGERB ONLINE"},
            {mmHistory, "Zgodovina"},
            {Help1, "Pomoč"}};
        for (const auto& [item, caption] : items)
            item->setText(QString::fromUtf8(caption));
        // These three texts are copied from the main window, which must already hold them in the
        // chosen language. A later change there does not reach these controls.
        Exit1->setText(fmMain->nizExit);
        btCommit->setText(fmMain->nizCommit);
        btRollback->setText(fmMain->nizRollback);
        // spExe is left out because its tooltip changes during a run and is set from nizSpExeHint
        // at the end.
        const std::pair<QToolButton*, const char*> hints[] = {{spConvertToAscii, "Pretvori v niz"},
                                                              {spBack, "Prejšnji ukaz"},
                                                              {spNext, "Naslednji ukaz"},
                                                              {spClearMemo, "Briši"},
                                                              {spExplain, "Razloži potek poizvedbe"},
                                                              {btLive, "\"Live\" poizvedba"},
                                                              {spSaveHist, "Shrani poizvedbo"}};
        for (const auto& [button, hint] : hints)
            button->setToolTip(QString::fromUtf8(hint));
        // laUser and laName1 share a text because each labels the user field of its own page.
        const std::pair<QLabel*, const char*> labels[] = {{laTimeCaption, "Čas:"},  {laStatTitle, "STATISTIKE"},
                                                          {laUser, "Upor:"},        {laName1, "Upor:"},
                                                          {laName, "Ime:"},         {laTebela, "Tabela:"}};
        for (const auto& [label, caption] : labels)
            label->setText(QString::fromUtf8(caption));
        btRefresh->setText(QStringLiteral("&Osveži"));
        btInsert->setText(QStringLiteral("&Pripravi stavek"));
        btStavek->setText(QStringLiteral("Stavek"));
        cbLive->setText(QStringLiteral("\"Live\" stavek"));
    }
    // Runs for both languages and gives the button its idle tip. spExeClick replaces it with
    // nizSpExeHintBreak while a statement runs.
    spExe->setToolTip(nizSpExeHint);
}
