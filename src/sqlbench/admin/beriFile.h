#pragma once

#include <QWidget>

class CodeEditor;
class QLabel;
class QLineEdit;
class QPushButton;
class TOracleQuery;
class TextViewBar;

// Shows a text file of a server folder, read on the server through its file access (at
// most about 32 000 characters), in a text view with its edit tool bar.
class TfmBeriFile : public QWidget
{
    Q_OBJECT

public:
    explicit TfmBeriFile(QWidget* parent = nullptr);

    void btReadClick();
    void btExitClick();

    QLabel* laPath = nullptr;
    QLineEdit* edPath = nullptr;
    QLabel* laFileName = nullptr;
    QLineEdit* edFileName = nullptr;
    QPushButton* btRead = nullptr;
    QPushButton* btExit = nullptr;
    CodeEditor* meTekst = nullptr;
    TextViewBar* tbTekst = nullptr;
    TOracleQuery* quBeriPot = nullptr;
    TOracleQuery* quBeri = nullptr;

private:
    void buildLayout();
    void SetLanguage();
};
