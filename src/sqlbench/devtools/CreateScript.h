#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TfmProject;

// Joins the files of the active project into one script, each file closed by a "/" line,
// so that one file installs the whole project; the joined text can be edited before it is
// written to the chosen folder as the script name + ".SQL".
class TfmCreateScript : public QDialog
{
    Q_OBJECT

public:
    explicit TfmCreateScript(TfmProject& project, QWidget* parent = nullptr);

    void btCreateClick();
    void btFolderClick();

    QLabel* laName = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edFolder = nullptr;
    QToolButton* btFolder = nullptr;
    QPushButton* btCreate = nullptr;
    QPushButton* btClose = nullptr;
    QPlainTextEdit* meCreate = nullptr;

private:
    void buildLayout();
    void SetLanguage();
    void gather();
    bool gatherPass(const QString& type);

    TfmProject& project_;
    QString nizDef;
    QString nizPrep;
};
