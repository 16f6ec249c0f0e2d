#pragma once

#include "SistemTab.h"

class QComboBox;
class QHBoxLayout;
class QPlainTextEdit;
class QVBoxLayout;

// A tab that shows one read-only query, with filter boxes above it whose texts become
// its bind variables at each refresh.
class QueryTab : public SistemTab
{
    Q_OBJECT

public:
    QueryTab(TfmSistem& sistem, const QString& name, const char* dataSetName, const QStringList& sql);

    void refresh() override;

    // A filter box with its label in the row above the grid.
    QLineEdit* addFilter(const QString& label, const char* name, bool upperCase = false);
    // Sets the query's variables from the filter boxes before each refresh.
    void setVariables(std::function<void()> variables) { variables_ = std::move(variables); }

    TOracleDataSet* query = nullptr;
    TThemedDBGrid* dbgQuery = nullptr;
    QPushButton* btOsvezi = nullptr;

protected:
    QHBoxLayout* filters() const { return filters_; }
    QVBoxLayout* body() const { return body_; }

private:
    QHBoxLayout* filters_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    std::function<void()> variables_;
};

// "Kazalci": the open cursors of the instance.
class CursorsTab : public QueryTab
{
    Q_OBJECT

public:
    explicit CursorsTab(TfmSistem& sistem);
    void btPrestejClick();

    QLineEdit* edCursorsTekst = nullptr;
    QLineEdit* edCursorsUpor = nullptr;
    QPushButton* btPrestej = nullptr;
};

// "SQL-področje": the statements of the SQL area that ran often and were loaded again.
class SqlAreaTab : public QueryTab
{
    Q_OBJECT

public:
    explicit SqlAreaTab(TfmSistem& sistem);

    // The variables of the filter boxes: at least one execution, 10 percent of loads
    // when the box holds no whole number of at least 0.
    static int executionsFilter(const QString& text);
    static int loadsFilter(const QString& text);

    QLineEdit* edText = nullptr;
    QLineEdit* edExec = nullptr;
    QLineEdit* edProc = nullptr;
    QPlainTextEdit* meSQLText = nullptr;
};

// "HitRazmerje": the buffer hit ratio of each session.
class HitRatioTab : public QueryTab
{
    Q_OBJECT

public:
    explicit HitRatioTab(TfmSistem& sistem);

    QLineEdit* edHitUser = nullptr;
    QLineEdit* edHitProgram = nullptr;
};

// "Predpomnjenje OBJ": the objects of the object cache.
class ObjCacheTab : public QueryTab
{
    Q_OBJECT

public:
    explicit ObjCacheTab(TfmSistem& sistem);

    QLineEdit* edObjCacheUpor = nullptr;
    QLineEdit* edObjCacheIme = nullptr;
    QComboBox* cbObjCacheTip = nullptr;
};

// "Slovar": the views of the dictionary with their comments and columns; a double click
// shows a view's rows.
class DictTab : public QueryTab
{
    Q_OBJECT

public:
    explicit DictTab(TfmSistem& sistem);

    void refresh() override;
    void cbKoloneClick();
    void dbgDictDblClick();

    QLineEdit* edDictFilter = nullptr;
    QCheckBox* cbTabela = nullptr;
    QCheckBox* cbKolone = nullptr;
    TOracleDataSet* quColumns = nullptr;
    TThemedDBGrid* dbgColumns = nullptr;

private:
    void reopenColumns();
};

// "Predpomnenje": the library cache.
QueryTab* newCachingTab(TfmSistem& sistem);
// "Parameteri": the instance's parameters.
QueryTab* newParamTab(TfmSistem& sistem);
