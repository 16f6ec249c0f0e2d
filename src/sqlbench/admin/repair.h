#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TOracleDataSet;
class TOracleQuery;

// Saves the data of a table with damaged blocks, by one of two methods: COPY finds the
// record at which reading starts to fail, moves the records before it into a new table,
// then moves the rest row by row through the primary-key index; DBMS_REPAIR marks the
// corrupt blocks, rebuilds the free lists and makes later reads skip the bad blocks.
class TfmRepairTable : public QWidget
{
    Q_OBJECT

public:
    explicit TfmRepairTable(QWidget* parent = nullptr);

    void btOsveziClick();
    void btFindErrorClick();
    void btCreateNewClick();
    void btAddRecClick();
    void btFIndErrorRepairClick();
    void btFixClick();
    void btKonecClick();

    QLabel* laOwner = nullptr;
    QLineEdit* edUser = nullptr;
    QLabel* laTabela = nullptr;
    QLineEdit* edTabela = nullptr;
    QPushButton* btOsvezi = nullptr;
    QPushButton* btKonec = nullptr;
    QLabel* laTrenutna = nullptr;
    QLabel* laPK = nullptr;
    QLabel* laPKKljuc = nullptr;
    QLabel* laZapisi = nullptr;
    QLabel* laNapaka = nullptr;
    QLabel* laStatus = nullptr;
    QTabWidget* pcRepair = nullptr;
    QWidget* TabPrazno = nullptr;
    QWidget* tabDBMS = nullptr;
    QWidget* tabRocno = nullptr;
    QLabel* laRepaired = nullptr;
    QLabel* laPoprZap = nullptr;
    QLabel* laPoprIndex = nullptr;
    QPushButton* btFix = nullptr;
    QPushButton* btFIndErrorRepair = nullptr;
    QLabel* laNovaTabela = nullptr;
    QLineEdit* edNewTable = nullptr;
    QLabel* laUseIndex = nullptr;
    QLineEdit* edUseIndex = nullptr;
    QLineEdit* edIndexFields = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edRownum = nullptr;
    QPushButton* btFindError = nullptr;
    QPushButton* btCreateNew = nullptr;
    QPushButton* btAddRec = nullptr;

    TOracleDataSet* quPK = nullptr;
    TOracleDataSet* quPKKljuc = nullptr;

private:
    void buildLayout();
    void FormCreate();
    void SetLanguage();
    // "select count(*) vseh ..." of the current table, optionally through its index; the
    // count, or nothing when the read failed.
    std::optional<long long> count(const QString& hint, const QString& condition = QString());
    // Runs one of the DBMS_REPAIR blocks with the owner and table; its count, if it has one.
    long long runRepair(const QString& call, const char* result = nullptr);
    // The index columns of the COPY page, as quoted identifiers.
    QStringList keyColumns() const;
    // An optimizer hint for reading the table through the index; none when a name is not
    // a plain identifier.
    QString indexHint(const QString& index) const;
    void setStatus(const QString& text);

    QString p_trenTabela;
    QString P_nizPK;
    QString p_nizPKKljuc;
    long long p_zapisov = 0;
    long long p_napaka = 0;
    bool p_tabelaOK = true;
    bool p_pkOK = true;

    QString nizNotExists;
    QString nizCount;
    QString nizDel;
    QString nizNiNi;
    QString nizCopy;
    QString nizCopyEnd;
    QString nizCrEnd;
    QString nizPoprIndex;
    QString nizNotCopied;
};
