#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The changes a refresh found: its results file, read-only.
class TfmResult : public QDialog
{
    Q_OBJECT

public:
    explicit TfmResult(QWidget* parent = nullptr);

    // Shows the results file modally; false when it cannot be read.
    bool showFile(const QString& fileName);

    QPlainTextEdit* meResult = nullptr;
    QPushButton* btIzhod = nullptr;
};
