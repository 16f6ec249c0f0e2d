// The record navigator and the bound controls over a dataset of the embedded instance.
#include "ClientInstanceFixture.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "DialogRecorder.h"
#include "EAbort.h"
#include "TOracleDataSet.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Buttons = std::vector<TNavigateBtn>;

struct BoundControls : ClientInstanceFixture
{
    void SetUp() override
    {
        ClientInstanceFixture::SetUp();
        zarnScript("create table doc (id number(10) primary key, active varchar2(1), kind varchar2(10), "
                   "body clob, pic blob)\n/\n"
                   "insert into doc values (1, 'D', 'A', 'first body', null)\n/\n"
                   "insert into doc values (2, 'N', 'B', null, null)\n/\n"
                   "commit\n/\n");
        emp.SetSession(&session);
        emp.SetSQLText("select e.*, rowid from emp e order by id");
        navigator.SetDataSet(&emp);
    }

    void TearDown() override
    {
        emp.Close();
        ClientInstanceFixture::TearDown();
    }

    Buttons enabled() const
    {
        Buttons on;
        for (int i = 0; i < kNavigateButtonCount; ++i)
            if (navigator.Button(TNavigateBtn(i))->isEnabled()) on.push_back(TNavigateBtn(i));
        return on;
    }

    TOracleDataSet emp;
    TDBNavigator navigator;
    DialogRecorder dialogs;
};

TEST_F(BoundControls, NavigatorButtonsFollowTheDataSet)
{
    EXPECT_TRUE(enabled().empty()) << "a closed dataset offers nothing";

    emp.Open();
    EXPECT_EQ(enabled(), (Buttons{nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbRefresh, nbEnterQBE}));

    navigator.BtnClick(nbLast);
    EXPECT_EQ(enabled(), (Buttons{nbFirst, nbPrior, nbInsert, nbDelete, nbEdit, nbRefresh, nbEnterQBE}));

    navigator.BtnClick(nbEdit);
    EXPECT_EQ(enabled(), (Buttons{nbInsert, nbDelete, nbPost, nbCancel}));

    navigator.BtnClick(nbCancel);
    navigator.BtnClick(nbEnterQBE);
    EXPECT_EQ(enabled(), (Buttons{nbCancel, nbExecuteQBE}));

    // Rows without their ROWID cannot be written back: nothing edits them.
    TOracleDataSet names;
    names.SetSession(&session);
    names.SetSQLText("select name from emp order by id");
    navigator.SetDataSet(&names);
    names.Open();
    EXPECT_EQ(enabled(), (Buttons{nbNext, nbLast, nbRefresh, nbEnterQBE}));
}

TEST_F(BoundControls, DeleteAsksFirstAndRefusalKeepsTheRecord)
{
    emp.Open();
    dialogs.queue(mrNo);
    navigator.BtnClick(nbDelete);
    ASSERT_EQ(dialogs.texts(), QStringList{"Delete record?"});
    EXPECT_EQ(emp.RecordCount(), 3);

    navigator.SetLanguage(MsgDlgLanguage::Slovenian);
    EXPECT_EQ(navigator.Button(nbFirst)->toolTip(), QStringLiteral("Prvi zapis"));
    dialogs.queue(mrYes);
    navigator.BtnClick(nbDelete);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Brišem zapis?"));
    session.Commit();
    EXPECT_EQ(zarnColumn("select id from emp order by id"), (QStringList{"2", "3"}));
}

TEST_F(BoundControls, BeforeActionCanRefuseAndOnClickFollowsTheAction)
{
    emp.Open();
    std::vector<TNavigateBtn> clicked;
    navigator.OnClick = [&](TNavigateBtn button) { clicked.push_back(button); };
    navigator.BeforeAction = [](TNavigateBtn button) {
        if (button == nbLast) throw EAbort();
    };
    navigator.BtnClick(nbLast);
    navigator.BtnClick(nbNext);
    EXPECT_EQ(emp.RecNo(), 2) << "Last was refused, Next moved";
    EXPECT_EQ(clicked, Buttons{nbNext});
    EXPECT_TRUE(dialogs.texts().isEmpty()) << "a refusal shows nothing";

    navigator.SetVisibleButtons({nbInsert, nbDelete, nbEdit, nbRefresh});
    EXPECT_EQ(navigator.width(), 4 * TDBNavigator::kButtonWidth);
    EXPECT_FALSE(navigator.IsButtonVisible(nbFirst));
}

