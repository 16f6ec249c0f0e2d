// The counters of the groups refresh page: all, new, updated and errors per table.
#include "fmRFS.h"

#include "FormWidgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// Builds one line per table with four read-only edits and stores each edit in its member of the
// form. The import counts in these edits and passCounts reads the summary back from their text, so
// this must run before a refresh starts.
QWidget* TfmRFS::buildGroupCounters(QWidget* page)
{
    struct Row
    {
        const char* table;
        // Addresses of the form's members, not the pointers themselves, because the members get
        // their edits only in the loop below.
        QLineEdit** fields[4];
        const char* names[4];
    };
    // Position ties everything together: all, new, updated, errors. The members, the names and the
    // headings must keep that order, or a count appears under the wrong heading.
    const Row rows[] = {
        {"KA061GRP", {&edGrupeVseh, &edGrupeNovih, &edGrupePopr, &edGrupeNap},
         {"edGrupeVseh", "edGrupeNovih", "edGrupePopr", "edGrupeNap"}},
        {"KA060AK0", {&edAktVseh, &edAktNovih, &edAktPopr, &edAktNap}, {"edAktVseh", "edAktNovih", "edAktPopr", "edAktNap"}},
        {"PO061GRP", {&ed061Vseh, &ed061Novih, &ed061Popr, &ed061Nap}, {"ed061Vseh", "ed061Novih", "ed061Popr", "ed061Nap"}},
        {"KA055HC0", {&ed055KVseh, &ed055KNovih, &ed055KPopr, &ed055KNap},
         {"ed055KVseh", "ed055KNovih", "ed055KPopr", "ed055KNap"}},
        {"PO061SPG", {&ed061SVseh, &ed061SNovih, &ed061SPopr, &ed061SNap},
         {"ed061SVseh", "ed061SNovih", "ed061SPopr", "ed061SNap"}},
        {"PO065HC0", {&ed065Vseh, &ed065Novih, &ed065Popr, &ed065Nap}, {"ed065Vseh", "ed065Novih", "ed065Popr", "ed065Nap"}},
        {"PO055SHC", {&ed055SVseh, &ed055SNovih, &ed055SPopr, &ed055SNap},
         {"ed055SVseh", "ed055SNovih", "ed055SPopr", "ed055SNap"}},
        {"KA062NHC", {&ed062Vseh, &ed062Novih, &ed062Popr, &ed062Nap}, {"ed062Vseh", "ed062Novih", "ed062Popr", "ed062Nap"}},
        {"KA055LAB", {&edLabVseh, &edLabNovih, &edLabPopr, &edLabNap}, {"edLabVseh", "edLabNovih", "edLabPopr", "edLabNap"}},
        {"KA062NHH", {&edNhhVseh, &edNhhNovih, &edNhhPopr, &edNhhNap}, {"edNhhVseh", "edNhhNovih", "edNhhPopr", "edNhhNap"}},
    };
    auto* counters = new QWidget(page);
    auto* grid = new QGridLayout(counters);
    const QString headings[] = {QStringLiteral("Vseh"), QStringLiteral("Novih"), QStringLiteral("Popr"),
                                QStringLiteral("Napak")};
    // Column 0 belongs to the table names, so heading 0 goes to column 1; row 0 holds the headings
    // and the tables begin at row 1.
    for (int column = 0; column < 4; ++column) grid->addWidget(new QLabel(headings[column], counters), 0, column + 1);
    int line = 1;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(row.table), counters), line, 0);
        for (int column = 0; column < 4; ++column) {
            QLineEdit* field = FormWidgets::named<QLineEdit>(row.names[column], counters);
            field->setReadOnly(true);
            field->setMaximumWidth(120);
            *row.fields[column] = field;
            grid->addWidget(field, line, column + 1);
        }
        ++line;
    }
    // A child of page, which therefore deletes it; the caller only has to place it.
    return counters;
}
