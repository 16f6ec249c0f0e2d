#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TOracleDataSet;
class TThemedDBGrid;

// Assorted SQL utilities; for now one page: drop, after one confirmation, every listed
// index of an owner that does not carry the name of a constraint.
class TfmSQLUtl : public QWidget
{
    Q_OBJECT

public:
    explicit TfmSQLUtl(QWidget* parent = nullptr);

    void mmDropIndexesClick();
    void mmExitClick();
    void btRefreshClick();
    void btDropClick();

    QAction* mmDropIndexes = nullptr;
    QAction* mmExit = nullptr;
    QStackedWidget* pcUtil = nullptr;
    QWidget* tabPrazno = nullptr;
    QWidget* tabDropIndexes = nullptr;
    QLabel* laTitle = nullptr;
    QLineEdit* edOwner = nullptr;
    QLineEdit* edIdxFilter = nullptr;
    QLineEdit* edTabFilter = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btDrop = nullptr;
    TThemedDBGrid* DBGrid1 = nullptr;
    TOracleDataSet* quDropIndexes = nullptr;

private:
    void buildLayout();
};
