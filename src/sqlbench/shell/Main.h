#pragma once

#include <QMainWindow>
#include <QString>

class QMdiArea;

// The workbench's main window: the MDI frame of zorv_sql that holds the program-wide
// settings and state the tool windows read.
class TfmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfmMain(QWidget* parent = nullptr);
    ~TfmMain() override;

    // Fills the language texts and the title's version part; Slovenian when currLanguage
    // is "SLO", English otherwise.
    void setLanguageTexts();

    QMdiArea* mdiArea = nullptr;

    // Settings (MONITOR.INI, section PL/SQL)
    QString currLanguage;

    // The frame caption before the logon
    QString mainString;

    // Language texts
    QString nizMain;
    QString nizError;
    QString nizErrorRB;
    QString nizDone;
    QString nizStop;
    QString nizCommit;
    QString nizRollback;
    QString nizExit;
    QString nizStart;
    QString nizSave;
    QString nizRefresh;
    QString nizWrongVer;
    QString nizWrongVerLast;
    QString nizWrongVerAll;
    QString nizMissingRights;
    QString nizRestricted;
    QString napakaRestricted;
    // "     Ver.<file version> (<file date>) "
    QString p_verzijaPLSQL;

private:
    void FormCreate();
};

extern TfmMain* fmMain;
