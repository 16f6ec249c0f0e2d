// The table-refresh program's windows for the gallery: the main window logged on as the
// business schema's owner with each page its menu shows, then the windows of its menus.
#include "ConnectOnAnswer.h"
#include "Gallery.h"
#include "GalleryMain.h"
#include "fmRFS.h"

#include <QAction>
#include <QMenuBar>

int main(int argc, char** argv)
{
    return galleryMain(argc, argv, QStringLiteral("rfs"), [](Gallery& gallery) {
        TfmRFS rfs;
        gallery.setFrame(&rfs, nullptr);
        gallery.answerModal(QStringLiteral("TfmConnectOn"), [](QDialog& dialog) {
            DialogRequest request;
            request.window = &dialog;
            testing_support::connectOnAnswer(QStringLiteral("ZARN"), QStringLiteral("zarn"))(request);
        });
        // The pages that the menus show, each by its entry.
        const auto pages = [&rfs, &gallery](QWidget&) {
            for (QAction* entry :
                 {rfs.mmNastavitev, rfs.mmOsvSplosne, rfs.mmOsvSKS, rfs.mmOsvOBR, rfs.mmOsvParametri,
                  rfs.mmOsvGrupe, rfs.mmOsvPalete, rfs.mmOsvAnalize, rfs.mmOsvGrupe023, rfs.mmPrSplosne,
                  rfs.mmPrMasterDetail, rfs.mmPrSKS, rfs.mmPrOBR, rfs.mmPrParametri, rfs.mmPrGrupe,
                  rfs.mmPrPalete, rfs.mmPrAnalize, rfs.mmPrGrupe023, rfs.mmPomoc}) {
                entry->trigger();
                Gallery::settle();
                gallery.picture(rfs, entry->objectName());
            }
        };
        gallery.show({QStringLiteral("TfmRFS"), [&] { rfs.show(); }, pages});
        gallery.show({QStringLiteral("TfmNastavi"), [&] { rfs.mmPrStruktura->trigger(); }});
        gallery.show({QStringLiteral("TfmNastMast"), [&] { rfs.mmPrMDStruktura->trigger(); }});
    });
}
