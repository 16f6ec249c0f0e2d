#include "AdminWindows.h"

#include "ToolWindows.h"
#include "cmpstru.h"
#include "sysCheck.h"
#include "valiStru.h"
#include "zorvLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

namespace {

QString text(const QVariantMap& fields, const char* name)
{
    return fields.value(QString::fromLatin1(name)).toString();
}

bool flag(const QVariantMap& fields, const char* name)
{
    return fields.value(QString::fromLatin1(name)).toBool();
}

} // namespace

void registerAdminWindows()
{
    ToolWindows::registerWindow(QStringLiteral("TfmCmpStru"), [](const QVariantMap& fields) {
        auto* window = new TfmCmpStru;
        window->pAuto = flag(fields, "pAuto");
        window->edfSource->setText(text(fields, "edfSource"));
        window->edfDest->setText(text(fields, "edfDest"));
        window->pShraniDir = text(fields, "pShraniDir");
        return window;
    });
    ToolWindows::registerWindow(QStringLiteral("TfmZorvLog"), [](const QVariantMap& fields) {
        auto* window = new TfmZorvLog;
        if (fields.contains(QStringLiteral("cbKind"))) window->cbKind->setEditText(text(fields, "cbKind"));
        window->autoStart = flag(fields, "autoStart");
        return window;
    });
    ToolWindows::registerWindow(QStringLiteral("TfmSysCheck"), [](const QVariantMap& fields) {
        auto* window = new TfmSysCheck;
        window->pAuto = flag(fields, "pAuto");
        window->edShrani->setText(text(fields, "edShrani"));
        window->edShraniSHR->setText(text(fields, "edShraniSHR"));
        return window;
    });
    ToolWindows::registerWindow(QStringLiteral("TfmValiStru"), [](const QVariantMap& fields) {
        auto* window = new TfmValiStru;
        window->pAuto = flag(fields, "pAuto");
        if (fields.contains(QStringLiteral("edUser")))
            window->edUser->setText(text(fields, "edUser").toUpper());
        if (fields.contains(QStringLiteral("edTabFilter")))
            window->edTabFilter->setText(text(fields, "edTabFilter").toUpper());
        window->cbCascade->setChecked(flag(fields, "cbCascade"));
        if (flag(fields, "tiStart")) window->tiStart->start();
        return window;
    });
}
