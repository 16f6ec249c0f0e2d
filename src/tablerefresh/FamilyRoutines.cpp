#include "FamilyRoutines.h"

#include "Errors.h"
#include "Dialogs.h"
#include "fmNastMast.h"
#include "fmNastavi.h"
#include "fmRFS.h"

namespace FamilyRoutines {

namespace {

Handler& installed()
{
    static Handler handler;
    return handler;
}

// The routines this version of the program carries; the others are not available.
bool runBuiltIn(TfmRFS& rfs, FamilyRoutine routine)
{
    switch (routine) {
    case FamilyRoutine::ParseStructureFile:
        if (rfs.ParseStructureFile() < 0)
            throw EZorvError(QStringLiteral("Struktura tabele %1 navaja stolpce, ki jih tabela nima.").arg(rfs.tabela));
        return true;
    case FamilyRoutine::PrepareSKS:
        rfs.PrepareSKS();
        return true;
    case FamilyRoutine::RefreshSKS:
        rfs.RefreshSKS();
        return true;
    case FamilyRoutine::PrepareOBR:
        rfs.PrepareOBR();
        return true;
    case FamilyRoutine::RefreshOBR:
        rfs.RefreshOBR();
        return true;
    case FamilyRoutine::PrepareParam:
        rfs.PrepareParam();
        return true;
    case FamilyRoutine::RefreshParam:
        rfs.RefreshParam();
        return true;
    case FamilyRoutine::PrepareAnalizeHC:
        rfs.PrepareAnalizeHC();
        return true;
    case FamilyRoutine::RefreshAnalizeHC:
        rfs.RefreshAnalizeHC();
        return true;
    case FamilyRoutine::RefreshGroups:
        rfs.RefreshGroups(rfs.meDyn);
        return true;
    case FamilyRoutine::PrepareGroups023:
        rfs.PrepareGroups023();
        return true;
    case FamilyRoutine::RefreshGroups023:
        rfs.RefreshGroups023(rfs.meDyn);
        return true;
    case FamilyRoutine::PreparePallets:
        rfs.PreparePallets();
        return true;
    case FamilyRoutine::RefreshPallets:
        rfs.RefreshPallets(rfs.meDyn);
        return true;
    case FamilyRoutine::PrepareGroups:
        rfs.PrepareGroups();
        return true;
    case FamilyRoutine::PrepareGeneralTable:
        rfs.PrepareGeneralTable();
        return true;
    case FamilyRoutine::RefreshGeneralTable:
        rfs.RefreshGeneralTable();
        return true;
    case FamilyRoutine::StructureEditor: {
        TfmNastavi editor(rfs, &rfs);
        Dialogs::execModal(editor);
        return true;
    }
    case FamilyRoutine::MasterDetailEditor: {
        TfmNastMast editor(rfs, &rfs);
        Dialogs::execModal(editor);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void install(Handler handler)
{
    installed() = std::move(handler);
}

void run(TfmRFS& rfs, FamilyRoutine routine)
{
    if (installed()) {
        installed()(rfs, routine);
        return;
    }
    if (!runBuiltIn(rfs, routine))
        throw EZorvError(QStringLiteral("%1: ta prenos v tej različici programa ni na voljo.").arg(name(routine)));
}

QString name(FamilyRoutine routine)
{
    switch (routine) {
    case FamilyRoutine::PrepareSKS: return QStringLiteral("PrepareSKS");
    case FamilyRoutine::RefreshSKS: return QStringLiteral("RefreshSKS");
    case FamilyRoutine::PrepareOBR: return QStringLiteral("PrepareOBR");
    case FamilyRoutine::RefreshOBR: return QStringLiteral("RefreshOBR");
    case FamilyRoutine::PrepareParam: return QStringLiteral("PrepareParam");
    case FamilyRoutine::RefreshParam: return QStringLiteral("RefreshParam");
    case FamilyRoutine::PrepareAnalizeHC: return QStringLiteral("PrepareAnalizeHC");
    case FamilyRoutine::RefreshAnalizeHC: return QStringLiteral("RefreshAnalizeHC");
    case FamilyRoutine::PrepareGroups: return QStringLiteral("PrepareGroups");
    case FamilyRoutine::RefreshGroups: return QStringLiteral("RefreshGroups");
    case FamilyRoutine::PrepareGroups023: return QStringLiteral("PrepareGroups023");
    case FamilyRoutine::RefreshGroups023: return QStringLiteral("RefreshGroups023");
    case FamilyRoutine::PreparePallets: return QStringLiteral("PreparePallets");
    case FamilyRoutine::RefreshPallets: return QStringLiteral("RefreshPallets");
    case FamilyRoutine::ParseStructureFile: return QStringLiteral("ParseStructureFile");
    case FamilyRoutine::PrepareGeneralTable: return QStringLiteral("PrepareGeneralTable");
    case FamilyRoutine::RefreshGeneralTable: return QStringLiteral("RefreshGeneralTable");
    case FamilyRoutine::StructureEditor: return QStringLiteral("TfmNastavi");
    case FamilyRoutine::MasterDetailEditor: return QStringLiteral("TfmNastMast");
    }
    return {};
}

} // namespace FamilyRoutines
