#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class TfmPerfSistem;

// "fmChooseStat": the statistic list of the performance monitor: pick statistics, comment
// the list, save it to or load it from a list file (*.sta).
class TfmChooseStat : public QDialog
{
    Q_OBJECT

public:
    TfmChooseStat(TfmPerfSistem& perf, QWidget* parent = nullptr);

    void btSaveClick();
    void btLoadClick();

    QListWidget* lbStat = nullptr;
    QLineEdit* edKomentar = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btLoad = nullptr;
    QPushButton* btExit = nullptr;

private:
    // Selects the statistics of a list file and takes its comment.
    void selectFrom(const QString& folder, const QString& fileName);
    // The chosen file becomes the current list file.
    void makeCurrent(const QString& path);

    TfmPerfSistem& perf_;
};
