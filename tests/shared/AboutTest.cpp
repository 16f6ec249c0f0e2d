#include "about.h"

#include "QtPrint.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QStringList topNodes(const QTreeWidget* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

QStringList children(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

bool closesAndFreesItself(TfmAbout* form, QPushButton* button)
{
    QPointer<TfmAbout> alive(form);
    form->show();
    button->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive.isNull();
}

TEST(About, WorkbenchShowsHistoryHintsAndCommandLineHelp)
{
    auto* form = new TfmAbout(AboutLayout::Workbench);
    EXPECT_EQ(form->windowTitle(), "About PL-SQL Editor");
    ASSERT_EQ(form->pcAbout->count(), 3);
    EXPECT_EQ(form->pcAbout->tabText(0), "Version");
    EXPECT_EQ(form->pcAbout->tabText(1), "Instalation Hints");
    EXPECT_EQ(form->pcAbout->tabText(2), "Start Parameters");

    EXPECT_EQ(topNodes(form->tvVersion),
              QStringList({"ver 7.0x", "ver 6.0x", "ver 5.0x", "ver 4.0x", "ver 3.0x", "ver 2.3x"}));
    EXPECT_TRUE(children(form->tvVersion->topLevelItem(3)).contains("4.12 Restricted Session"));
    EXPECT_TRUE(children(form->tvVersion->topLevelItem(4)).contains("3.9 Instalation manager"));

    EXPECT_EQ(topNodes(form->tvHints),
              QStringList({"Tables", "Procedures/Functions", "Rights", "Instalation", "Files"}));
    const QTreeWidgetItem* tables = form->tvHints->topLevelItem(0);
    EXPECT_EQ(tables->childCount(), 7);
    EXPECT_EQ(tables->child(6)->text(0), "Zorv_util.ZORVANTSYS  (system parameters)");
    EXPECT_EQ(children(tables->child(6)), QStringList({"oracleVersion  "}));

    const QStringList params = topNodes(form->tvParams);
    EXPECT_EQ(params.size(), 16);
    EXPECT_EQ(params.first(), "Calling Syntax");
    EXPECT_EQ(params.last(), "Define owner of the objects");
    EXPECT_EQ(
        children(form->tvParams->topLevelItem(1)),
        QStringList({"VERSION  VersionFile(with directory, without extension)  Owner  Objects(def.ALL)"}));

    EXPECT_EQ(form->btExit->text(), "&Exit");
    EXPECT_EQ(testing_support::child<QPushButton>(form, "btExit"), form->btExit);
    EXPECT_TRUE(closesAndFreesItself(form, form->btExit));
}

TEST(About, MonitorIsASmallPictureWindow)
{
    auto* form = new TfmAbout(AboutLayout::Monitor);
    EXPECT_EQ(form->windowTitle(), "About");
    EXPECT_EQ(form->laProduct->text(), "SQL ADMINISTRATOR/MONITOR ");
    EXPECT_EQ(form->Button1->text(), "&Zapri");
    EXPECT_EQ(form->pcAbout, nullptr);
    EXPECT_TRUE(closesAndFreesItself(form, form->Button1));
}

} // namespace
