/*
 * Declares the monitoring window and the state its parts share. Sampling writes one text per
 * sample into p_bufPonovitve and counts in p_ponovitve; drawing reads those texts from
 * p_stevecGraf on and adds points to the series. takeSample needs the query that btStartClick
 * builds, and nothing is drawn until btPaintClick switches drawing on. Sample and page numbers
 * start at 1. The widget pointers are null until the page builders called by the constructor have
 * run.
 */
#pragma once

#include "MonSamples.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class TDBNavigator;
class TOracleDataSet;
class TOracleQuery;
class TThemedDBGrid;
class TfmMonitor;
class QChart;
class QChartView;
class QLineSeries;

// "Monitoring": samples up to 20 statistics of v$sesstat at a set period into up to 1000
// sample texts and draws up to five of them as line series of a paged chart; manages the
// server's statistic definitions and jobs and draws their stored readings.
class TfmMon : public QWidget
{
    Q_OBJECT

public:
    explicit TfmMon(TfmMonitor& monitor, QWidget* parent = nullptr);
    ~TfmMon() override;

    TfmMonitor& monitor() const { return monitor_; }

    // --- sampling and chart
    void btStartClick();
    void btStopClick();
    void takeSample();
    void plotNewSamples();
    void prepareSeries();
    void btPaintClick();
    void showChart();
    void clearGraf();
    void clearData();
    void spPrintClick();
    void saveParameters();
    void loadParametersClick();
    void loadParameters(const QString& fileName);
    void goToPage(int page);
    int currentPage() const { return currentPage_; }
    int pageCount() const;
    // The points of a series on the current page.
    QList<QPointF> pagePoints(int series) const;
    int sampleCount() const { return p_ponovitve; }
    // The number runs from 1 to the size of the buffer and is not checked; 1 reads entry 0.
    const QString& sample(int number) const { return p_bufPonovitve[number - 1]; }
    // An empty label means that the axis shows the sample number instead.
    const QString& sampleLabel(int number) const { return p_bufPonovitveDat[number - 1]; }
    QStringList axisLabels() const;

    // --- server statistic jobs and stored readings
    void serverView();
    void serverSettings();
    void btJobRefreshClick();
    void btStopJobClick();
    void btRunJobClick();
    void ntKillJobClick();
    void btStartServerClick();
    void cbActiveClick();
    void vbPanelJobClick();
    void spCopyDatClick();
    void spShowGrafClick();
    void spClearStatDOClick();

    QTabWidget* pcMon = nullptr;
    QWidget* tabMonitor = nullptr;
    QWidget* tabGraf = nullptr;
    QWidget* TabMonServer = nullptr;
    QWidget* tabMonServerSettings = nullptr;
    QAction* mnSettings = nullptr;

    // settings page
    QTableWidget* sgParams = nullptr;
    QLineEdit* edIntMin = nullptr;
    QLineEdit* edSession = nullptr;
    QCheckBox* cbEachSession = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btStop = nullptr;
    QLabel* laAction = nullptr;
    QLabel* laPonovitve = nullptr;
    QTimer* tiSessInfo = nullptr;
    QTimer* tiPrinting = nullptr;
    TOracleQuery* quMon = nullptr;

    // chart page
    QChartView* chartView = nullptr;
    QChart* tcMon = nullptr;
    // The length also limits how many marked rows prepareSeries takes; the first marked row gets
    // series[0].
    std::array<QLineSeries*, 5> series{};
    QWidget* paGrafLeft = nullptr;
    QTableWidget* sgShow = nullptr;
    // Holds the points per page, as prepareSeries reads it.
    QLineEdit* edPix = nullptr;
    QPushButton* btPaint = nullptr;
    QToolButton* spFirst = nullptr;
    QToolButton* spPrev = nullptr;
    QToolButton* spNext = nullptr;
    QToolButton* spLast = nullptr;
    QLabel* laCurrPage = nullptr;
    QCheckBox* cbSettings = nullptr;
    QToolButton* spPrint = nullptr;
    QLabel* laPrinting = nullptr;

    // server page
    QWidget* paJob = nullptr;
    TOracleDataSet* quJobs = nullptr;
    TThemedDBGrid* dbgJobs = nullptr;
    QPushButton* btStopJob = nullptr;
    QPushButton* btRunJob = nullptr;
    QPushButton* ntKillJob = nullptr;
    QPushButton* btJobRefresh = nullptr;
    TOracleDataSet* quMonStatJob = nullptr;
    TThemedDBGrid* DBGrid1 = nullptr;
    TOracleDataSet* quStatStat = nullptr;
    TOracleDataSet* quStatInfo = nullptr;
    QLineEdit* edStatOd = nullptr;
    QLineEdit* edStatDO = nullptr;
    QLineEdit* edStatStev = nullptr;
    QLineEdit* edGrafOD = nullptr;
    QLineEdit* edGrafDo = nullptr;
    QToolButton* spCopyDat = nullptr;
    QCheckBox* vbPanelJob = nullptr;
    QPushButton* spShowGraf = nullptr;
    QToolButton* spClearStatDO = nullptr;

    // server settings page
    TOracleDataSet* quMonStat = nullptr;
    TThemedDBGrid* DBGrid2 = nullptr;
    TDBNavigator* navigator = nullptr;
    QPushButton* btStartServer = nullptr;
    QCheckBox* cbActive = nullptr;
    QLabel* laJobNr = nullptr;
    QLabel* laNext = nullptr;
    TOracleQuery* spStartMonitor = nullptr;
    TOracleQuery* quDyn = nullptr;

private:
    QWidget* buildSettingsPage();
    QWidget* buildChartPage();
    QWidget* buildServerPage();
    QWidget* buildServerSettingsPage();
    QWidget* buildMenu();
    void fillStatistics();
    void toggleMark(QTableWidget* grid, int row, int limit);
    void setIntervalFromEdit();
    void sessionEdited();
    void setSettingsShown(bool shown);
    void printingDone();
    void clearSamples();
    void clearSeries();
    void updateAxes();
    void openDefinitions();
    void openJobDefinitions(qlonglong job);
    void showReadings();
    void runJobCall(const QString& call);
    // Fills the monitored list with the statistics of the numbers, in their order.
    void fillMonitoredList(const QStringList& numbers);
    QStringList markedStatistics() const;
    qlonglong sessionFilter() const;

    // Kept as a reference, so the monitor must outlive this window. It supplies the session and
    // keeps the last points setting and parameter file name.
    TfmMonitor& monitor_;
    int p_maxMonSel = 20;
    int p_maxGrafSel = 5;
    // The number of samples taken and, as numbering starts at 1, also the number of the newest; 0
    // before the first.
    int p_ponovitve = 0;
    // The first sample not drawn yet: after samples 1 to 7 are plotted it is 8, and a value of 1
    // makes the next plot draw everything.
    int p_stevecGraf = 1;
    // While this is false plotNewSamples does nothing; Paint sets it, and Start and Clear Graf
    // take it back.
    bool p_grafActive = false;
    int p_grafIzbir = 0;
    // Entry i is the place of the value that series[i] draws within a sample line; p_grafIzbir
    // holds the length and changes together with it.
    std::vector<int> p_bufIzbira;
    std::vector<QString> p_bufPonovitve;
    std::vector<QString> p_bufPonovitveDat;
    QString p_labDat = QStringLiteral("*");
    QString sampledList_;
    MonSamples::Paging paging_;
    // Starts at 1; goToPage keeps it within the page count, and plotNewSamples moves it to the
    // page of the newest sample.
    int currentPage_ = 1;
    bool ticking_ = false;
};