TEST_F(BoundControls, TypedTextIsWrittenOnPostAndDroppedOnCancel)
{
    TDBEdit name;
    name.SetDataSet(&emp);
    name.SetDataField("NAME");
    emp.Open();
    EXPECT_EQ(name.text(), QStringLiteral("ANA"));

    QTest::keyClicks(&name, "X");
    EXPECT_EQ(emp.State(), dsEdit) << "typing starts the edit";
    navigator.BtnClick(nbCancel);
    EXPECT_EQ(name.text(), QStringLiteral("ANA"));

    name.end(false);
    QTest::keyClicks(&name, "BC");
    navigator.BtnClick(nbNext);
    EXPECT_EQ(name.text(), QStringLiteral("BOR")) << "leaving the record posts it and shows the next";
    session.Commit();
    EXPECT_EQ(zarnColumn("select name from emp where id = 1"), QStringList{"ANABC"});
}

TEST_F(BoundControls, WithoutAutoEditOnlyTheNavigatorStartsEditing)
{
    TDBEdit name;
    name.DataLink()->SetAutoEdit(false);
    name.SetDataSet(&emp);
    name.SetDataField("NAME");
    emp.Open();
    EXPECT_TRUE(name.isReadOnly());
    navigator.BtnClick(nbEdit);
    EXPECT_FALSE(name.isReadOnly());
    name.selectAll();
    QTest::keyClicks(&name, "NINA");
    navigator.BtnClick(nbPost);
    EXPECT_TRUE(name.isReadOnly());
    EXPECT_EQ(emp.FieldByName("NAME").AsString(), QStringLiteral("NINA"));
}

TEST_F(BoundControls, AValueTheFieldRefusesKeepsTheRecordInEdit)
{
    TDBEdit salary;
    salary.SetDataSet(&emp);
    salary.SetDataField("SALARY");
    emp.Open();
    salary.selectAll();
    QTest::keyClicks(&salary, "12x");
    navigator.BtnClick(nbPost);
    EXPECT_EQ(dialogs.requests().size(), 1) << "the field's error is shown";
    EXPECT_EQ(emp.State(), dsEdit);
    salary.selectAll();
    QTest::keyClicks(&salary, "1300");
    navigator.BtnClick(nbPost);
    EXPECT_EQ(emp.State(), dsBrowse);
    session.Commit();
    EXPECT_EQ(zarnColumn("select salary from emp where id = 1"), QStringList{"1300"});
}

TEST_F(BoundControls, CheckBoxComboMemoAndPictureWriteTheirFields)
{
    TOracleDataSet doc;
    doc.SetSession(&session);
    doc.SetSQLText("select d.*, rowid from doc d order by id");
    TDBCheckBox active;
    active.ValueChecked = "D";
    active.ValueUnchecked = "N";
    TDBComboBox kind;
    kind.addItems({"A", "B", "C"});
    TDBMemo body;
    TDBImage picture;
    const std::pair<TFieldDataLink*, const char*> links[] = {
        {active.DataLink(), "ACTIVE"}, {kind.DataLink(), "KIND"}, {body.DataLink(), "BODY"}, {picture.DataLink(), "PIC"}};
    for (const auto& [link, field] : links) {
        link->SetDataSet(&doc);
        link->SetFieldName(field);
    }
    doc.Open();
    EXPECT_TRUE(active.isChecked());
    EXPECT_EQ(kind.currentText(), QStringLiteral("A"));
    EXPECT_EQ(body.toPlainText(), QStringLiteral("first body"));
    EXPECT_TRUE(picture.Picture().isNull());

    QTemporaryDir folder;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString file = folder.filePath("red.png");
    ASSERT_TRUE(image.save(file));
    const QString text = folder.filePath("text.txt");
    QFile notAPicture(text);
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("plain words");
    notAPicture.close();
    EXPECT_THROW(picture.LoadPicture(text), EDatabaseError);
    EXPECT_EQ(doc.State(), dsBrowse) << "a refused file changes nothing";

    active.click();
    kind.setCurrentIndex(2);
    body.LoadText("second\nbody");
    ASSERT_TRUE(picture.LoadPicture(file));
    doc.Post();
    session.Commit();
    EXPECT_EQ(zarnColumn("select active || kind || body from doc where id = 1"), QStringList{"NCsecond\nbody"});
    EXPECT_EQ(zarnColumn("select length(pic) from doc where id = 1"),
              QStringList{QString::number(QFileInfo(file).size())});

    doc.Close();
    doc.Open();
    EXPECT_EQ(picture.Picture().size(), QSize(3, 2)) << "the stored picture shows again";
}

} // namespace
