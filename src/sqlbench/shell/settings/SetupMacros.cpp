// The settings window's macro file: shortcut keys and popup macros read, edited and
// written back whole.
#include "Dialogs.h"
#include "FormWidgets.h"
#include "Main.h"
#include "Paths.h"
#include "ScriptFiles.h"
#include "Setup.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

// The list shows just the caption; the body travels with the item under this role, so moving or
// deleting an item takes its body along.
constexpr int kBodyRole = Qt::UserRole;

// The item is made without a parent; the callers pass it straight to sgMC->addItem, which takes
// ownership. The editable flag lets the caption be changed in the list itself.
QListWidgetItem* popupItem(const QString& caption, const QString& body)
{
    auto* item = new QListWidgetItem(caption);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(kBodyRole, body);
    return item;
}

// Rows made by insertRow or setRowCount hold no items until a cell is filled, so item() can be
// null here; such a cell reads as empty text.
QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// Selecting an item loads its body into the memo, and each edit in the memo goes straight back
// into the current item. The items are therefore up to date whenever macroEntries reads them, and
// saving needs no step to collect the memo.
void TFmSetup::connectMacroHandlers()
{
    connect(sgMC, &QListWidget::currentRowChanged, this, [this] { showMacroBody(); });
    connect(meMacro, &QPlainTextEdit::textChanged, this, [this] {
        // The memo breaks lines with LF; the file's bodies with CR LF.
        if (QListWidgetItem* item = sgMC->currentItem())
            item->setData(kBodyRole, meMacro->toPlainText().replace(u'\n', QStringLiteral("\r\n")));
    });
}

void TFmSetup::showParameters()
{
    pcSetup->setCurrentWidget(TabParam);
}

// The inner page picked here also decides whether sbNewClick and sbDeleteClick work on the
// shortcut grid or on the popup list.
void TFmSetup::showShortcuts()
{
    pcSetup->setCurrentWidget(TabSM);
    pcSM->setCurrentWidget(tsShortcuts);
    laStat->setText(nizShortcuts);
}

void TFmSetup::showMacros()
{
    pcSetup->setCurrentWidget(TabSM);
    pcSM->setCurrentWidget(tsMacros);
    laStat->setText(nizMacro);
}

void TFmSetup::showMacroBody()
{
    const QListWidgetItem* item = sgMC->currentItem();
    // Without the blocker, setPlainText would fire textChanged and the handler would store the
    // text back into the item. Merely looking at a macro would then rewrite its line breaks.
    const QSignalBlocker blocker(meMacro);
    meMacro->setPlainText(item ? item->data(kBodyRole).toString() : QString());
}

// When the file can't be read, the text stays empty and the filling goes on with it: both lists
// are cleared and currMacroFile keeps its previous value.
void TFmSetup::btReadClick()
{
    sgMacro->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("ShortCut Value")});
    const QString file = win::resolvePathCaseInsensitive(edShortFile->text());
    QString text;
    if (const auto content = ScriptFiles::read(file)) {
        text = content->text;
        fmMain->currMacroFile = edShortFile->text();
    }
    sgMacro->setRowCount(0);
    sgMC->clear();
    for (const MacroEntry& entry : readMacroEntries(text)) {
        // Shortcut entries go to the grid and every other kind to the popup list; macroEntries
        // gives them back their kinds from the widget they sit in.
        if (entry.kind == u'#') {
            const int row = sgMacro->rowCount();
            sgMacro->insertRow(row);
            sgMacro->setItem(row, 0, new QTableWidgetItem(entry.header));
            sgMacro->setItem(row, 1, new QTableWidgetItem(entry.body));
        } else {
            sgMC->addItem(popupItem(entry.header, entry.body));
        }
    }
    // A blank row is left to type into. It doesn't reach the file, since macroEntries skips rows
    // with neither key nor value.
    if (sgMacro->rowCount() == 0) sgMacro->setRowCount(1);
    sgMC->setCurrentRow(sgMC->count() > 0 ? 0 : -1);
    // Called directly because an empty list leaves the current row at -1: no row change is
    // signalled then, and the memo would go on showing the old body.
    showMacroBody();
}

