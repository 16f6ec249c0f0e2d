#pragma once

#include "StructureEditor.h"

// "Nastavi strukturo prenosa za Master/Detail": builds the ".mst" file of a master/detail
// table, whose DBF file holds real dates and memos.
class TfmNastMast : public StructureEditor
{
    Q_OBJECT

public:
    explicit TfmNastMast(TfmRFS& rfs, QWidget* parent = nullptr);

    void FillColumnGrid() override;

protected:
    bool prepareText() override;
    void afterOpen(bool) override {}
    int dateLength() const override { return 10; }
};
