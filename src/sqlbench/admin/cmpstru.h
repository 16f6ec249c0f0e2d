#pragma once

#include "StructureComparison.h"

#include <QDialog>
#include <QList>
#include <QString>

class CodeEditor;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class TOraclePackage;
class TextViewBar;

// The structure comparison: builds the structure text of a schema on the server, saves it
// as a structure file (*.sfg), shows a reference and a current structure file, compares
// them block by block and saves the differences (*.dfr). Unattended (the COMPARE command)
// it builds the current structure of ZARN's tables, compares it with the reference file,
// writes the difference file only when differences were found and closes itself.
class TfmCmpStru : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool p_napaka MEMBER p_napaka)

public:
    explicit TfmCmpStru(QWidget* parent = nullptr);
    ~TfmCmpStru() override;

    // --- for the creator, set after creation and before the window is shown
    bool pAuto = false;
    QString pShraniDir; // the difference file of the unattended run
    // A comparison of this window found differences.
    bool pNapake = false;
    // The unattended run could not do its work (a server error, a file that could not be
    // read or written, an empty structure).
    bool p_napaka = false;

    // --- handlers
    void spCreateClick();
    void spCompareClick();
    void spOpenClick();
    void spDestClick();
    void btCreateScriptClick();
    // False when nothing was saved (cancelled, or the file could not be written).
    bool spSaveClick();
    bool btSourceSearchClick();
    bool btDestSearchClick();
    // False when the texts could not be compared (one of them empty).
    bool btCompareClick();
    bool btSaveDiffClick();
    void tiStartTimer();
    void sgErrorSelect(int row);

    // --- state of the last comparison
    QList<tipError> bError;
    int stNapak = 0;

    // --- controls
    QMenuBar* mmCmp = nullptr;
    QMenu* mmFile = nullptr;
    QAction* mmCreate = nullptr;
    QAction* mmShowOriginal = nullptr;
    QAction* mmShowCurrent = nullptr;
    QAction* mmCompare = nullptr;
    QAction* mmExit = nullptr;
    QToolButton* spCreate = nullptr;
    QToolButton* spCompare = nullptr;
    QToolButton* spOpen = nullptr;
    QToolButton* spDest = nullptr;
    QLabel* laKind = nullptr;
    QStackedWidget* pcCmp = nullptr;

    QWidget* TabCreateSource = nullptr;
    QLabel* laUser = nullptr;
    QLineEdit* edUser = nullptr;
    QLabel* laName = nullptr;
    QLineEdit* edName = nullptr;
    QLabel* laType = nullptr;
    QComboBox* cbType = nullptr;
    QPushButton* btCreateScript = nullptr;
    QPushButton* spSave = nullptr;
    QLabel* laStatus = nullptr;
    QPlainTextEdit* meTemp = nullptr;

    QWidget* tabSource = nullptr;
    QLabel* laFileSource = nullptr;
    QLineEdit* edFileSource = nullptr;
    QPushButton* btSourceSearch = nullptr;
    CodeEditor* meSource = nullptr;
    TextViewBar* tbSource = nullptr;

    QWidget* tabDest = nullptr;
    QLabel* laFileDest = nullptr;
    QLineEdit* edFileDest = nullptr;
    QPushButton* btDestSearch = nullptr;
    CodeEditor* meDest = nullptr;
    TextViewBar* tbDest = nullptr;

    QWidget* TabCompare = nullptr;
    QLabel* lafSource = nullptr;
    QLineEdit* edfSource = nullptr;
    QPushButton* btSource = nullptr;
    QLabel* lafDest = nullptr;
    QLineEdit* edfDest = nullptr;
    QPushButton* btDest = nullptr;
    QPushButton* btCompare = nullptr;
    QPushButton* btSaveDiff = nullptr;
    QPushButton* sbPrint = nullptr;
    QTableWidget* sgError = nullptr;
    QPlainTextEdit* meError = nullptr;

    QTimer* tiStart = nullptr;
    TOraclePackage* pckStrukture = nullptr;

    // --- texts of the current language
    QString nizCrSrc, nizSrc, nizDest, nizEmpSrc, nizEmpDest, nizCr, nizPrep, nizCmp, nizNeObstaja,
        nizNiEnako, nizNiNapak, nizToMuch;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void connectHandlers();
    void FormCreate();
    void setLanguageTexts();
    void showPage(QWidget* page, const QString& title);
    void hidePages();
    // The file the operator picks in the check folder (which follows the choice); empty
    // when cancelled.
    QString chooseFile(bool save, const QString& extension);
    // Loads a structure file into a view; false when it cannot be read.
    bool loadFile(const QString& path, QPlainTextEdit& view);
    // The reference or current file: the one the command named, or the one the operator
    // picks, whose name the two boxes then show; loaded into the view.
    bool openStructureFile(QLineEdit& file, QLineEdit& fileName, QPlainTextEdit& view);
    bool writeLines(const QString& path, const QStringList& lines);
    // Prints the difference list.
    void sbPrintClick();
    // The unattended run could not go on: the reason goes to the run log; without an
    // operator the window closes.
    void autoFailed(const QString& reason);

    bool started_ = false;
};

extern TfmCmpStru* fmCmpStru;
