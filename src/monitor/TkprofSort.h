#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TfmMonitor;

// One sort key of the formatter of trace files and the caption of its box.
struct TkprofSortKey
{
    const char* key;
    const char* caption; // UTF-8
};

// The 22 keys in the order of their boxes.
const std::vector<TkprofSortKey>& tkprofSortKeys();

// The comma-separated list with the key added at its end, or removed with one adjoining
// comma when the list holds it; a list left as "," becomes empty.
QString popraviSort(const QString& list, const QString& key);

// The sort-key picker: one box per key; "&Shrani" stores the list in the main window's
// currTkprofSort. The caller puts its list into edSort before showing it.
class TfmTkprofSort : public QDialog
{
    Q_OBJECT

public:
    explicit TfmTkprofSort(TfmMonitor& monitor, QWidget* parent = nullptr);

    void FormActivate();
    // A box was clicked: its key joins or leaves the list.
    void popraviSort(QCheckBox* box);
    void btShraniClick();

    QLineEdit* edSort = nullptr;
    std::vector<QCheckBox*> boxes; // in the order of tkprofSortKeys()
    QPushButton* btShrani = nullptr;
    QPushButton* btZapri = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TfmMonitor& monitor_;
};

// Shows the picker modally with a list; the main window's list afterwards (the picker's
// result when it was saved).
QString pickTkprofSort(TfmMonitor& monitor, QWidget* parent, const QString& list);
