#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TOracleDataSet;
class TOracleQuery;
class TThemedDBGrid;

// The database pipes of the business application's server jobs (locking, alarms, audit,
// installations), filtered by owner and name, optionally only those whose owner no longer
// exists; it removes the selected pipe.
class TfmPipes : public QWidget
{
    Q_OBJECT

public:
    explicit TfmPipes(QWidget* parent = nullptr);

    void btRefreshClick();
    void btDeleteClick();
    void btKonecClick();

    QLabel* laUser = nullptr;
    QLineEdit* edUser = nullptr;
    QLabel* laPipe = nullptr;
    QLineEdit* edPipe = nullptr;
    QRadioButton* rbUser = nullptr;
    QRadioButton* rbPipe = nullptr;
    QRadioButton* rbSize = nullptr;
    QCheckBox* cbOnlyHanging = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btKonec = nullptr;
    TThemedDBGrid* DBGrid1 = nullptr;
    TOracleDataSet* quPipes = nullptr;
    TOracleQuery* quClosePipe = nullptr;

private:
    void buildLayout();
    void SetLanguage();

    QString nizDeletePipe = QStringLiteral("Delete pipe ?");
    QString nizNoRights = QStringLiteral("Rights problem! Connect as SYS user!");
};
