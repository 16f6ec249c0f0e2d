// The system parameter window on the demo's definitions (partner SETUP) and the values of
// partner P001.
#include "DBControls.h"
#include "MaintenanceFixture.h"
#include "QtPrint.h"
#include "SistemskiParametri.h"
#include "TField.h"
#include "TOracleDataSet.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Works the system parameter window through its edits, buttons and navigators, then compares what
// its dataset quSisPar shows with what the table holds. SetUp opens a new window for each test;
// entryFor turns it to a partner's values, typeAndPost changes one, and stored or column reads the
// table back by SQL, so a value that stands on the screen but never reached the table is noticed.
// Later steps of a test build on the rows that earlier ones left.
const char* const kValue =
    "select param_vred1 from zorv_util.sistemski_parametri where param_partner='%1' and param_ime='%2'";

class TfmSistemskiParametriTest : public MaintenanceTest
{
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        // A skip in the base set-up returns from that function alone, so without this check the
        // window would still be built.
        if (IsSkipped()) return;
        window = std::make_unique<TfmSistemskiParametri>();
        window->show();
    }

    QStringList names() { return values(*window->quSisPar, "PARAM_IME"); }

    void entryFor(const QString& partner)
    {
        window->pcSisPar->setCurrentWidget(window->tsVnos);
        window->edPartner->setText(partner);
        window->btVnosOsvezi->click();
    }

    // Types a value into an edit as the operator does, then posts with the navigator.
    void typeAndPost(TDBEdit* edit, const QString& value)
    {
        // Select and Delete empty the edit first, so an empty value, for which keyClicks sends
        // nothing, still clears the field.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, value);
        window->DBNVnos->BtnClick(nbPost);
    }

    QString stored(const QString& partner, const QString& name)
    {
        const QStringList found = column("ADMIN", QString::fromLatin1(kValue).arg(partner, name));
        // The marker keeps a missing row apart from a row whose value is null, which reads as an
        // empty string.
        return found.isEmpty() ? QStringLiteral("<no row>") : found.first();
    }

    std::unique_ptr<TfmSistemskiParametri> window;
};

} // namespace