void TFmSetup::sbNewClick()
{
    if (pcSM->currentWidget() == tsShortcuts) {
        const int row = sgMacro->rowCount();
        sgMacro->insertRow(row);
        sgMacro->setCurrentCell(row, 0);
        return;
    }
    sgMC->addItem(popupItem(QString(), QString()));
    sgMC->setCurrentRow(sgMC->count() - 1);
    // This has to follow setCurrentRow. Clearing the memo while the former item was still current
    // would wipe that macro's body through the textChanged handler.
    meMacro->clear();
}

void TFmSetup::sbDeleteClick()
{
    if (pcSM->currentWidget() == tsShortcuts) {
        const int row = sgMacro->currentRow();
        if (row < 0) return;
        sgMacro->removeRow(row);
        if (sgMacro->rowCount() == 0) sgMacro->setRowCount(1);
        return;
    }
    // takeItem hands the item over to the caller, hence the delete. With no current row it returns
    // null, and deleting null does nothing.
    delete sgMC->takeItem(sgMC->currentRow());
    showMacroBody();
}

// The item is taken out before it is inserted, so "to" is its final position: moving 0 to 2 in A,
// B, C gives B, C, A. An index outside the list leaves the order as it is.
void TFmSetup::moveMacro(int from, int to)
{
    if (from < 0 || from >= sgMC->count() || to < 0 || to >= sgMC->count()) return;
    sgMC->insertItem(to, sgMC->takeItem(from));
    sgMC->setCurrentRow(to);
}

// Shortcuts come first and popup macros after them, whatever their order in the file was. An entry
// with just one of its two texts filled is kept.
QList<MacroEntry> TFmSetup::macroEntries() const
{
    QList<MacroEntry> entries;
    for (int row = 0; row < sgMacro->rowCount(); ++row) {
        const QString key = cellText(sgMacro, row, 0);
        const QString value = cellText(sgMacro, row, 1);
        if (!key.isEmpty() || !value.isEmpty()) entries << MacroEntry{u'#', key, value};
    }
    for (int i = 0; i < sgMC->count(); ++i) {
        const QListWidgetItem* item = sgMC->item(i);
        const QString body = item->data(kBodyRole).toString();
        if (!item->text().isEmpty() || !body.isEmpty()) entries << MacroEntry{u'/', item->text(), body};
    }
    return entries;
}

QString TFmSetup::headerLikeLine(const QList<MacroEntry>& entries) const
{
    for (const MacroEntry& entry : entries) {
        // CR LF stands first in the pattern so that it counts as one break; otherwise the reported
        // line numbers would run too high.
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        const QStringList lines = entry.body.split(lineBreak);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines[i].startsWith(u'#') && !lines[i].startsWith(u'/')) continue;
            const QString macro = entry.kind + entry.header;
            // The macro and the character are filled in by one arg call, so a "%3" inside a
            // macro's header is not taken for a placeholder.
            return fmMain->currLanguage == u"SLO"
                       ? QStringLiteral("Vrstica %1 makra %2 se začne z \"%3\": prebrala bi se kot nov makro.")
                             .arg(i + 1)
                             .arg(macro, lines[i].left(1))
                       : QStringLiteral("Line %1 of the macro %2 begins with \"%3\": it would be read back as a new "
                                        "macro.")
                             .arg(i + 1)
                             .arg(macro, lines[i].left(1));
        }
    }
    return {};
}

// The entries are checked before the file is touched, so a refused save leaves it as it was.
void TFmSetup::sbSaveClick()
{
    const QList<MacroEntry> entries = macroEntries();
    if (const QString refused = headerLikeLine(entries); !refused.isEmpty()) {
        Dialogs::showMessage(refused);
        return;
    }
    const QString file = win::resolvePathCaseInsensitive(edShortFile->text());
    // Written in the form the file had; a new one as UTF-8 with CR LF.
    const ScriptFiles::Content like = ScriptFiles::read(file).value_or(ScriptFiles::Content{});
    if (!ScriptFiles::write(file, macroFileText(entries), like)) {
        Dialogs::showMessage(nizMcrErr + edShortFile->text() + QStringLiteral(" !"));
        return;
    }
    // Reached after a successful write; a failed one leaves the remembered file unchanged. The
    // path is kept as typed, not as resolved.
    fmMain->currMacroFile = edShortFile->text();
    Dialogs::showMessage(nizMcrOK);
}
