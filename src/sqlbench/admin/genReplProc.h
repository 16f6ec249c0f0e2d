#pragma once

#include "KeyReplace.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class TOracleQuery;

// The key-replace generator: lists the columns that hold the key of owner.table (those of
// the foreign keys that refer to it and the same-named columns of the listed owners),
// keeps the operator's corrections in <owner>_<table>.rpl, and writes the block that
// replaces the old key value by the new one in all of them into <owner>_<table>.sql. It
// never runs the block.
class TfmGenReplProc : public QWidget
{
    Q_OBJECT

public:
    explicit TfmGenReplProc(QWidget* parent = nullptr);

    // Fills the key boxes from the table's primary key when the Field box is empty.
    void FillKeyFields();
    // Leaving the Table box: the key and the column list file's corrections.
    void edTabelaExit();
    void edTabelaChange();
    void btRefreshClick();
    void spDeleteClick();
    void spInsertClick();
    void spSaveInsertClick();
    void spSaveClick();
    void btDodatClick();
    void spPrenosClick();
    void btPripraviProcClick();
    void btExitClick();

    // The columns the block would update, in order.
    const QList<KeyReplace::Column>& currentList() const { return aIzbvse; }

    QLineEdit* edLastnik = nullptr;
    QLineEdit* edTabela = nullptr;
    QLineEdit* edPolje = nullptr;
    QLineEdit* edPK = nullptr;
    QLineEdit* edType = nullptr;
    QLineEdit* edLength = nullptr;
    QLineEdit* edLastniki = nullptr;
    QPushButton* btRefresh = nullptr;
    QTableWidget* sgTab = nullptr;
    QPushButton* spDelete = nullptr;
    QPushButton* spInsert = nullptr;
    QPushButton* spSaveInsert = nullptr;
    QPushButton* spSave = nullptr;
    QLineEdit* edOldNiz = nullptr;
    QLineEdit* edNewNiz = nullptr;
    QPushButton* btPripraviProc = nullptr;
    QLabel* laPodobno = nullptr;
    QLineEdit* edFilter = nullptr;
    QPushButton* btDodat = nullptr;
    QListWidget* cbDodatno = nullptr;
    QPushButton* spPrenos = nullptr;
    QPushButton* btExit = nullptr;

    TOracleQuery* quKey = nullptr;
    TOracleQuery* quKolone = nullptr;
    TOracleQuery* quDodatno = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void SetLanguage();
    KeyReplace::Key key() const;
    // The owner and the further owners, each followed by ",", between commas.
    QString lastniki() const;
    QList<KeyReplace::Candidate> candidates(TOracleQuery& query);
    // <owner>_<table> with the extension, in the current folder.
    QString fileName(const char* extension) const;
    void showList();
    void addRow(const KeyReplace::Column& entry);

    QList<KeyReplace::Column> aIzbPlus;  // added by hand or by transfer
    QList<KeyReplace::Column> aIzbMinus; // taken out of the list
    QList<KeyReplace::Column> aIzbvse;   // the list of the grid
};
