#pragma once

#include <QStringList>
#include <QWidget>

class CodeEditor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfmEditPL;

// The stored-program browser: the procedures, functions, packages and triggers of one
// owner as a tree by type, filtered by name and by a text of their source; it shows the
// source of a unit, saves it as a file, or hands it to a new editor as a CREATE OR
// REPLACE statement for the owner.
class TfmplSQLStru : public QWidget
{
    Q_OBJECT

public:
    explicit TfmplSQLStru(QWidget* parent = nullptr);

    void btRefreshClick();
    void btExitClick();
    void tvSQLClick();
    void spButtonClick();
    // The new editor, shown; nullptr when the editor is not available.
    TfmEditPL* SpeedButton1Click();

    QLabel* laOwner = nullptr;
    QComboBox* cbUpor = nullptr;
    QLabel* laName = nullptr;
    QLineEdit* edObjekt = nullptr;
    QLabel* laFilter = nullptr;
    QLineEdit* edFilter = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btExit = nullptr;
    QTreeWidget* tvSQL = nullptr;
    CodeEditor* meSource = nullptr;
    QToolButton* spButton = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QTreeWidgetItem* tnProc = nullptr;
    QTreeWidgetItem* tnFunc = nullptr;
    QTreeWidgetItem* tnpack = nullptr;
    QTreeWidgetItem* tnPackB = nullptr;
    QTreeWidgetItem* tnTrigger = nullptr;

private:
    void FormCreate();
    void buildLayout();
    void SetLanguage();
    void ClearTypeNode(QTreeWidgetItem* root);
    QString owner() const;

    QStringList zacLista;
};

// The first line of a unit's source as the editor gets it: "CREATE OR REPLACE " and the
// type, then the owner and a point before the name; a trigger's CREATE line gets the owner
// before its name too. Only the words written here are upper-cased.
QString editableFirstLine(const QString& firstLine, const QString& owner);

// Registers the window as "TfmplSQLStru".
void registerBrowserWindow();
