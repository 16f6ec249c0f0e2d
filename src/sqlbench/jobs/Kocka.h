#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;
class TJobHeader;
class TOracleDataSet;
class TOracleQuery;
class TThemedDBGrid;

// The console of the nightly job that fills one company's data warehouse
// (zarn.FILL_ETL_MDW): the job, the state of the last fill process with its messages from
// the pipe while it runs, and the history of its steps, read over the warehouse's link.
class TfmKocka : public QWidget
{
    Q_OBJECT

public:
    explicit TfmKocka(QWidget* parent = nullptr);

    void btStartClick();
    void btJobRefreshClick();
    void btStopJobClick();
    void btKonecClick();
    void btRefreshZgodClick();
    void btRZadnjiClick();
    void btUstaviProcesClick();
    void cbAutoOsveziClick();
    void tiPipeTimer();

    TJobHeader* paJob = nullptr;
    QLineEdit* edPodjetje = nullptr;
    QLineEdit* edDatum = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btJobRefresh = nullptr;
    QPushButton* btStopJob = nullptr;
    QLineEdit* edID = nullptr;
    QLineEdit* edStatus = nullptr;
    QLineEdit* edAkcija = nullptr;
    QLineEdit* edStevec = nullptr;
    QPushButton* btRZadnji = nullptr;
    QCheckBox* cbAutoOsvezi = nullptr;
    QPushButton* btUstaviProces = nullptr;
    QLineEdit* edDatOD = nullptr;
    QLineEdit* edDatDO = nullptr;
    QLineEdit* edCas = nullptr;
    QLineEdit* edAktivnost = nullptr;
    QCheckBox* cbZadnjiProces = nullptr;
    QCheckBox* cbStatus = nullptr;
    QPushButton* btRefreshZgod = nullptr;
    QPushButton* btKonec = nullptr;
    TThemedDBGrid* dbgZgodovina = nullptr;
    QTimer* tiOsvezi = nullptr;
    QTimer* tiPipe = nullptr;

    TOracleQuery* quStart = nullptr;
    TOracleQuery* quRunning = nullptr;
    TOracleQuery* quZadnji = nullptr;
    TOracleQuery* quProces = nullptr;
    TOracleQuery* quStatus = nullptr;
    TOracleQuery* quUstavi = nullptr;
    TOracleQuery* quPipe = nullptr;
    TOracleDataSet* quZgodovina = nullptr;

    bool p_jobFailure = false;
    std::int64_t nJobZadnji = 0;

private:
    void buildQueries();
    // A warehouse table over the installation's link; throws for a link name that is no
    // plain name, which never reaches a statement.
    QString warehouse(const char* table) const;
    QWidget* buildJob();
    QWidget* buildLastProcess();
    QWidget* buildHistory();
    void FormCreate();
    void RefreshJobs();
    // Marks the process of edID with the status, the part-done mark and the current step.
    void SetProcessStatus(const QString& status, const QString& partDone, const QString& step);
};
