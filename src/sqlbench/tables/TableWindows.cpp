/*
 * Registers the table windows under fixed names, so that they can be created by name. Two of them
 * are registered by type alone. The other two have a function that creates the window and sets its
 * owner and table from a map of fields.
 */
#include "TableWindows.h"

#include "ToolWindows.h"
#include "tableContent.h"
#include "tableRef.h"
#include "tableStru.h"
#include "tableUtil.h"

namespace {

// A name missing from the map yields an empty string, not an error.
QString text(const QVariantMap& fields, const char* name)
{
    return fields.value(QString::fromLatin1(name)).toString();
}

} // namespace

void registerTableWindows()
{
    ToolWindows::registerFreedOnClose<TfmTableStru>("TfmTableStru");
    ToolWindows::registerFreedOnClose<TfmtableUtil>("TfmtableUtil");
    // The editor shows these modally and frees them afterwards.
    ToolWindows::registerWindow(QStringLiteral("TfmTableContent"), [](const QVariantMap& fields) {
        auto* window = new TfmTableContent;
        window->cUpor = text(fields, "cUpor");
        window->cTabela = text(fields, "cTabela");
        window->cDBL = text(fields, "cDBL");
        return window;
    });
    ToolWindows::registerWindow(QStringLiteral("TfmRef"), [](const QVariantMap& fields) {
        auto* window = new TfmRef;
        // Setting these after construction is early enough, as TfmRef copies them to its edits
        // when it is shown.
        window->currUser = text(fields, "currUser");
        window->currTable = text(fields, "currTable");
        return window;
    });
}
