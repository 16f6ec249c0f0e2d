#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TfmMonitor;

// "TkProf pregled": finds the trace file of one server process in the trace folder,
// shows it, formats it with the formatter of trace files and shows the result; it can
// also empty or delete the trace file.
class TfmTrace : public QWidget
{
    Q_OBJECT

public:
    explicit TfmTrace(TfmMonitor& monitor, QWidget* parent = nullptr);

    void FormActivate();
    void findTraceFile();
    // The load button: the found file, or one chosen in the file dialog.
    void spGetTraceClick();
    void btReloadClick();
    void btTkprofClick();
    void btClearClick();
    void btSortClick();

    QString tracePid;
    QString currTraceFile;

    QLineEdit* edTraceFile = nullptr;
    QLineEdit* edTraceDIR = nullptr;
    QLineEdit* edPid = nullptr;
    QCheckBox* cbAll = nullptr;
    QToolButton* spGetTrace = nullptr;
    QToolButton* btReload = nullptr;
    QLineEdit* edSort = nullptr;
    QToolButton* btSort = nullptr;
    QLineEdit* edPrint = nullptr;
    QCheckBox* cbExplain = nullptr;
    QCheckBox* cbAgregate = nullptr;
    QCheckBox* cbSys = nullptr;
    QCheckBox* cbRecord = nullptr;
    QPushButton* btTkprof = nullptr;
    QToolButton* btClear = nullptr;
    QPushButton* btZapri = nullptr;
    QPlainTextEdit* wrTrace = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildViewerTools(QWidget* bar);
    void traceFolder();
    void loadFile(const QString& path);

    TfmMonitor& monitor_;
    bool shown_ = false;
    bool leftForDialog_ = false;
};
