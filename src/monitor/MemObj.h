#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class TOracleDataSet;
class TThemedDBGrid;
class TfmMonitor;

// "Analiza spomina (objekti)": the source, parsed, code and error sizes of stored objects,
// by owner, name and type.
class TfmMemObj : public QWidget
{
    Q_OBJECT

public:
    explicit TfmMemObj(TfmMonitor& monitor, QWidget* parent = nullptr);

    void btOsveziClick();

    QLineEdit* edUser = nullptr;
    QLineEdit* edName = nullptr;
    QComboBox* cbType = nullptr;
    QPushButton* btOsvezi = nullptr;
    TOracleDataSet* quMemObj = nullptr;
    TThemedDBGrid* dbgMemObj = nullptr;
};
