#pragma once

class QAction;
class TfmMain;

// The main window's menus and tool buttons, with their captions and hints in both
// languages.
void buildMainMenus(TfmMain& main);
void buildMainToolBar(TfmMain& main);

// Puts the Slovenian or the English captions and hints on every menu entry and tool
// button of the main window.
void setMenuLanguage(TfmMain& main, bool slovenian);

// An entry that opens tool windows is available when all its window classes are
// registered; other entries always are.
bool isAvailable(const QAction* action);
// Enables an entry when `on` and the entry is available.
void setAvailableEnabled(QAction* action, bool on);
