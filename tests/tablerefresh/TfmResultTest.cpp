// The results window: opened by answering Yes to the question at the end of a refresh, and
// closed with "Izhod".
#include "RfsFixture.h"

#include "XBase1.h"
#include "fmResult.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Opens the demo window before each test and supplies the means to catch the results window while
// it is open.
class TfmResultTest : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        // A skip inside the base SetUp only leaves that function, so it has to be asked for here
        // before the window is opened.
        if (IsSkipped()) return;
        openDemoWindow();
    }

    static QString text(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Shows the window while `open` runs, after answering `asked` first: the text it shows,
    // and whether "Izhod" closed it.
    template <typename Open>
    std::pair<QString, bool> shownAndClosed(Open open, const QList<TModalResult>& asked = {})
    {
        // Answers are given out in the order queued, so the replies to earlier questions must go
        // in before the handler of the results window.
        DialogRecorder recorder;
        for (TModalResult answer : asked) recorder.queue(answer);
        QString shown;
        bool closed = false;
        recorder.queue(whenShown([&](QDialog& window) {
            // Casting to a reference throws if another dialog turns up, so its text cannot pass
            // for a result.
            auto& result = dynamic_cast<TfmResult&>(window);
            shown = result.meResult->toPlainText();
            result.btIzhod->click();
            closed = !result.isVisible();
        }));
        open();
        return {shown, closed};
    }
};

TEST_F(TfmResultTest, PregledShowsTheChangesACheckFoundAndIzhodReturns)
{
    prepareGeneralTable("KA055HC0");
    {
        // The inner block ends the life of the table object before the refresh opens the same
        // file.
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + "KA055HC0");
        dbf.SetActive(true);
        dbf.GotoBOF();
        dbf.PutFieldByName("DESC_055", "popravljen opis");
        dbf.Post();
    }
    rfs->mmOsvSplosne->trigger();
    {
        // A recorder of its own handles the file choice, so `shownAndClosed` starts with an empty
        // queue.
        DialogRecorder chooser;
        chooser.queue(mrOk, rfs->currSaveDir + "KA055HC0.str");
        rfs->sbOsvGetStr->click();
    }
    rfs->cbSamoPregled->setChecked(true);
    const QString resultPath = rfs->currSaveDir + "rezultati/KA055HC0.rez";
    const auto [shown, closed] = shownAndClosed([&] { rfs->btOsvSplosne->click(); }, {mrYes});
    const QString file = text(resultPath);
    EXPECT_TRUE(file.contains("  novo:popravljen opis")) << file.toStdString();
    EXPECT_EQ(shown, file);
    EXPECT_TRUE(closed);
    // Reading the file again shows that viewing and closing left it unchanged.
    EXPECT_EQ(text(resultPath), file);
}

TEST_F(TfmResultTest, AFileOfItsFirstLineOnlyShowsThatLine)
{
    const QString path = rfs->currSaveDir + "rezultati/OBR.rez";
    writeFile(path, "OBRAZCI (KA900REP,KA901RAT,KA902RPR)\n");
    TfmResult window(rfs.get());
    const auto [shown, closed] = shownAndClosed([&] { EXPECT_TRUE(window.showFile(path)); });
    EXPECT_EQ(shown, "OBRAZCI (KA900REP,KA901RAT,KA902RPR)\n");
    EXPECT_TRUE(closed);
}

} // namespace
