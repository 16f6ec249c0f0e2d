#pragma once

#include "StructureEditor.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class TXBase;

// "Nastavi strukturo prenosa": builds the ".str" file of a general table with its key,
// its numbered column and the master tables of its columns.
class TfmNastavi : public StructureEditor
{
    Q_OBJECT

public:
    enum MasterColumn
    {
        colNull = colDec + 1,
        colOdvKolona,
        colOdvTabela,
    };

    explicit TfmNastavi(TfmRFS& rfs, QWidget* parent = nullptr);
    ~TfmNastavi() override;

    QPlainTextEdit* meKljuc = nullptr;
    QComboBox* cbAuto = nullptr;
    QLabel* laSekvenca = nullptr;
    QPlainTextEdit* meAuto = nullptr;
    // The master tables of the last preparation.
    QStringList prMastStr;
    // Opens the master tables' DBF files.
    TXBase* tmpDataSet = nullptr;

    void FillColumnGrid() override;
    void cbAutoChange();
    void cbAutoExit();

protected:
    bool prepareText() override;
    void beforeSave() override;
    void afterOpen(bool chosen) override;
    int dateLength() const override { return 19; }

private:
    // The master's DBF (open in tmpDataSet) has the field; else it says so.
    bool CheckMasterField(const QString& name);
    void checkMaster(const TransferRow& row);
};
