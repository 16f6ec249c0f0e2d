/*
 * Sets the shared table window to the main session and ALL views.
 */
#include "tableContent.h"

#include "MainLink.h"

TfmTableContent::TfmTableContent(QWidget* parent)
    : TableContentBase(MainLink::session(), QStringLiteral("all_"), parent)
{
}
