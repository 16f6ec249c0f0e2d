#include "monTableContent.h"

#include "TOracleQuery.h"

#include <QPushButton>

namespace mon {

TfmTableContent::TfmTableContent(MonitorOpener opener, QWidget* parent)
    : TableContentBase(opener.session, QStringLiteral("dba_"), parent), opener_(std::move(opener))
{
    setWindowTitle(QStringLiteral("Prikaz indeksov,primarnega ključa,odvisnosti..."));
    btShowExit->setText(QStringLiteral("&Izhod"));
}

void TfmTableContent::showEvent(QShowEvent* event)
{
    quShowDelete->SetDebug(opener_.debugFlag && opener_.debugFlag());
    TableContentBase::showEvent(event);
}

} // namespace mon