TEST_F(TfmSistemskiParametriTest, ListsDefinitionsAndShowsTheValueEditsARowAsksFor)
{
    EXPECT_EQ(names(), QStringList({"DATUM_ZAPRTJA", "NAZIV_POROCILA", "POSILJAJ_EPOSTO", "STEVILO_KOPIJ"}));
    window->edParam->setText(QStringLiteral("POS"));
    window->btOsvezi->click();
    EXPECT_EQ(names(), QStringList{"POSILJAJ_EPOSTO"});
    EXPECT_EQ(window->dbcParTip->currentText(), "C - znakovno");

    entryFor(QStringLiteral("P001"));
    struct Case
    {
        const char* name;
        bool one, two, three, memo;
    };
    // The flags follow the entry codes that the copy test lists: NAZIV_POROCILA has 1M and shows
    // the first edit and the memo, POSILJAJ_EPOSTO has 123 and shows three edits, STEVILO_KOPIJ
    // has 1 and shows one.
    const Case cases[] = {
        {"NAZIV_POROCILA", true, false, false, true},
        {"POSILJAJ_EPOSTO", true, true, true, false},
        {"STEVILO_KOPIJ", true, false, false, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(moveTo(*window->quSisPar, "PARAM_IME", c.name));
        EXPECT_EQ(window->dbeParVred1->isVisibleTo(window.get()), c.one) << c.name;
        EXPECT_EQ(window->dbeParVred2->isVisibleTo(window.get()), c.two) << c.name;
        EXPECT_EQ(window->dbeParVred3->isVisibleTo(window.get()), c.three) << c.name;
        EXPECT_EQ(window->DBEParMemo->isVisibleTo(window.get()), c.memo) << c.name;
    }
}

TEST_F(TfmSistemskiParametriTest, ValuesThatDoNotFitAreNotSaved)
{
    entryFor(QStringLiteral("P001"));
    ASSERT_TRUE(moveTo(*window->quSisPar, "PARAM_IME", "STEVILO_KOPIJ"));
    // STEVILO_KOPIJ is of type N, so 12a is refused. Posting by the navigator then drops the edit:
    // the dataset is back in browse and the field shows the stored 2 again.
    typeAndPost(window->dbeParVred1, QStringLiteral("12a"));
    EXPECT_EQ(messages().last(), "Vrednost:  '12a'   ni tipa N!");
    EXPECT_EQ(window->quSisPar->State(), dsBrowse);
    EXPECT_EQ(window->dbeParVred1->text(), "2");
    EXPECT_EQ(stored("P001", "STEVILO_KOPIJ"), "2");

    // Leaving the row another way keeps it in edit, unsaved.
    QTest::keyClicks(window->dbeParVred1, QStringLiteral("x"));
    // Moving on has to post the edited row first. Here the refusal reaches the caller as an
    // exception and the row stays in edit, unlike after the navigator's post.
    EXPECT_THROW(window->quSisPar->Next(), std::exception);
    EXPECT_EQ(window->quSisPar->State(), dsEdit);
    EXPECT_EQ(stored("P001", "STEVILO_KOPIJ"), "2");
    window->DBNVnos->BtnClick(nbCancel);

    typeAndPost(window->dbeParVred1, QString());
    EXPECT_EQ(stored("P001", "STEVILO_KOPIJ"), "") << "an empty value always fits, and is committed";

    ASSERT_TRUE(moveTo(*window->quSisPar, "PARAM_IME", "POSILJAJ_EPOSTO"));
    // D is good text for type C and begins the defined value DA, but a value has to match a
    // defined one in full.
    typeAndPost(window->dbeParVred1, QStringLiteral("D"));
    EXPECT_EQ(messages().last(), "Vrednost:  'D'  ni v definiranih vrednostih!");
    EXPECT_EQ(stored("P001", "POSILJAJ_EPOSTO"), "DA");
    typeAndPost(window->dbeParVred1, QStringLiteral("NE"));
    EXPECT_EQ(stored("P001", "POSILJAJ_EPOSTO"), "NE");
}

TEST_F(TfmSistemskiParametriTest, DefinitionsAreCopiedToAPartnerKeepingItsValues)
{
    // Joins a row into one string, name:type:entry codes:value. A null value leaves nothing after
    // the last colon, as in DATUM_ZAPRTJA:D:12:.
    const QString rows = QStringLiteral("select param_ime||':'||param_tip||':'||param_vnos_vrednosti||':'||param_vred1 "
                                        "from zorv_util.sistemski_parametri where param_partner='%1' order by 1");
    entryFor(QStringLiteral("P002"));
    window->btNovPartner->click();
    EXPECT_EQ(names(), QStringList({"DATUM_ZAPRTJA", "NAZIV_POROCILA", "POSILJAJ_EPOSTO", "STEVILO_KOPIJ"}));
    EXPECT_EQ(column("ADMIN", rows.arg("P002")),
              QStringList({"DATUM_ZAPRTJA:D:12:", "NAZIV_POROCILA:C:1M:", "POSILJAJ_EPOSTO:C:123:",
                           "STEVILO_KOPIJ:N:1:"}));

    entryFor(QStringLiteral("P001"));
    window->btNovPartner->click();
    const QStringList once = column("ADMIN", rows.arg("P001"));
    EXPECT_EQ(once, QStringList({"DATUM_ZAPRTJA:D:12:", "NAZIV_POROCILA:C:1M:Poročilo partnerja P001",
                                 "POSILJAJ_EPOSTO:C:123:DA", "STEVILO_KOPIJ:N:1:2"}));
    window->btNovPartner->click();
    EXPECT_EQ(column("ADMIN", rows.arg("P001")), once) << "a second copy changes nothing";

    // Changes the definition after P001 has its copy. The next copy brings over the new type and
    // codes, N:1 becoming C:12, while the partner's value 2 stays.
    EXPECT_EQ(sql("ADMIN", "update zorv_util.sistemski_parametri set param_tip='C', param_vnos_vrednosti='12' "
                           "where param_partner='SETUP' and param_ime='STEVILO_KOPIJ'"),
              "");
    window->btNovPartner->click();
    EXPECT_TRUE(column("ADMIN", rows.arg("P001")).contains("STEVILO_KOPIJ:C:12:2"));

    window->edPartner->clear();
    window->btNovPartner->click();
    EXPECT_EQ(messages().last(), "Vnesite partnerja!");
    // Oracle keeps an empty string as null, so a row stored for the empty partner would be found
    // by this condition.
    EXPECT_EQ(column("ADMIN", "select count(*) from zorv_util.sistemski_parametri where param_partner is null"),
              QStringList{"0"});
}

TEST_F(TfmSistemskiParametriTest, ANewDefinitionBelongsToSetupAndIsDatedToday)
{
    window->dbnSisPar->BtnClick(nbInsert);
    EXPECT_EQ(window->dbeParPartner->text(), "SETUP");
    EXPECT_EQ(window->dbeParUser->text(), "ZRV");
    QTest::keyClicks(window->dbeParIme, QStringLiteral("NOV_PARAMETER"));
    // Index 2 of the type list is stored as D, which the query below reads back.
    window->dbcParTip->setCurrentIndex(2);
    QTest::keyClicks(window->dbeParVnos, QStringLiteral("1"));
    window->dbnSisPar->BtnClick(nbPost);
    EXPECT_EQ(column("ADMIN", "select param_tip||':'||to_char(datumzpl,'yyyymmdd')||':'||user_zpl from "
                              "zorv_util.sistemski_parametri where param_partner='SETUP' and param_ime='NOV_PARAMETER'"),
              QStringList{"D:" + QDate::currentDate().toString("yyyyMMdd") + ":ZRV"});
}
