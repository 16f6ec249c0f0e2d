#pragma once

#include "CompileBlocks.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class CodeEditor;
class EditorTools;
class QAction;
class QCheckBox;
class QComboBox;
class QDateTime;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class TOracleDataSet;
class TOracleQuery;
class TThemedDBGrid;

// One compile error as the editor shows it.
struct TNapake
{
    QString objekt;
    int vrsta = 0; // editor line (1-based)
    int kolona = 0;
    QString napaka;
};

// The PL/SQL editor: edits one script file, compiles it block by block on the main
// session and steps through the errors the server recorded, each at its editor line. A
// tools panel at its side browses table structures, keeps templates and shows a second
// file. Several editors may be open at once; they share the main session and the
// recent-files list.
class TfmEditPL : public QWidget
{
    Q_OBJECT

public:
    explicit TfmEditPL(QWidget* parent = nullptr);
    ~TfmEditPL() override;

    // Loads the file as the edited file; false (and the message) when it does not exist.
    bool naloziFile(const QString& imeF);
    // The File tab's second view: asks for a file and loads it.
    bool OpenFile();
    // Close the window after a compile without errors (the project window sets it).
    bool AutoCompile = false;

    // --- handlers
    void spLoadClick();
    void spNewClick();
    void spSaveClick();
    void spSaveAsClick();
    void spCompileClick();
    void spErrorsClick();
    void spDataBaseClick();
    void spExitClick();
    void spFindEQClick();
    void showError(int step);
    void btCloseErrorScreenClick();

    // --- tools panel
    void lbRecentDblClick();
    void deleteRecent();
    void cbUsersExit();
    void cbTablesCloseUp();
    void sgColumnsDblClick();
    void spInsertClick();
    void btTableConstructClick();
    void btTableRefClick();
    void btFindTplClick();
    void btNewTplClick();
    void btUpdateTplClick();
    void btCancelTplClick();
    void btSaveTplClick();
    void btCopyTplClick();

    const std::vector<TNapake>& ListaNapak() const { return ListaNapak_; }

    // --- controls
    QToolButton* spLoad = nullptr;
    QToolButton* spNew = nullptr;
    QToolButton* spSave = nullptr;
    QToolButton* spSaveAs = nullptr;
    QToolButton* spFindEQ = nullptr;
    QToolButton* spCompile = nullptr;
    QLineEdit* edStatus = nullptr;
    QToolButton* spErrors = nullptr;
    QToolButton* spDataBase = nullptr;
    QCheckBox* cbTranslate = nullptr;
    QToolButton* spExit = nullptr;
    CodeEditor* mePLSQL = nullptr;
    QListWidget* lbRecent = nullptr;
    QLabel* sbLine = nullptr;
    QLabel* sbFile = nullptr;
    QWidget* paPLSQLError = nullptr;
    QPlainTextEdit* meError = nullptr;
    QLabel* laError = nullptr;
    QLabel* laErrors = nullptr;
    QLabel* laAllErr = nullptr;
    QToolButton* spbNazaj = nullptr;
    QToolButton* spbNaprej = nullptr;
    QPushButton* btErrCodeNr = nullptr;
    QToolButton* spDebug = nullptr;
    QPushButton* btCloseErrorScreen = nullptr;
    QMenu* pmEdit = nullptr;

    QWidget* paPLUtil = nullptr;
    QStackedWidget* pcUtil = nullptr;
    QToolButton* spStructure = nullptr;
    QToolButton* spTemplate = nullptr;
    QToolButton* spOpenFile = nullptr;
    QToolButton* spCloseTools = nullptr;
    // Structure tab
    QWidget* tabStructure = nullptr;
    QLabel* laUser = nullptr;
    QComboBox* cbUsers = nullptr;
    QLabel* laTable = nullptr;
    QComboBox* cbTables = nullptr;
    QTableWidget* sgColumns = nullptr;
    QToolButton* spInsert = nullptr;
    QPushButton* btTableConstruct = nullptr;
    QPushButton* btTableRef = nullptr;
    // Template tab
    QWidget* tabTemplate = nullptr;
    QLabel* laTemplate = nullptr;
    QLineEdit* edTemplate = nullptr;
    QLabel* laDesc = nullptr;
    QLineEdit* edDesc = nullptr;
    QToolButton* btFindTpl = nullptr;
    TThemedDBGrid* dbgTemplate = nullptr;
    QPlainTextEdit* meTemplate = nullptr;
    QPushButton* btNewTpl = nullptr;
    QPushButton* btUpdateTpl = nullptr;
    QPushButton* btCancelTpl = nullptr;
    QPushButton* btCopyTpl = nullptr;
    QPushButton* btSaveTpl = nullptr;
    // File tab
    QWidget* tabFile = nullptr;
    QToolButton* btOpenFile = nullptr;
    CodeEditor* meCompare = nullptr;
    QLabel* sbCompare = nullptr;

    TOracleDataSet* quTemplate = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void createQueries();
    void buildLayout();
    void buildErrorPanel();
    void buildToolsPanel();
    void buildStructureTab();
    void buildTemplateTab();
    void buildFileTab();
    void connectHandlers();
    void SetLanguage();
    void updateCaption();
    void updateStatusLine();
    // The "Save Changes" question before the text is replaced or the window closes.
    void checkChanges();
    bool textChanged() const;
    void saveTo(const QString& path);
    void setFileName(const QString& path);
    void showRecentFiles();
    void appendText(const QString& text);
    void macroClicked(int index);
    void fillColumns();
    void setTemplateState(bool browsing, bool updating);

    // --- compile road
    bool compileBlock(const CompileBlocks::Block& block);
    void readErrors(const CompileBlocks::Block& block, const QString& owner, const QDateTime& since);
    void finishCompile(bool failed, bool invalid);
    void writeDebugFile();

    QString CurrentFile;
    QString currFName;
    QStringList currCont;
    std::vector<TNapake> ListaNapak_;
    int trenutnaNapaka = 1;
    bool compiling_ = false;
    QString nizNoActive;
    QString neObstaja;
    QString nizLine;
    QString nizFile;
    QString nizCaption;
    EditorTools* editorTools_ = nullptr;
    EditorTools* compareTools_ = nullptr;
    TOracleQuery* quDyn = nullptr;
    TOracleDataSet* quUsers = nullptr;
    TOracleDataSet* quTables = nullptr;
};

// Registers the window as "TfmEditPL".
void registerEditorWindow();

// A compile commits: when a worksheet or the main session holds uncommitted work, the
// message why compiling is not available, and true.
bool compileRefused();

// The unit that a block's header names stands INVALID in the dictionary.
bool unitInvalid(const CompileBlocks::Header& header, const QString& owner);
