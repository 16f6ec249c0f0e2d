#pragma once

#include "Tipi.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TOracleQuery;
class TfmRFS;

// What the two structure-file editors share: the owner and table boxes over the data
// dictionary, the grid of the table's columns with their transfer and update flags, the
// page with the file's text, saving it together with the structure's empty DBF file,
// and opening an existing file into the same controls.
class StructureEditor : public QDialog
{
    Q_OBJECT

public:
    // Grid columns both editors have, in this order.
    enum Column
    {
        colPR,
        colUPD,
        colKolona,
        colTip,
        colDol,
        colDec,
    };

    ~StructureEditor() override;

    QTabWidget* pcNastavi = nullptr;
    QWidget* tabNastavi = nullptr;
    QWidget* tabPregled = nullptr;
    QLineEdit* edStrFile = nullptr;
    QToolButton* spOpenFile = nullptr;
    QComboBox* cbUpor = nullptr;
    QComboBox* cbTabele = nullptr;
    QTableWidget* sgCol = nullptr;
    QPushButton* btPripravi = nullptr;
    QPushButton* btIzhod1 = nullptr;
    QPlainTextEdit* meStr = nullptr;
    QPushButton* btShrani = nullptr;
    QPushButton* btIzhod = nullptr;
    TOracleQuery* quUser = nullptr;
    TOracleQuery* quTables = nullptr;
    TOracleQuery* quCol = nullptr;

    QString trenUser;
    QString trenTabeleUser;
    // The DBF fields of the last preparation.
    QList<tipDBFStruktura> prAStr;

    void cbUporExit();
    void cbTabeleEnter();
    void cbTabeleExit();
    void sgColClick(int row, int column);
    void btPripraviClick();
    void btShraniClick();
    void spOpenFileClick();
    // The grid's rows for the table of the boxes.
    virtual void FillColumnGrid() = 0;

    // A grid cell's text (empty when the cell has none).
    QString cell(int row, int column) const;

protected:
    struct Kind
    {
        const char* objectName;
        QString title;
        QStringList gridTitles;
        QString fileFilter; // "<caption> (*.<ext>)"
        QString extension;  // with its dot
        bool masterDetail;
    };

    // One column of the table as the dictionary describes it.
    struct DictionaryColumn
    {
        QString name;
        QString type;
        std::optional<int> precision;
        std::optional<int> scale;
        int length = 0;
        QString nullable;
    };

    // One row of the grid that goes into the file.
    struct TransferRow
    {
        int row;
        QString name;
        QString flag; // "U" or empty
        QString type; // NUMBER without decimals as INTEGER
        QString length;
        QString decimals;
        int lengthValue; // the numbers, empty ones as 0
        int decimalsValue;
    };

    StructureEditor(TfmRFS& rfs, const Kind& kind, QWidget* parent);

    // The area beside the owner and table boxes, for the editor's own controls.
    QBoxLayout* sidePanel() const { return sidePanel_; }

    // The columns of the table in the boxes, in their order.
    QList<DictionaryColumn> readColumns();
    // Fills a grid row: every text of `texts` from the first column on.
    void setRow(int row, const QStringList& texts);
    // "+" unless the column is one of the business schema's audit columns.
    static QString transferFlag(const QString& column, bool auditToo);
    // The rows to transfer, with the type and numbers of each line; nothing when a length
    // or decimals cell holds no number (it says so).
    std::optional<QList<TransferRow>> transferRows() const;
    // "TABELA=" + owner + "." + table; without an owner or a table nothing can be prepared:
    // the user is told so, and there is no line.
    std::optional<QString> tableLine() const;
    // The length the grid proposes for a column.
    int proposedLength(const DictionaryColumn& column) const;

    // The editor's own parts of the preparation: the file's text and the DBF fields.
    virtual bool prepareText() = 0;
    // Warnings before the save dialog.
    virtual void beforeSave() {}
    // The editor's own controls from the structure just read.
    virtual void afterOpen(bool chosen) = 0;
    // The length a DATE column shows in the grid.
    virtual int dateLength() const = 0;

    TfmRFS& rfs_;

private:
    void createStructureDbf(const QString& structurePath);

    Kind kind_;
    QBoxLayout* sidePanel_ = nullptr;
};
