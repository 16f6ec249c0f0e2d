#pragma once

#include "DBNavigator.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDBComboBox;
class TDBEdit;
class TDBMemo;
class TOracleDataSet;
class TThemedDBGrid;

// The business application's typed parameters per partner in ZORV_UTIL.SISTEMSKI_PARAMETRI:
// the definitions of partner SETUP (Definicija), each partner's values checked against
// them (Vnos), and the copy of the definitions to a partner. One dataset serves both tabs;
// every saved row is committed.
class TfmSistemskiParametri : public QDialog
{
    Q_OBJECT

public:
    explicit TfmSistemskiParametri(QWidget* parent = nullptr);

    // --- handlers
    // The definitions whose name is like the filter.
    void btOsveziClick();
    // The partner's values whose name is like the filter.
    void btVnosOsveziClick();
    // Copies the definitions to the partner: missing ones inserted, changed ones updated
    // without touching the partner's values; commits and shows the partner's values.
    void btNovPartnerClick();
    // The value edits the current row asks for.
    void showValueEdits();
    // Checks a value edit as it is left; false (with the message) when it does not fit.
    bool checkValue(TDBEdit* edit);

    static const QString kSetup;

    QTabWidget* pcSisPar = nullptr;
    QWidget* tsVnos = nullptr;
    QWidget* tsDefinicija = nullptr;
    TOracleDataSet* quSisPar = nullptr;

    // --- Vnos
    QLineEdit* edPartner = nullptr;
    QLineEdit* edParamFLT = nullptr;
    QPushButton* btVnosOsvezi = nullptr;
    QPushButton* btNovPartner = nullptr;
    TDBNavigator* DBNVnos = nullptr;
    TThemedDBGrid* DBGrid2 = nullptr;
    TDBEdit* dbeVnosIme = nullptr;
    TDBEdit* dbeVnosTip = nullptr;
    TDBEdit* dbeVnosNabor = nullptr;
    TDBEdit* dbeParVred1 = nullptr;
    TDBEdit* dbeParVred2 = nullptr;
    TDBEdit* dbeParVred3 = nullptr;
    TDBMemo* DBEParMemo = nullptr;
    TDBEdit* dbeVnosDatum = nullptr;
    TDBEdit* dbeVnosUser = nullptr;
    QPushButton* btVnosKonec = nullptr;

    // --- Definicija
    QLineEdit* edParam = nullptr;
    QPushButton* btOsvezi = nullptr;
    TDBNavigator* dbnSisPar = nullptr;
    TThemedDBGrid* DBGrid1 = nullptr;
    TDBEdit* dbeParIme = nullptr;
    TDBComboBox* dbcParTip = nullptr;
    TDBEdit* dbeParNabor = nullptr;
    TDBEdit* dbeParVnos = nullptr;
    TDBEdit* dbeParPartner = nullptr;
    TDBEdit* dbeParDatum = nullptr;
    TDBEdit* dbeParUser = nullptr;
    QPushButton* btKonec = nullptr;

private:
    void buildLayout();
    QWidget* buildEntryTab();
    QWidget* buildDefinitionTab();
    void connectHandlers();
    void open(const QString& partner, const QString& filter);
    // Before the entry navigator posts: a value that does not fit discards the change.
    void DBNVnosBeforeAction(TNavigateBtn button);
    // The first message of the shown value edits that refuses its value; empty when all fit.
    QString valuesError() const;
    void newDefinition();
};
