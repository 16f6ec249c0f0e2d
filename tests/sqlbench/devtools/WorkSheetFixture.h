#pragma once

#include "DevToolsFixture.h"
#include "fmWorkSheet.h"

class QPlainTextEdit;

// Worksheets opened from the menu of the shown main window, logged on to the demo
// database as ADMIN.
class WorkSheetTest : public DevToolsTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new worksheet, as the menu entry "&Normal" opens it.
    TfmWorkSheet* openWorkSheet();
    // Types the text into the editor, presses Execute and waits for the completion.
    void run(TfmWorkSheet& sheet, const QString& text);
    // Starts the text without waiting.
    void start(TfmWorkSheet& sheet, const QString& text);
    bool waitIdle(TfmWorkSheet& sheet, int timeoutMs = 60000);

    // The first column of the first row of a query as the user, or the error's text.
    QString scalar(const QString& user, const QString& sql);
    // The lines of a memo.
    static QStringList lines(const QPlainTextEdit* memo);
};
