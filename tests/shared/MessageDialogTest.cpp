/*
 * Checks the message dialog in two ways. Some tests build a real TMessageForm through form(),
 * drive it with keys and clicks, and read its result or geometry. Others install a DialogRecorder,
 * which answers in place of an operator and keeps each request for inspection. The language source
 * and the help handler are set through free functions and outlive a single dialog, so each has to
 * be reset after use.
 */
#include "CThemedDBGrid.h"
#include "DialogRecorder.h"
#include "IDialogs.h"
#include "QtPrint.h"
#include "TestHome.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testing_support::child;

class MessageDialog : public testing::Test
{
protected:
    // An empty function removes the language source, so that a language chosen by one test does
    // not reach the captions of the next.
    void TearDown() override { setMsgDlgLanguageSource({}); }

    static std::unique_ptr<TMessageForm> form(const QString& text, TMsgDlgType type,
                                              const TDialogButtons& buttons)
    {
        // The factory hands over a raw pointer; the unique_ptr owns the form and deletes it at the
        // end of the test.
        return std::unique_ptr<TMessageForm>(CreateMsgDlgForm(text, type, buttons));
    }
};

TEST_F(MessageDialog, EnterAndEscPressTheDefaultAndCancelButtons)
{
    struct Case
    {
        TDialogButtons buttons;
        const char* defaultName;
        TModalResult enter;
        TModalResult esc;
    };
    // Enter prefers OK, or Retry, to the first button: {mbYes, mbOK} answers mrOk. Esc takes
    // Cancel if there is one, else No, and falls back to Ignore or OK in the sets without either.
    const Case cases[] = {
        {{mbYes, mbNo}, "Yes", mrYes, mrNo},      {{mbYes, mbNo, mbCancel}, "Yes", mrYes, mrCancel},
        {{mbOK, mbCancel}, "OK", mrOk, mrCancel}, {{mbAbort, mbRetry, mbIgnore}, "Retry", mrRetry, mrIgnore},
        {{mbYes, mbOK}, "OK", mrOk, mrOk},
    };
    for (const Case& c : cases) {
        for (const auto& [key, expected] :
             {std::pair{Qt::Key_Return, c.enter}, std::pair{Qt::Key_Escape, c.esc}}) {
            // Each key needs a new dialog, since the key before it has closed the last one.
            auto dialog = form("Question?", mtConfirmation, c.buttons);
            dialog->show();
            ASSERT_TRUE(child<QPushButton>(dialog.get(), c.defaultName)->isDefault()) << c.defaultName;
            QTest::keyClick(dialog.get(), key);
            EXPECT_EQ(dialog->result(), expected) << c.defaultName << " key " << key;
            EXPECT_FALSE(dialog->isVisible());
        }
    }
}

TEST_F(MessageDialog, EscDoesNothingWithoutACancelButton)
{
    auto dialog = form("Done.", mtInformation, {mbYes});
    dialog->show();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    // Shows that the ignored Esc has left the dialog able to take an answer.
    QTest::mouseClick(child<QPushButton>(dialog.get(), "Yes"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), mrYes);
}

