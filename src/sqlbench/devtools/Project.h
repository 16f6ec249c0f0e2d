#pragma once

#include "ProjectFiles.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TDBMemo;
class TOracleDataSet;
class TThemedDBGrid;
class TfmEditPL;

// The PL/SQL projects: the files of the active project as rows of ZORV_UTIL.ZORV_PL, each
// post committed at once; files added and removed, shown, edited or compiled in the PL/SQL
// editor, all compiled in order, searched for a text and joined into one script. Folders
// are stored as the aliases of the pseudo-project DIRECTORY.
class TfmProject : public QWidget
{
    Q_OBJECT

public:
    explicit TfmProject(QWidget* parent = nullptr);

    QString pretvoriDirektorij(const QString& dirName) const { return aliases.toFolder(dirName); }
    const ProjectFiles::Aliases& Aliases() const { return aliases; }
    // The file of the current row, as a path of this machine.
    QString currentFile() const;

    QString activeFile;
    bool nadaljuj = true;

    // --- handlers
    void cbActiveProjectChange();
    void cbTypeChange();
    void edNameChange();
    void dbgListClick();
    void tbInsertClick();
    void tbDeleteClick();
    void tbCompileClick();
    void tbCompileAllClick();
    void tbEditClick();
    void btSearchClick();
    void miFindPathClick();

    // --- controls
    QToolButton* tbInsert = nullptr;
    QToolButton* tbDelete = nullptr;
    QToolButton* tbCompile = nullptr;
    QToolButton* tbCompileAll = nullptr;
    QToolButton* tbEdit = nullptr;
    QToolButton* tbErrors = nullptr;
    QToolButton* tbGenerate = nullptr;
    QToolButton* tbGrants = nullptr;
    QToolButton* tbVersion = nullptr;
    QToolButton* tbExit = nullptr;
    QLabel* laProject = nullptr;
    QComboBox* cbActiveProject = nullptr;
    QLabel* laType = nullptr;
    QComboBox* cbType = nullptr;
    QLabel* laName = nullptr;
    QLineEdit* edName = nullptr;
    QLabel* laSearch = nullptr;
    QLineEdit* edSearch = nullptr;
    QToolButton* btSearch = nullptr;
    TThemedDBGrid* dbgList = nullptr;
    QAction* miFindPath = nullptr;
    TDBMemo* dbmComment = nullptr;
    QPlainTextEdit* meFile = nullptr;
    TOracleDataSet* quALLProjects = nullptr;
    TOracleDataSet* quZORV_PL = nullptr;
    TOracleDataSet* quDir = nullptr;

    // Requeries the list with the given type (script creation reads it pass by pass).
    void queryList(const QString& type);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void connectHandlers();
    void SetLanguage();
    void FormCreate();
    void loadAliases();
    void showFile();
    void newRow(TOracleDataSet& dataSet);
    void beforePost(TOracleDataSet& dataSet);
    void applyChanges();
    QPointer<TfmEditPL> openInEditor(bool compile);
    bool runFile(const QString& file);
    void openWindow(const QString& className);

    ProjectFiles::Aliases aliases;
    bool closing_ = false;
    QString nizActP;
    QString nizActT;
    QString nizDef;
    QString nizIzberi;
    QString nizEdit;
};

// The project window opened last; null when it has closed.
extern QPointer<TfmProject> fmProject;

void registerProjectWindow();
