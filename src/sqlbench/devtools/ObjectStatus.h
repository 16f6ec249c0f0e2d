#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TOracleDataSet;
class TOracleQuery;
class TThemedDBGrid;

// The object-status window: the stored program objects and views of one owner with their
// status (all, or the invalid ones, packages first) and their compile errors; it compiles
// one object or all listed ones, and drops one. Opened by the main window, the editor and
// the script runner; the ERRORS command runs it unattended (pAuto): it lists the invalid
// objects, recompiles them up to three times and closes when none is left.
class TfmErrors : public QWidget
{
    Q_OBJECT

public:
    explicit TfmErrors(QWidget* parent = nullptr);

    void tbInvalidClick();
    void tbSPClick();
    void tbErrorsClick();
    void tbCompileClick();
    void tbCompileAllClick();
    void DBGrid1DblClick();
    void rbTypeClick();
    void btRefreshClick();
    void btDropObjectClick();
    void tbExitClick();

    // Set by the ERRORS command before the window is shown.
    bool pAuto = false;
    // A multi-installation run closes the window whatever is left.
    bool closeAtEnd = false;

    QToolButton* tbInvalid = nullptr;
    QToolButton* tbSP = nullptr;
    QToolButton* tbErrors = nullptr;
    QToolButton* tbCompile = nullptr;
    QToolButton* tbCompileAll = nullptr;
    QToolButton* tbExit = nullptr;
    QLabel* laOwner = nullptr;
    QLineEdit* edOwner = nullptr;
    QCheckBox* cbPrekini = nullptr;
    QWidget* paDesno = nullptr;
    QGroupBox* gbOrder = nullptr;
    QRadioButton* rbType = nullptr;
    QRadioButton* rbObject = nullptr;
    QRadioButton* rbLast = nullptr;
    QCheckBox* cbInvalid = nullptr;
    QPushButton* btDropObject = nullptr;
    QLabel* laSearch = nullptr;
    QLineEdit* edSearch = nullptr;
    QPushButton* btRefresh = nullptr;
    QStackedWidget* pages = nullptr;
    QWidget* tabInvalid = nullptr;
    QWidget* tabErrors = nullptr;
    TThemedDBGrid* DBGrid1 = nullptr;
    TThemedDBGrid* DBGrid2 = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;

    TOracleDataSet* quInvalid = nullptr;
    TOracleDataSet* quErrors = nullptr;
    TOracleQuery* quCheckInvalid = nullptr;
    TOracleQuery* quExecute = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void buildLayout();
    void SetLanguage();
    void SetOrderClause(const QString& status);
    void OpenObjectList(const QString& status);
    void SetViewCaption(const QString& title);
    void reopenList();
    // Opens the object list and fits its columns.
    void openList();
    // The ERRORS command's rounds of recompiles and what it leaves.
    void runUnattended();
    QStringList invalidFindings();
    QString rowOwner() const;

    QString nizInvalid;
    QString nizState;
    QString nizErrors;
    QString nizErrDrop;
    QString nizDroped;
    QString nizDropAsk;
    bool lNapaka = false;
    bool firstShow_ = true;
};

// Registers the window as "TfmErrors".
void registerErrorsWindow();
