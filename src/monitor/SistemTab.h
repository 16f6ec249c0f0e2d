#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TOracleDataSet;
class TThemedDBGrid;
class TfmSistem;

// One tab of the SQL monitor: a view of the instance that the tab change and its
// "&Osveži" button read again, and that closes its datasets when the tab is left.
class SistemTab : public QWidget
{
    Q_OBJECT

public:
    SistemTab(TfmSistem& sistem, const QString& name);

    virtual void refresh() = 0;
    virtual void leave();

protected:
    TfmSistem& sistem() const { return sistem_; }
    // A read-only dataset on the monitor's session, closed when the tab is left.
    TOracleDataSet* dataset(const char* name, const QStringList& sql);
    TThemedDBGrid* grid(TOracleDataSet* dataSet, const char* name);
    QPushButton* button(const QString& caption, const char* name, std::function<void()> handler);
    QLineEdit* edit(const char* name, bool upperCase);
    QCheckBox* checkBox(const QString& caption, const char* name);

private:
    TfmSistem& sistem_;
    QList<TOracleDataSet*> datasets_;
};

// A grid over a dataset whose columns fit their contents whenever the dataset is read.
TThemedDBGrid* fittedGrid(QWidget* parent, TOracleDataSet* dataSet, const char* name);

// A LIKE pattern from a filter box: its text followed by "%".
QString likePattern(const QLineEdit* box);