TEST_F(MessageDialog, TheTitleBarCloseAnswersCancelWhateverTheButtons)
{
    for (const TDialogButtons& buttons : {TDialogButtons{mbYes}, TDialogButtons{mbYes, mbNo}}) {
        auto dialog = form("Question?", mtConfirmation, buttons);
        // The zero timer fires only once exec() runs its event loop, so the close reaches a dialog
        // that is already waiting. A close before exec() would end nothing.
        QTimer::singleShot(0, dialog.get(), [&dialog] { dialog->close(); });
        // With Yes alone Esc is ignored, yet closing the window still answers mrCancel, a result
        // that no button of the set gives.
        EXPECT_EQ(dialog->exec(), mrCancel);
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(MessageDialog, ButtonsCarryTheCaptionsOfTheLanguage)
{
    // mbHelp is in the set but not in the table below, because its caption is checked apart and it
    // gives no answer.
    const TDialogButtons all = {mbYes,   mbNo,     mbOK,  mbCancel, mbAbort,
                                mbRetry, mbIgnore, mbAll, mbHelp,   mbEdit};
    struct Case
    {
        const char* name;
        const char* english;
        const char* slovenian;
        TModalResult result;
    };
    // The names are the object names of the buttons and do not change with the language. The edit
    // button is called "Popravi" even in English and shares mrRetry with Retry.
    const Case cases[] = {
        {"Yes", "&Yes", "&Da", mrYes},
        {"No", "&No", "&Ne", mrNo},
        {"OK", "&OK", "&OK", mrOk},
        {"Cancel", "&Cancel", "&Prekliči", mrCancel},
        {"Abort", "&Abort", "Pre&kini", mrAbort},
        {"Retry", "&Repeat", "Po&novi", mrRetry},
        {"Ignore", "&Ignore", "Prez&ri", mrIgnore},
        {"All", "A&ll", "&Vse", mrAll},
        {"Popravi", "&Edit", "&Popravi", mrRetry},
    };
    for (const MsgDlgLanguage language : {MsgDlgLanguage::English, MsgDlgLanguage::Slovenian}) {
        // Has to come before the form is made, so that the captions are built in this language.
        setMsgDlgLanguageSource([language] { return language; });
        const bool slovenian = language == MsgDlgLanguage::Slovenian;
        auto dialog = form("All buttons", mtWarning, all);
        EXPECT_EQ(child<QPushButton>(dialog.get(), "Help")->text(),
                  QString::fromUtf8(slovenian ? "Po&moč" : "&Help"));
        for (const Case& c : cases) {
            auto* button = child<QPushButton>(dialog.get(), c.name);
            ASSERT_NE(button, nullptr) << c.name;
            EXPECT_EQ(button->text(), QString::fromUtf8(slovenian ? c.slovenian : c.english));
            // Clearing the result first keeps the answer of the previous click from passing for
            // this one.
            dialog->setResult(mrNone);
            button->click();
            EXPECT_EQ(dialog->result(), c.result) << c.name;
        }
    }
}

TEST_F(MessageDialog, ButtonsStandCentredInTheirOrderBelowTheText)
{
    // The set is written with Cancel first, yet the buttons must stand as Yes, No, Cancel: the
    // order belongs to the dialog, not to the caller.
    auto dialog = form("Shrani?", mtConfirmation, {mbCancel, mbYes, mbNo});
    auto* yes = child<QPushButton>(dialog.get(), "Yes");
    auto* no = child<QPushButton>(dialog.get(), "No");
    auto* cancel = child<QPushButton>(dialog.get(), "Cancel");
    EXPECT_LT(yes->x(), no->x());
    EXPECT_LT(no->x(), cancel->x());
    EXPECT_EQ(yes->y(), cancel->y());
    // The space left of the first button equals the space right of the last one, which is what
    // centred means here.
    EXPECT_EQ(yes->x(), dialog->width() - (cancel->x() + cancel->width()));
    EXPECT_GT(yes->y(), child<QLabel>(dialog.get(), "Message")->geometry().bottom());
}

TEST_F(MessageDialog, LongMessagesWrapAndTheDialogGrows)
{
    const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
    auto shortDialog = form("Short.", mtWarning, {mbOK});
    // 200 times five characters make 1000, far too long for one line of half a screen.
    auto longDialog = form(QString("word ").repeated(200), mtWarning, {mbOK});
    const QLabel* message = child<QLabel>(longDialog.get(), "Message");
    EXPECT_LE(message->width(), halfScreen);
    EXPECT_GT(message->height(), 3 * child<QLabel>(shortDialog.get(), "Message")->height());
    EXPECT_GT(longDialog->height(), shortDialog->height());
}

TEST_F(MessageDialog, CustomTypeHasNoIconAndStartsTheTextAtTheMargin)
{
    auto custom = form("Text", mtCustom, {mbOK});
    auto warning = form("Text", mtWarning, {mbOK});
    EXPECT_EQ(child<QLabel>(custom.get(), "Image"), nullptr);
    const QLabel* image = child<QLabel>(warning.get(), "Image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(32, 32));
    // The icon stands at the margin, so its x serves as the expected start of a text without an
    // icon; beside an icon the text must begin beyond those 32 pixels.
    const int margin = image->x();
    EXPECT_EQ(child<QLabel>(custom.get(), "Message")->x(), margin);
    EXPECT_GT(child<QLabel>(warning.get(), "Message")->x(), margin + 32);
}

TEST_F(MessageDialog, MsgDlgPosKeepsTheCentreForMinusOne)
{
    // The reference form has the same text, type and buttons as the calls below, because a
    // different size would give a different centre.
    const QPoint centred = form("Where?", mtInformation, {mbOK})->pos();
    QList<QPoint> positions;
    DialogRecorder recorder;
    // One answer is queued for each of the three MsgDlgPos calls.
    for (int i = 0; i < 3; ++i)
        recorder.queue([&](const DialogRequest& request) {
            // The position is read while the request is being answered, when the window is there
            // to be asked.
            positions << request.window->pos();
            return DialogAnswer{mrOk, {}};
        });
    MsgDlgPos("Where?", mtInformation, {mbOK}, 0, -1, -1);
    // A -1 keeps the centre on its own axis only: 10 and -1 give x = 10 and the centred y.
    MsgDlgPos("Where?", mtInformation, {mbOK}, 0, 10, -1);
    MsgDlgPos("Where?", mtInformation, {mbOK}, 0, -1, 20);
    ASSERT_EQ(positions.size(), 3);
    EXPECT_EQ(positions[0], centred);
    EXPECT_EQ(positions[1], QPoint(10, centred.y()));
    EXPECT_EQ(positions[2], QPoint(centred.x(), 20));
}

TEST_F(MessageDialog, MsgDlgAsksThroughTheDialogService)
{
    setMsgDlgLanguageSource([] { return MsgDlgLanguage::Slovenian; });
    DialogRecorder recorder;
    recorder.queue(mrNo);
    EXPECT_EQ(MsgDlg("Ali želite nadaljevati?", mtConfirmation, {mbYes, mbNo}, 0), mrNo);
    // Only one answer was queued, so this call gets the recorder's own answer, expected to be
    // mrYes.
    EXPECT_EQ(MsgDlg("Naprej?", mtConfirmation, {mbYes, mbNo, mbCancel}, 0), mrYes);
    ASSERT_EQ(recorder.requests().size(), 2);
    const DialogRequest& first = recorder.requests()[0];
    EXPECT_EQ(first.kind, DialogKind::MessageDialog);
    EXPECT_EQ(first.text, QString::fromUtf8("Ali želite nadaljevati?"));
    EXPECT_EQ(first.type, mtConfirmation);
    // The inner parentheses keep the comma between the buttons from splitting the macro's
    // arguments.
    EXPECT_TRUE(first.buttons == (TDialogButtons{mbYes, mbNo}));
    EXPECT_EQ(first.caption, QCoreApplication::applicationName());
}

TEST_F(MessageDialog, TheGridsErrorsAndQuestionsPassThroughIt)
{
    // Comes before the grid calls, which are expected to reach the recorder as message dialogs.
    initMessageDialogDefaults();
    DialogRecorder recorder;
    recorder.queue(mrNo);
    EXPECT_FALSE(TThemedDBGrid::Confirm(nullptr, "Delete record?"));
    // The queued No is used up, so the same question is now answered with yes.
    EXPECT_TRUE(TThemedDBGrid::Confirm(nullptr, "Delete record?"));
    TThemedDBGrid::ReportError(nullptr, "ORA-00001: unique constraint (ZARN.PK) violated");
    ASSERT_EQ(recorder.requests().size(), 3);
    EXPECT_EQ(recorder.requests()[0].type, mtConfirmation);
    EXPECT_EQ(recorder.requests()[2].type, mtError);
    EXPECT_EQ(recorder.requests()[2].text, "ORA-00001: unique constraint (ZARN.PK) violated");
}

TEST_F(MessageDialog, HelpButtonAsksTheInstalledHelpAndStaysOpen)
{
    // Starts at a value that differs from the context 42, so the check shows that the handler ran.
    int asked = -1;
    setMsgDlgHelpHandler([&](int context) { asked = context; });
    auto dialog = form("Help?", mtInformation, {mbOK, mbHelp});
    dialog->setHelpContext(42);
    dialog->show();
    child<QPushButton>(dialog.get(), "Help")->click();
    // The handler refers to a local variable and must be gone before this test returns.
    setMsgDlgHelpHandler({});
    EXPECT_EQ(asked, 42);
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
