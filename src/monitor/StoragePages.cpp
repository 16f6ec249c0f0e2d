// The object pages of the storage manager and the rules between their controls.
#include "FormWidgets.h"
#include "Storage.h"
#include "StorageSizeEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using FormWidgets::named;

namespace {

// Two exclusive radio buttons in a row.
QWidget* choice(QWidget* owner, QRadioButton*& first, const char* firstName, const QString& firstCaption,
                QRadioButton*& second, const char* secondName, const QString& secondCaption)
{
    // Each pair gets its own box and exclusive group, so two pairs on one page, such as the status
    // and the kind of a tablespace, don't uncheck each other. `first` and `second` refer to the
    // form's members, which can be used as soon as this has returned.
    auto* box = new QWidget(owner);
    first = named<QRadioButton>(firstName, firstCaption, box);
    second = named<QRadioButton>(secondName, secondCaption, box);
    auto* group = new QButtonGroup(box);
    group->addButton(first);
    group->addButton(second);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch();
    return box;
}

// An object page: "General" and "Auto Extend" sub-pages over the Apply button.
QWidget* objectPage(QWidget* owner, const char* name, const QString& title, QWidget* general,
                    QWidget* autoExtend, QPushButton* apply)
{
    // The sub-pages and the button arrive with another parent. addTab() and the page's layout
    // reparent them, so from here on they live and die with the page. The object name is also the
    // stem of the tab widget's: "TabDatafile" gives "TabDatafilePages".
    auto* page = new QWidget(owner);
    page->setObjectName(QString::fromLatin1(name));
    auto* heading = new QLabel(title, page);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(QString::fromLatin1(name) + QStringLiteral("Pages"));
    tabs->addTab(general, QStringLiteral("General"));
    tabs->addTab(autoExtend, QStringLiteral("Auto Extend"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading);
    layout->addWidget(tabs, 1);
    layout->addWidget(apply, 0, Qt::AlignRight);
    return page;
}

// Only the caption is common to the pages; each builder connects its own handler.
QPushButton* applyButton(QWidget* owner, const char* name)
{
    return FormWidgets::pushButton(owner, name, QStringLiteral("Izvedi"));
}

} // namespace

// Stores the controls it creates in the form's members, which are null until this has run, then
// connects the rules between them and both buttons. The sub-pages are joined last, by
// objectPage(), which needs the finished Apply button.
QWidget* TfmStorage::buildTablespacePage()
{
    auto* general = new QWidget(this);
    edTSName = FormWidgets::upperEdit(general, "edTSName");
    QWidget* status = choice(general, rbTSOnline, "rbTSOnline", QStringLiteral("Online"), rbTSOffline,
                             "rbTSOffline", QStringLiteral("Offline"));
    cbReadOnly = named<QCheckBox>("cbReadOnly", QStringLiteral("Read Only"), general);
    QWidget* kind = choice(general, rbPermanent, "rbPermanent", QStringLiteral("Permanent"), rbTemporary,
                           "rbTemporary", QStringLiteral("Temporary"));
    sgTSDataFiles = named<QTableWidget>("sgTSDataFiles", 0, 3, general);
    sgTSDataFiles->setHorizontalHeaderLabels(
        {QStringLiteral("DataFile"), QStringLiteral("Size(M)"), QStringLiteral("Blocks")});
    // The file names take the width that the other two columns leave.
    sgTSDataFiles->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The table only displays; a cell can't be edited in place.
    sgTSDataFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btDodaj = FormWidgets::pushButton(general, "btDodaj", QStringLiteral("&Dodaj"));
    // Created without a parent because it is nested in generalLayout, which takes ownership; the
    // table and its button follow below it.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name :"), edTSName);
    form->addRow(QStringLiteral("Status:"), status);
    form->addRow(QString(), cbReadOnly);
    form->addRow(QString(), kind);
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addLayout(form);
    generalLayout->addWidget(sgTSDataFiles, 1);
    generalLayout->addWidget(btDodaj, 0, Qt::AlignLeft);

    auto* extend = new QWidget(this);
    // Storage sizes start in K, like the unit defaults of TaTS, whereas the data-file page starts
    // in M.
    seTSInitial = new StorageSizeEdit(extend, "seTSInitial", u'K');
    seTSNext = new StorageSizeEdit(extend, "seTSNext", u'K');
    edTSInc = named<QLineEdit>("edTSInc", extend);
    edTSMin = named<QLineEdit>("edTSMin", extend);
    auto* increase = new QHBoxLayout;
    increase->addWidget(edTSInc);
    // The number goes into PCTINCREASE, so it has a percent sign and no K or M.
    increase->addWidget(new QLabel(QStringLiteral("%"), extend));
    QWidget* maximum = choice(extend, rbTSUnlimited, "rbTSUnlimited", QStringLiteral("Unlimited"), rbTSValue,
                              "rbTSValue", QStringLiteral("Value"));
    edTSValue = named<QLineEdit>("edTSValue", extend);
    auto* extendForm = new QFormLayout(extend);
    extendForm->addRow(QStringLiteral("Initial Size:"), seTSInitial);
    extendForm->addRow(QStringLiteral("Next Size :"), seTSNext);
    extendForm->addRow(QStringLiteral("Increase Size By :"), increase);
    extendForm->addRow(QStringLiteral("Minimum Number :"), edTSMin);
    extendForm->addRow(QStringLiteral("Maximum Extent"), maximum);
    extendForm->addRow(QString(), edTSValue);

    btTSIzvedi = applyButton(this, "btTSIzvedi");
    // Going offline unchecks and locks "Read Only"; leaving offline unlocks it but doesn't restore
    // the mark. The signal also fires when code changes the button, so code filling the page must
    // set the status before the check box, or the mark can be lost.
    connect(rbTSOffline, &QRadioButton::toggled, this, [this](bool offline) {
        if (offline) cbReadOnly->setChecked(false);
        cbReadOnly->setEnabled(!offline);
    });
    // The number belongs to "Value" alone. Leaving that choice empties the field, so no old limit
    // remains beside "Unlimited"; coming back enables it still empty.
    connect(rbTSValue, &QRadioButton::toggled, this, [this](bool value) {
        if (!value) edTSValue->clear();
        edTSValue->setEnabled(value);
    });
    FormWidgets::onClick(btDodaj, this, &TfmStorage::btDodajClick);
    FormWidgets::onClick(btTSIzvedi, this, &TfmStorage::btTSIzvediClick);
    return objectPage(this, "TabTablespace", QStringLiteral("TABLESPACE"), general, extend, btTSIzvedi);
}

// Works like buildTablespacePage(), with more rules between the controls. Each rule clears the
// text that its choice makes meaningless, because StorageApply leaves out the clause of an empty
// size.
QWidget* TfmStorage::buildDatafilePage()
{
    auto* general = new QWidget(this);
    // The name stays in the case typed, since the server's file system may tell cases apart.
    edDFName = named<QLineEdit>("edDFName", general);
    cbDFTablespace = named<QComboBox>("cbDFTablespace", general);
    QWidget* status = choice(general, rbDFOnline, "rbDFOnline", QStringLiteral("Online"), rbDFOffline,
                             "rbDFOffline", QStringLiteral("Offline"));
    QWidget* size = choice(general, rbNewFile, "rbNewFile", QStringLiteral("New File Size"), rbUseExisting,
                           "rbUseExisting", QStringLiteral("Use Existing File"));
    seDFSize = new StorageSizeEdit(general, "seDFSize", u'M');
    auto* form = new QFormLayout(general);
    form->addRow(QStringLiteral("Name:"), edDFName);
    form->addRow(QStringLiteral("Tablespace:"), cbDFTablespace);
    form->addRow(QStringLiteral("Status:"), status);
    form->addRow(QString(), size);
    form->addRow(QString(), seDFSize);

    auto* extend = new QWidget(this);
    cbAutoExtend = named<QCheckBox>("cbAutoExtend", QStringLiteral("Enable Auto Extend"), extend);
    seDFIncrement = new StorageSizeEdit(extend, "seDFIncrement", u'M');
    QWidget* maximum = choice(extend, rbDFUnlimited, "rbDFUnlimited", QStringLiteral("Unlimited"), rbDFValue,
                              "rbDFValue", QStringLiteral("Value"));
    seDFValue = new StorageSizeEdit(extend, "seDFValue", u'M');
    // The limit starts in M and, with the K button hidden, the user can't switch it. setUnit()
    // could still select K from code.
    seDFValue->btK->setVisible(false);
    auto* extendForm = new QFormLayout(extend);
    extendForm->addRow(QString(), cbAutoExtend);
    extendForm->addRow(QStringLiteral("Increment:"), seDFIncrement);
    extendForm->addRow(QStringLiteral("Maximum Extent"), maximum);
    extendForm->addRow(QString(), seDFValue);

    btDFIzvedi = applyButton(this, "btDFIzvedi");
    // An existing file keeps its own size. With the field emptied, datafileClause() writes neither
    // SIZE nor RESIZE.
    connect(rbNewFile, &QRadioButton::toggled, this, [this](bool newSize) {
        if (!newSize) seDFSize->clear();
        seDFSize->setEnabled(newSize);
    });
    // The check box governs the whole sub-page: the increment and both maximum buttons are usable
    // only while it is on.
    connect(cbAutoExtend, &QCheckBox::toggled, this, [this](bool on) {
        seDFIncrement->setEnabled(on);
        for (QRadioButton* button : {rbDFUnlimited, rbDFValue})
            button->setEnabled(on);
        if (!on) {
            for (QRadioButton* button : {rbDFUnlimited, rbDFValue}) {
                button->setAutoExclusive(false);
                button->setChecked(false);
                button->setAutoExclusive(true);
            }
            // The limit is emptied here as well, because turning auto extend off need not toggle
            // rbDFValue, whose handler would otherwise do it.
            seDFValue->clear();
        }
        // Turning auto extend on doesn't toggle rbDFValue either, so the state of its field is
        // worked out from both controls: it opens only if "Value" is already chosen.
        seDFValue->setEnabled(on && rbDFValue->isChecked());
    });
    // Same rule as for the tablespace's maximum. Code filling the page must choose the button
    // before it sets the limit, since a later switch to "Unlimited" clears the text.
    connect(rbDFValue, &QRadioButton::toggled, this, [this](bool value) {
        if (!value) seDFValue->clear();
        seDFValue->setEnabled(value);
    });
    FormWidgets::onClick(btDFIzvedi, this, &TfmStorage::btDFIzvediClick);
    return objectPage(this, "TabDatafile", QStringLiteral("DATAFILE"), general, extend, btDFIzvedi);
}

// Builds the rollback segment's controls. They don't depend on each other, so the Apply button has
// the only connection.
QWidget* TfmStorage::buildRollbackPage()
{
    auto* general = new QWidget(this);
    edRBName = FormWidgets::upperEdit(general, "edRBName");
    cbRBTablespace = named<QComboBox>("cbRBTablespace", general);
    QWidget* status = choice(general, rbRBOnline, "rbRBOnline", QStringLiteral("Online"), rbRBOffline,
                             "rbRBOffline", QStringLiteral("Offline"));
    auto* form = new QFormLayout(general);
    form->addRow(QStringLiteral("Ime :"), edRBName);
    form->addRow(QStringLiteral("Tablespace :"), cbRBTablespace);
    form->addRow(QStringLiteral("Status:"), status);

    auto* extend = new QWidget(this);
    // The initial size here and the minimum number below count only for a new segment:
    // rollbackSegment() drops both when it modifies one.
    seRBInitial = new StorageSizeEdit(extend, "seRBInitial", u'K');
    seRBNext = new StorageSizeEdit(extend, "seRBNext", u'K');
    // Emptying this field is a change of its own: if the segment had an optimal size, Apply sends
    // OPTIMAL NULL.
    seRBOptimal = new StorageSizeEdit(extend, "seRBOptimal", u'K');
    edRBMin = named<QLineEdit>("edRBMin", extend);
    // A plain number of extents; unlike the tablespace page, there is no "Unlimited" choice.
    edRBMax = named<QLineEdit>("edRBMax", extend);
    auto* extendForm = new QFormLayout(extend);
    extendForm->addRow(QStringLiteral("Initial Size:"), seRBInitial);
    extendForm->addRow(QStringLiteral("Next Size :"), seRBNext);
    extendForm->addRow(QStringLiteral("Optimal Size :"), seRBOptimal);
    extendForm->addRow(QStringLiteral("Minimum Number :"), edRBMin);
    extendForm->addRow(QStringLiteral("Maximum :"), edRBMax);

    btRBIzvedi = applyButton(this, "btRBIzvedi");
    FormWidgets::onClick(btRBIzvedi, this, &TfmStorage::btRBIzvediClick);
    return objectPage(this, "TabRollback", QStringLiteral("ROLLBACK SEGMENT"), general, extend, btRBIzvedi);
}
