#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TOracleQuery;

// The server log window: one month of the business application's server log, read
// through the business schema's utility package, listed newest entry first with the
// description of the selected entry, and saved as tab-separated text. The SHOWLOG command
// opens it on a log kind and refreshes it at once; it then waits for the operator.
class TfmZorvLog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool p_napaka MEMBER p_napaka)

public:
    explicit TfmZorvLog(QWidget* parent = nullptr);
    ~TfmZorvLog() override;

    // --- for the creator: refresh on the first activation
    bool autoStart = false;
    // The refresh of the SHOWLOG command could not read the log.
    bool p_napaka = false;

    // --- handlers
    // False when the log could not be read.
    bool btRefreshClick();
    void btSaveClick();
    void edTrajaExit();
    void sgPrikazClick(int row);

    // The saved list: the title row and each entry row, tab-separated, each entry followed
    // by its non-empty description lines indented by a tab.
    QStringList listLines() const;

    QLabel* laKind = nullptr;
    QComboBox* cbKind = nullptr;
    QLabel* laYear = nullptr;
    QLineEdit* edYear = nullptr;
    QLabel* laMonth = nullptr;
    QLineEdit* edMonth = nullptr;
    QLabel* laFilter = nullptr;
    QLineEdit* edFilter = nullptr;
    QLabel* laTraja = nullptr;
    QLineEdit* edTraja = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btExit = nullptr;
    QTableWidget* sgPrikaz = nullptr;
    QPlainTextEdit* meOpis = nullptr;
    TOracleQuery* quBeri = nullptr;
    TOracleQuery* quLogDirPath = nullptr;

    // The descriptions of the grid's rows; the number of the next entry (1-based).
    QStringList aOpisi;
    int lnOpisi = 1;
    QString nizDecrease;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void FormCreate();
    void setLanguageTexts();
    // What the SHOWLOG command's refresh found, for the run log.
    void logEntries() const;
};
