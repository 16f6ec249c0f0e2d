#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TOracleQuery;

// Quick listings of one owner's tables: the rows of each table (those with at least a
// given number), and the tables by their last change in the dictionary; "Vseh vrstic"
// counts the rows of every table of the business schemas at once.
class TfmtableUtil : public QWidget
{
    Q_OBJECT

public:
    explicit TfmtableUtil(QWidget* parent = nullptr);

    void btRefreshClick();
    void btVsehClick();

    QLineEdit* edOwner = nullptr;
    QLineEdit* edTable = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btExit = nullptr;
    QTabWidget* pcTabUtil = nullptr;
    QWidget* tabReccounts = nullptr;
    QWidget* tabLastUpdates = nullptr;
    QPlainTextEdit* meReccounts = nullptr;
    QLineEdit* edRecc = nullptr;
    QPushButton* btVseh = nullptr;
    QPlainTextEdit* meLastUpdates = nullptr;
    TOracleQuery* quTmp = nullptr;
    TOracleQuery* quTmp1 = nullptr;
    TOracleQuery* quVseh = nullptr;

    QString errNumber;

private:
    void buildLayout();
    void setLanguageTexts();
    void listRecordCounts();
    void listLastUpdates();
    // Binds the owner box and the table prefix and runs the listing query.
    void openListing(const QString& sql);
};

// A record-count line: the table, three TABs and the count right-aligned in 10.
QString recordCountLine(const QString& table, qint64 count);
