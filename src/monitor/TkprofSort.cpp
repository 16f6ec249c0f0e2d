/*
 * Edits a comma-separated list of TKPROF sort keys through check boxes. The key table drives the
 * dialog: it gives the boxes, their groups and the key each box carries as a property. The text of
 * edSort is the working list: a click toggles one key in it, and FormActivate replays it into the
 * boxes when the dialog is shown. Saving copies the text to the monitor's currTkprofSort, which
 * pickTkprofSort reads back.
 */
#include "TkprofSort.h"

#include "Dialogs.h"
#include "fmMonitor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Built once, on the first call. Each key has to start with PRS, EXE or FCH: with another prefix
// it gets no box, and the constructor would put a null pointer into boxes, which FormActivate
// dereferences.
const std::vector<TkprofSortKey>& tkprofSortKeys()
{
    // The box captioned "PRSMIS - Nr.of consistent mode block reads during parse" sorts by
    // the parse-phase consistent reads (PRSQRY), the counterpart of EXEQRY and FCHQRY.
    static const std::vector<TkprofSortKey> keys = {
        {"PRSCNT", "PRSCNT- Number of time parsing"},
        {"PRSCPU", "PRSCPU - CPU time spent parsing"},
        {"PRSELA", "PRSELA - Elapsed time spent parsing"},
        {"PRSDSK", "PRSDSK - Nr.of ph.reads from disk during parse"},
        {"PRSQRY", "PRSMIS - Nr.of consistent mode block reads during parse"},
        {"PRSCU", "PRSCU - Nr.of current mode block reads during parse"},
        {"PRSMIS", "PRSMIS - Nr.of library cache misses during parse"},
        {"EXEQRY", "EXEQRY - Nr.of consistent mode block reads during execute"},
        {"EXECNT", "EXECNT - Number of executes"},
        {"EXECPU", "EXECPU - CPU time spent executing"},
        {"EXEELA", "EXEELA - Elapsed time spent executing"},
        {"EXECU", "EXECU - Nr.of current mode block reads during execute"},
        {"EXEDSK", "EXEDSK - Nr.of psh.reads from disk during execute"},
        {"EXEROW", "EXEROW - Nr.of rows processed during execute"},
        {"EXEMIS", "EXEMIS - Nr.of library cache misses during execute"},
        {"FCHCPU", "FCHCPU - CPU time spent fetching"},
        {"FCHQRY", "FCHQRY - Nr.of consistent mode block reads during fetch"},
        {"FCHCU", "FCHCU - Nr.of current mode block reads during fetch"},
        {"FCHELA", "FCHELA - Elapsed time spent fetching"},
        {"FCHDSK", "FCHDSK - Nr.of psh.reads from disk during fetch"},
        {"FCHCNT", "FCHCNT - Number of fetches"},
        {"FCHROW", "FCHROW - Number of rows fetched"},
    };
    return keys;
}

// Whole items are compared, so PRSCU is not taken for PRSCPU. With "PRSCNT,EXECPU" the key PRSCNT
// gives "EXECPU", and the key FCHROW gives "PRSCNT,EXECPU,FCHROW".
QString popraviSort(const QString& list, const QString& key)
{
    QStringList keys = list.split(u',');
    const qsizetype at = keys.indexOf(key);
    if (at < 0) return list.isEmpty() ? key : list + u',' + key;
    keys.removeAt(at);
    const QString rest = keys.join(u',');
    // Taking PRSCNT out of "PRSCNT,," leaves two empty items, which join to a lone comma; that
    // counts as an empty list.
    return rest == u"," ? QString() : rest;
}

TfmTkprofSort::TfmTkprofSort(TfmMonitor& monitor, QWidget* parent) : QDialog(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmTkprofSort"));
    setWindowTitle(QStringLiteral("TKPROF sortirni parametri"));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    const std::pair<const char*, const char*> phases[] = {
        {"PRS", "Parse"}, {"EXE", "Execute"}, {"FCH", "Fetch"}};
    for (const auto& [prefix, title] : phases) {
        auto* group = new QGroupBox(QString::fromLatin1(title), this);
        auto* column = new QVBoxLayout(group);
        for (const TkprofSortKey& key : tkprofSortKeys()) {
            if (!QString::fromLatin1(key.key).startsWith(QString::fromLatin1(prefix))) continue;
            auto* box = new QCheckBox(QString::fromUtf8(key.caption), group);
            box->setObjectName(QStringLiteral("cb") + QString::fromLatin1(key.key));
            box->setProperty("sortKey", QString::fromLatin1(key.key));
            // clicked comes from the user's action and not from setChecked, so FormActivate can
            // set the boxes without toggling keys a second time.
            connect(box, &QCheckBox::clicked, this, [this, box] { popraviSort(box); });
            column->addWidget(box);
        }
        column->addStretch();
        groups->addWidget(group);
    }
    // Looks the boxes up by object name, so the "cb" prefix here and in the loop above must stay
    // the same. This keeps boxes in table order even if the groups are arranged differently.
    for (const TkprofSortKey& key : tkprofSortKeys())
        boxes.push_back(findChild<QCheckBox*>(QStringLiteral("cb") + QString::fromLatin1(key.key)));
    layout->addLayout(groups);

    edSort = new QLineEdit(this);
    edSort->setObjectName(QStringLiteral("edSort"));
    edSort->setReadOnly(true);
    layout->addWidget(edSort);
    auto* buttons = new QHBoxLayout;
    btShrani = new QPushButton(QStringLiteral("&Shrani"), this);
    btShrani->setObjectName(QStringLiteral("btShrani"));
    btZapri = new QPushButton(QStringLiteral("&Zapri"), this);
    btZapri->setObjectName(QStringLiteral("btZapri"));
    buttons->addStretch();
    buttons->addWidget(btShrani);
    buttons->addWidget(btZapri);
    layout->addLayout(buttons);
    connect(btShrani, &QPushButton::clicked, this, &TfmTkprofSort::btShraniClick);
    connect(btZapri, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmTkprofSort::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, as when a minimized window is
    // restored; the boxes are then still in step with the list.
    if (!event->spontaneous()) FormActivate();
}

void TfmTkprofSort::FormActivate()
{
    // The list is taken apart before edSort is cleared, because popraviSort builds it anew there.
    // Keys without a box drop out, blanks around a key go, and a repeated key counts once: its box
    // is already checked, and a second toggle would remove it.
    const QStringList keys = edSort->text().split(u',', Qt::SkipEmptyParts);
    edSort->clear();
    for (QCheckBox* box : boxes)
        box->setChecked(false);
    // The list is rebuilt in its old order, one key after the other.
    for (const QString& key : keys)
        for (QCheckBox* box : boxes)
            if (box->property("sortKey").toString() == key.trimmed() && !box->isChecked()) {
                box->setChecked(true);
                popraviSort(box);
            }
}

void TfmTkprofSort::popraviSort(QCheckBox* box)
{
    // The leading :: reaches the free function, which the method of the same name hides.
    edSort->setText(::popraviSort(edSort->text(), box->property("sortKey").toString()));
}

void TfmTkprofSort::btShraniClick()
{
    monitor_.currTkprofSort = edSort->text();
    accept();
}

QString pickTkprofSort(TfmMonitor& monitor, QWidget* parent, const QString& list)
{
    TfmTkprofSort picker(monitor, parent);
    picker.edSort->setText(list);
    Dialogs::execModal(picker);
    // Without a save this is the value stored before, not the list passed in.
    return monitor.currTkprofSort;
}
