#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class TJobHeader;
class TOracleQuery;

// The console of the weekly table analysis job (zorv_util.zorv_analyze): shows the job,
// submits it when there is none and removes it by force.
class TfmAly : public QWidget
{
    Q_OBJECT

public:
    explicit TfmAly(QWidget* parent = nullptr);

    void btStartClick();
    void btStopJobClick();
    void btJobRefreshClick();

    TJobHeader* paJob = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btStop = nullptr;
    QPushButton* btJobRefresh = nullptr;
    QPushButton* btStopJob = nullptr;
    QPushButton* btChangeAudit = nullptr;
    QLineEdit* edNextDate = nullptr;
    TOracleQuery* quStart = nullptr;

    QString nizStartGrant;
    QString nizStartError = QStringLiteral("Cannot start ZORV_ANALYZE !");
    QString nizKillMess = QStringLiteral("STOP THE JOB? ");
    QString nizKillUser = QStringLiteral("JOB CAN BE STOP ONLY BY USER, WHO CREATE IT !");
    QString nizKillJobYes = QStringLiteral("JOB STOPPED !");
    QString nizKillJobNo = QStringLiteral("JOB IS NOT STOPED !");

private:
    void buildLayout();
    void SetLanguage();
};
