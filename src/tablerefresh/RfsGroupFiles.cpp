// The ten group files of the save directory, shared by the group export and import.
#include "fmRFS.h"

#include "Errors.h"
#include "XBase1.h"

namespace {

struct GroupFile
{
    const char* name;
    TXBase* TfmRFS::*table;
    const char* searchField;
};

const GroupFile kGroupFiles[] = {
    {"xgk61grp.dbf", &TfmRFS::taDBF, ""},         {"xgk60ak0.dbf", &TfmRFS::taDBF1, ""},
    {"xgo61grp.dbf", &TfmRFS::taDBF2, ""},        {"xgo61spg.dbf", &TfmRFS::taDBF3, ""},
    {"xgo65hc0.dbf", &TfmRFS::taDBF4, "CODE_061"}, {"xgo55shc.dbf", &TfmRFS::taDBF5, ""},
    {"xgk55hc0.dbf", &TfmRFS::taDBF6, "CODE_055"}, {"xgk62nhc.dbf", &TfmRFS::taDBF7, ""},
    {"xgk55lab.dbf", &TfmRFS::taDBF8, ""},        {"xgk62nhh.dbf", &TfmRFS::taDBF9, ""},
};

} // namespace

bool TfmRFS::OpenGroupDBFs(bool Empty)
{
    // All ten are opened before any is emptied: a missing one leaves every file as it was.
    for (const GroupFile& file : kGroupFiles) {
        TXBase* table = this->*file.table;
        const QString name = QString::fromLatin1(file.name);
        table->Close();
        table->SetFilename(currSaveDir + name);
        if (*file.searchField) table->SetSearchField(QString::fromLatin1(file.searchField));
        QString reason;
        try {
            table->Open();
        } catch (const std::exception& error) {
            reason = QStringLiteral(" (") + QString::fromUtf8(error.what()).trimmed() + u')';
        }
        if (!table->Active()) throw EZorvError(QStringLiteral("NE MOREM ODPRETI tabele: ") + name + reason);
    }
    for (const GroupFile& file : kGroupFiles) {
        TXBase* table = this->*file.table;
        if (Empty) table->DBFZap(0);
        table->GotoBOF();
    }
    return true;
}

void TfmRFS::CloseGroupDBFs()
{
    for (const GroupFile& file : kGroupFiles) (this->*file.table)->Close();
}
