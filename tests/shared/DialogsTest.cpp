#include "Dialogs.h"

#include "DialogRecorder.h"
#include "Errors.h"
#include "QtPrint.h"

#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(Dialogs, MessageBoxesGoThroughTheResponder)
{
    DialogRecorder recorder;
    recorder.queue(mrNo);
    EXPECT_EQ(Dialogs::messageBox("Delete?", mtConfirmation, {mbYes, mbNo}), mrNo);
    // Without a queued answer the Enter key answers.
    EXPECT_EQ(Dialogs::messageBox("Delete?", mtConfirmation, {mbYes, mbNo}), mrYes);
    Dialogs::messageBox("Careful", mtWarning, {mbOK}, "My caption");
    Dialogs::showMessage("Narejeno.");
    ASSERT_EQ(recorder.requests().size(), 4);
    EXPECT_EQ(recorder.requests()[0].caption, "Confirmation");
    EXPECT_EQ(recorder.requests()[2].caption, "My caption");
    EXPECT_EQ(recorder.requests()[3].caption, Dialogs::applicationTitle());
    EXPECT_EQ(recorder.texts(), QStringList({"Delete?", "Delete?", "Careful", "Narejeno."}));
}

TEST(Dialogs, TheDefaultErrorBoxSkipsSilentAborts)
{
    DialogRecorder recorder;
    Dialogs::showException(EAbort("TADSI encryption key must be 8 chars/bytes!"));
    Dialogs::showException(EZorvError(QString::fromUtf8("Ne morem štartati procesa.")));
    Dialogs::showException(std::runtime_error("ORA-00942: table or view does not exist"));
    EXPECT_EQ(recorder.texts(), QStringList({QString::fromUtf8("Ne morem štartati procesa."),
                                             "ORA-00942: table or view does not exist"}));
    EXPECT_EQ(recorder.requests()[0].kind, DialogKind::ErrorBox);
}

TEST(Dialogs, AResponderCanFillInAModalWindow)
{
    QDialog window;
    window.setWindowTitle("Prijava");
    auto* user = new QLineEdit(&window);
    user->setObjectName("edUser");
    DialogRecorder recorder;
    recorder.queue([](const DialogRequest& request) {
        request.window->findChild<QLineEdit*>("edUser")->setText("ZARN");
        static_cast<QDialog*>(request.window.data())->accept();
        return DialogAnswer{QDialog::Accepted, {}};
    });
    EXPECT_EQ(Dialogs::execModal(window), QDialog::Accepted);
    EXPECT_EQ(user->text(), "ZARN");
    EXPECT_EQ(recorder.texts(), QStringList({"Prijava"}));
    // Unfilled, a modal window is cancelled.
    EXPECT_EQ(Dialogs::execModal(window), mrCancel);
}

TEST(Dialogs, WindowsThatCloseThemselvesCanRunForReal)
{
    DialogRecorder recorder;
    QDialog selfClosing;
    QTimer::singleShot(20, &selfClosing, [&] { selfClosing.done(QDialog::Accepted); });
    recorder.queueShow();
    EXPECT_EQ(Dialogs::execModal(selfClosing), QDialog::Accepted);
    EXPECT_EQ(recorder.timeouts(), 0);

    QDialog stuck;
    recorder.queueShow(50);
    EXPECT_EQ(Dialogs::execModal(stuck), mrCancel);
    EXPECT_EQ(recorder.timeouts(), 1);
}

TEST(Dialogs, FileDialogsAndInputQueriesTakeTheAnswersText)
{
    DialogRecorder recorder;
    recorder.queue(mrOk, "/data/KG000SS0.dbf");
    recorder.queue(mrOk, "RFS");
    recorder.queue(mrCancel);
    EXPECT_EQ(Dialogs::getOpenFileName(nullptr, "Odpri", "/data", "Strukture (*.str)|*.str"),
              "/data/KG000SS0.dbf");
    QString value = "x";
    EXPECT_TRUE(Dialogs::inputQuery("Ime", "Vpiši ime:", value));
    EXPECT_EQ(value, "RFS");
    EXPECT_FALSE(Dialogs::inputQuery("Ime", "Vpiši ime:", value));
    EXPECT_EQ(value, "RFS");
    EXPECT_EQ(Dialogs::getSaveFileName(nullptr, "Shrani", "/data", "*.txt"), "");
    EXPECT_EQ(recorder.requests()[0].filter, "Strukture (*.str)|*.str");
    EXPECT_EQ(recorder.requests()[1].value, "x");
}

TEST(Dialogs, WithoutAnOperatorTheEscKeyAnswersAndNothingWaits)
{
    // The tests run offscreen, where nobody can see a window.
    EXPECT_EQ(Dialogs::messageBox("Continue?", mtConfirmation, {mbYes, mbNo}), mrNo);
    EXPECT_EQ(Dialogs::messageBox("Continue?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrCancel);
    QDialog window;
    EXPECT_EQ(Dialogs::execModal(window), mrCancel);
    QString value = "keep";
    EXPECT_FALSE(Dialogs::inputQuery("c", "p", value));
    EXPECT_EQ(value, "keep");
}

TEST(Dialogs, RecordersNestAndPutThePreviousResponderBack)
{
    DialogRecorder outer;
    {
        DialogRecorder inner;
        Dialogs::showMessage("inner");
        EXPECT_EQ(inner.texts(), QStringList({"inner"}));
    }
    Dialogs::showMessage("outer");
    EXPECT_EQ(outer.texts(), QStringList({"outer"}));
}

} // namespace
