#pragma once

#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "fmRFS.h"

#include <QDialog>
#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <utility>

class QPushButton;

// The refresh program's main window against fresh copies of the demo databases, with
// its settings in the test's program folder.
class RfsFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes section [RFS] of MONITOR.INI (key=value lines) and creates the window.
    void createWindow(const QStringList& settings = {});
    // A fresh copy of the demo files, the window with its save directory rfs\ and its log
    // in rfs\log\ (and the further settings given), logged on as ZARN.
    void openDemoWindow(const QStringList& moreSettings = {});
    // Exports a general table as an operator does: the menu, the structure file chosen in
    // the save directory, "Priprava".
    void prepareGeneralTable(const QString& table);
    // Logs the window on through its logon dialog; the messages shown.
    QStringList logOn(const QString& user, const QString& password);
    // The rows of a query as ZARN on DEMO, one value each.
    static QStringList query(const QString& sql) { return DemoDatabases::column("DEMO", "ZARN", {sql}); }
    // The first value of a query as a demo user (empty when no row).
    static QString scalar(const QString& user, const QString& sql, const QString& alias = "DEMO");
    // The history rows of a kind: all of them and the failed ones.
    static QString historyRows(const QString& kind, const QString& alias = "DEMO")
    {
        return scalar("ZORV_UTIL",
                      "select count(*)||'/'||count(decode(napakerfs,'D',1)) from zorv_util.zorv_rfs where vrstarfs='" +
                          kind + "'",
                      alias);
    }
    // The history rows a step added, as historyRows() counts them.
    template <typename Step>
    static QString historyAdded(const QString& kind, Step step)
    {
        const QStringList before = historyRows(kind).split(u'/');
        step();
        const QStringList after = historyRows(kind).split(u'/');
        return QString::number(after[0].toInt() - before[0].toInt()) + u'/' +
               QString::number(after[1].toInt() - before[1].toInt());
    }
    // An answer that shows the next modal window for real and, once its loop runs, lets
    // `user` work in it; a window still open 10 s later is cancelled.
    static DialogRecorder::Handler whenShown(std::function<void(QDialog&)> user);
    static void writeFile(const QString& path, const QByteArray& bytes);
    // A DBF file as the independent reader (python3-dbfread) sees it: per record the named
    // fields' values, trimmed and joined by "|"; `fieldNames` gets every field's name.
    static QStringList readBackDbf(const QString& path, const QStringList& fields,
                                   QStringList* fieldNames = nullptr);

    // The program log of the window.
    QString logText() const;
    // Clicks the button, answering its questions in turn; the texts of the dialogs asked for.
    static QStringList press(QPushButton* button, const QList<TModalResult>& answers = {});
    // Changes fields of a record of a DBF file of the save directory, or of a copy of it
    // appended at the end.
    void editRecord(const QString& table, quint32 record, const QList<std::pair<QString, QString>>& values,
                    bool appendCopy = false);

    QDir home;
    std::unique_ptr<TfmRFS> rfs;
};
