#pragma once

#include "TableContentBase.h"

// The workbench's table constructors window, opened by the PL/SQL editor for the table of
// its list: what the logged-on user sees through the ALL views, English texts.
class TfmTableContent : public TableContentBase
{
    Q_OBJECT

public:
    explicit TfmTableContent(QWidget* parent = nullptr);
};
