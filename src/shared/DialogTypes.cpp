#include "DialogTypes.h"

namespace {

const DialogButtonInfo kButtons[kDialogButtonCount] = {
    {"&Yes", "&Da", "Yes", mrYes},
    {"&No", "&Ne", "No", mrNo},
    {"&OK", "&OK", "OK", mrOk},
    {"&Cancel", "&Prekliči", "Cancel", mrCancel},
    {"&Abort", "Pre&kini", "Abort", mrAbort},
    {"&Repeat", "Po&novi", "Retry", mrRetry},
    {"&Ignore", "Prez&ri", "Ignore", mrIgnore},
    {"A&ll", "&Vse", "All", mrAll},
    {"&Help", "Po&moč", "Help", mrNone},
    {"&Edit", "&Popravi", "Popravi", mrRetry},
};

std::optional<TDialogButton> firstOf(const TDialogButtons& buttons,
                                     std::initializer_list<TDialogButton> order)
{
    for (TDialogButton b : order) {
        if (buttons.contains(b)) return b;
    }
    return std::nullopt;
}

} // namespace

const DialogButtonInfo& dialogButtonInfo(TDialogButton button)
{
    return kButtons[button];
}

std::optional<TDialogButton> defaultDialogButton(const TDialogButtons& buttons)
{
    return firstOf(buttons, {mbOK, mbYes, mbRetry});
}

std::optional<TDialogButton> cancelDialogButton(const TDialogButtons& buttons)
{
    return firstOf(buttons, {mbCancel, mbNo, mbIgnore, mbOK});
}

QString dialogTypeCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("Warning");
    case mtError:
        return QStringLiteral("Error");
    case mtInformation:
        return QStringLiteral("Information");
    case mtConfirmation:
        return QStringLiteral("Confirmation");
    case mtCustom:
        break;
    }
    return {};
}
