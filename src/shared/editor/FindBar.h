#pragma once

#include <QWidget>

class CodeEditor;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The find and replace bar under an editor: it searches the editor's text from the caret
// on, replaces one match or all of them, and says when nothing was found. It never opens a
// window of its own, so nothing waits on it.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    FindBar(CodeEditor& editor, QWidget* parent = nullptr);

    // Shows the bar with the selected text (or the last search) to find; with
    // `replace` also the replacement row.
    void start(bool replace);
    void findNext();
    void replaceNext();
    void replaceAll();

    QLineEdit* edFindText = nullptr;
    QLineEdit* edReplaceText = nullptr;
    QCheckBox* cbMatchCase = nullptr;
    QPushButton* btFindNext = nullptr;
    QPushButton* btReplace = nullptr;
    QPushButton* btReplaceAll = nullptr;
    QPushButton* btCloseFind = nullptr;
    QLabel* laFindStatus = nullptr;

private:
    void report(bool found);

    CodeEditor& editor_;
};
