#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The workstation's free-text notes: the file sqlComm.txt in the comments folder of the
// settings, read when the window opens and written back by Save.
class TfmComments : public QDialog
{
    Q_OBJECT

public:
    explicit TfmComments(QWidget* parent = nullptr);

    void btSaveClick();

    // The comments file, found without regard to case.
    static QString commentsFile();

    QPlainTextEdit* meComments = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btExit = nullptr;
};
