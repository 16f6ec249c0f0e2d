#pragma once

#include <QString>
#include <functional>

class TfmRFS;

// The transfer routines of the table families and the structure files, which the main
// window's pages and the command scripts start through this one seam.
enum class FamilyRoutine
{
    PrepareSKS,
    RefreshSKS,
    PrepareOBR,
    RefreshOBR,
    PrepareParam,
    RefreshParam,
    PrepareAnalizeHC,
    RefreshAnalizeHC,
    PrepareGroups,
    RefreshGroups,
    PrepareGroups023,
    RefreshGroups023,
    PreparePallets,
    RefreshPallets,
    ParseStructureFile,
    PrepareGeneralTable,
    RefreshGeneralTable,
    StructureEditor,
    MasterDetailEditor,
};

namespace FamilyRoutines {

using Handler = std::function<void(TfmRFS&, FamilyRoutine)>;

// A handler registered here takes the place of the program's own routines; an empty one
// gives them back.
void install(Handler handler);

// Runs a routine on the main window. A routine this version does not carry throws
// EZorvError naming it.
void run(TfmRFS& rfs, FamilyRoutine routine);

// The routine's name as the messages give it.
QString name(FamilyRoutine routine);

} // namespace FamilyRoutines
