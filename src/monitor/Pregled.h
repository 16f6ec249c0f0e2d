#pragma once

#include <QDialog>

class QPushButton;
class TOracleDataSet;
class TThemedDBGrid;
class TfmMonitor;

// "PREGLED": the rows of one read-only query, shown modally; its caller sets the text.
class TfmPregled : public QDialog
{
    Q_OBJECT

public:
    explicit TfmPregled(TfmMonitor& monitor, QWidget* parent = nullptr);

    TOracleDataSet* quPregled = nullptr;
    TThemedDBGrid* dbgPregled = nullptr;
    QPushButton* btZapri = nullptr;
};
