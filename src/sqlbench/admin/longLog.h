/*
 * Declares a window with date and time boxes, a refresh button and a result grid, where a refresh
 * feeds the boxes to the query behind the grid.
 */
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class TOracleDataSet;
class TThemedDBGrid;

// The sessions that logged on before a given date and time.
class TfmLongLogins : public QWidget
{
    Q_OBJECT

public:
    explicit TfmLongLogins(QWidget* parent = nullptr);

    void btRefreshClick();

    QLabel* laDatum = nullptr;
    QLineEdit* edDatum = nullptr;
    QLabel* laFormat = nullptr;
    QLineEdit* edUra = nullptr;
    QLineEdit* edMin = nullptr;
    QPushButton* btRefresh = nullptr;
    TThemedDBGrid* dbLogini = nullptr;
    TOracleDataSet* quLongLogins = nullptr;

private:
    void buildLayout();
    void SetLanguage();

    // English default; SetLanguage overwrites it for Slovenian.
    QString nizNepraviDatum = QStringLiteral("Incorrect date (DD.MM.YYYY  HH:MI)!");
};
