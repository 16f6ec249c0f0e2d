#pragma once

#include "ScriptFiles.h"

#include <QWidget>

class QAction;
class QMenuBar;
class QPlainTextEdit;
class QStackedWidget;
class QTimer;
class QToolButton;
class QPushButton;
class TDBMS_Output;
class TDBNavigator;
class TOracleDataSet;
class TOracleQuery;
class TThemedDBGrid;

// The script worksheet: a script of statements and blocks separated by "/" lines, run one
// at a time at the caret, stepped forward and back, or all from the caret to the end, on
// the main session. A query shows its rows in an editable grid; any other statement its
// server output or "Done"; a failure its error block. Unattended (the IZVEDISQL command)
// it runs a whole file and writes a text report of every statement and its result.
class TfmSQLPart : public QWidget
{
    Q_OBJECT

public:
    explicit TfmSQLPart(QWidget* parent = nullptr);

    // Set by the creator before the window is shown.
    bool pAuto = false;
    QString pFile;
    QString pShraniFile;

    // --- handlers
    void spExeClick();
    void spBackClick();
    void spNextClick();
    void spEditClick();
    void spClearMemoClick();
    void spAllClick();
    void spShraniVTextClick();
    void btCommitClick();
    void btRollbackClick();
    void oNavigatorClick(int button);
    void mePartDblClick();
    void tiStartTimer();
    void mmLoadClick();
    void mmSaveAsClick();
    void mmNewClick();
    void mmExecuteClick();

    // --- controls
    QMenuBar* mainMenu = nullptr;
    QAction* mmFile = nullptr;
    QAction* mmLoad = nullptr;
    QAction* mmSaveAs = nullptr;
    QAction* mmNew = nullptr;
    QAction* mmExecute = nullptr;
    QAction* mmExit = nullptr;
    QStackedWidget* pcPart = nullptr;
    QWidget* tabResult = nullptr;
    QWidget* tabMemo = nullptr;
    TThemedDBGrid* dgResult = nullptr;
    QToolButton* spShraniVText = nullptr;
    QPlainTextEdit* MeResult = nullptr;
    QPlainTextEdit* mePart = nullptr;
    QToolButton* spExe = nullptr;
    QToolButton* spBack = nullptr;
    QToolButton* spNext = nullptr;
    QToolButton* spEdit = nullptr;
    QToolButton* spClearMemo = nullptr;
    QToolButton* spAll = nullptr;
    QPushButton* btCommit = nullptr;
    QPushButton* btRollback = nullptr;
    TDBNavigator* oNavigator = nullptr;
    TOracleDataSet* quDyn = nullptr;
    QTimer* tiStart = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void buildLayout();
    void connectHandlers();
    void SetLanguage();
    // Runs the selection or the caret's statement; false when there was none to run.
    bool ExecuteCurrent();
    void runStatement(const QString& statement);
    void showError(const QString& statement, const QString& message);
    bool MoveToStatement(bool forward);
    void SelectCurrentStatement();
    void SetTransactionButtons(bool enabled);
    void SetEditMode(bool on);
    void loadScript(const QString& file);
    void rememberFile(const QString& file);
    void saveReport();

    QString nizClear;
    QString nizEnd;
    QString nizCommit;
    int lLastPoz = -1;
    bool lIzvediVse = false;
    bool failed_ = false;     // the last statement failed
    bool anyFailed_ = false;  // a statement of the unattended run failed
    bool started_ = false;
    ScriptFiles::Content fileForm_;
    TOracleQuery* quExec = nullptr;
    TDBMS_Output* dbmsOutput = nullptr;
};

void registerSQLPartWindow();
