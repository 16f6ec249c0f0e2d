#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TOracleDataSet;
class TThemedDBGrid;

// The disabled foreign keys of an owner (of every owner when the owner is empty): for the
// selected key it builds the query of its orphan rows, runs it, copies it to the
// clipboard, and enables the key.
class TfmDisRef : public QWidget
{
    Q_OBJECT

public:
    explicit TfmDisRef(QWidget* parent = nullptr);

    void btRefrNapClick();
    void dbgDisabledCellClick();
    void btNapakeClick();
    void spCaptureClick();
    void btEnableClick();
    void btExitClick();

    // The orphan query of the selected key; empty when there is none.
    QString orphanQuery() const;

    TThemedDBGrid* dbgDisabled = nullptr;
    QLabel* laTable = nullptr;
    QLabel* laTabela = nullptr;
    QLabel* laColumn = nullptr;
    QLabel* laKolone = nullptr;
    TThemedDBGrid* dbgNapake = nullptr;
    QLabel* laUser = nullptr;
    QLineEdit* edUser = nullptr;
    QLabel* laStat = nullptr;
    QToolButton* spCapture = nullptr;
    QToolButton* btRefrNap = nullptr;
    QPushButton* btNapake = nullptr;
    QPushButton* btEnable = nullptr;
    QPushButton* btExit = nullptr;

    TOracleDataSet* quConsNap = nullptr;
    TOracleDataSet* quCol = nullptr;
    TOracleDataSet* quColName = nullptr;
    TOracleDataSet* quNapake = nullptr;

private:
    void buildLayout();
    void FormCreate();
    void SetLanguage();
    void prepareOrphanQuery();
    // The columns a query of quCol's shape lists for the owner and constraint; the first
    // row's table into `table` when asked.
    QStringList constraintColumns(TOracleDataSet& query, const QString& owner, const QString& constraint,
                                  QString* table = nullptr);
    QString field(const char* name) const;

    QString nizWorking;
    QString nizEnabling;
};
