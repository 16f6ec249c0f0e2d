#pragma once

#include "TableContentBase.h"
#include "monValiStru.h"

namespace mon {

// The monitor's table constructors window: every schema's objects through the DBA views,
// Slovenian caption, statements shown when the monitor's debug switch is on.
class TfmTableContent : public TableContentBase
{
    Q_OBJECT

public:
    explicit TfmTableContent(MonitorOpener opener, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    MonitorOpener opener_;
};

} // namespace mon
