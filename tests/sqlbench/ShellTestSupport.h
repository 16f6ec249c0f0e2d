#pragma once

#include "ToolWindows.h"
#include "WorkSheetLink.h"

#include <QDialog>
#include <QString>
#include <QVariantMap>
#include <QWidget>

// A tool window class registered for one test: its maker names each window like the real
// one ("fmErrors") and keeps the fields it was given.
class RegisteredWindow
{
public:
    RegisteredWindow(const QString& className, const QString& objectName, bool dialog = false)
        : className_(className)
    {
        ToolWindows::registerWindow(className, [this, objectName, dialog](const QVariantMap& fields) {
            QWidget* window = dialog ? new QDialog : new QWidget;
            window->setObjectName(objectName);
            window->setWindowTitle(objectName + QStringLiteral(" %1").arg(++made));
            lastFields = fields;
            return window;
        });
    }
    ~RegisteredWindow() { ToolWindows::unregisterWindow(className_); }
    RegisteredWindow(const RegisteredWindow&) = delete;
    RegisteredWindow& operator=(const RegisteredWindow&) = delete;

    int made = 0;
    QVariantMap lastFields;

private:
    QString className_;
};

// A worksheet as the shell sees it.
class TestWorkSheet : public QWidget, public IWorkSheet
{
public:
    void setWorkStevec(int number) override { WorkStevec = number; }
    QString sCaption() const override { return QStringLiteral("WorkSheet %1").arg(WorkStevec); }
    bool jeVTransakciji(const QString& alias) const override
    {
        askedAlias = alias;
        return inTransaction;
    }

    int WorkStevec = 0;
    bool inTransaction = false;
    mutable QString askedAlias;
};

// Registers the test worksheet as TfmWorkSheet for one test.
class RegisteredWorkSheet
{
public:
    RegisteredWorkSheet()
    {
        ToolWindows::registerWindow(QStringLiteral("TfmWorkSheet"),
                                    [](const QVariantMap&) { return new TestWorkSheet; });
    }
    ~RegisteredWorkSheet() { ToolWindows::unregisterWindow(QStringLiteral("TfmWorkSheet")); }
    RegisteredWorkSheet(const RegisteredWorkSheet&) = delete;
    RegisteredWorkSheet& operator=(const RegisteredWorkSheet&) = delete;
};
