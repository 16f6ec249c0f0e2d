#pragma once

#include <QString>
#include <bitset>
#include <initializer_list>
#include <optional>

// Kinds of message dialogs, in the platform's order.
enum TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};

// Button kinds of the message dialogs, one bit each in this order.
enum TDialogButton
{
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbHelp,
    mbEdit
};
inline constexpr int kDialogButtonCount = 10;

class TDialogButtons
{
public:
    TDialogButtons() = default;
    TDialogButtons(std::initializer_list<TDialogButton> buttons)
    {
        for (TDialogButton b : buttons)
            bits_.set(b);
    }
    bool contains(TDialogButton b) const { return bits_.test(b); }
    bool empty() const { return bits_.none(); }
    int count() const { return int(bits_.count()); }
    bool operator==(const TDialogButtons&) const = default;

private:
    std::bitset<kDialogButtonCount> bits_;
};

// The result of a modal window.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 12;

// What a button kind is: captions, component name and the result it gives.
struct DialogButtonInfo
{
    const char* englishCaption;
    const char* slovenianCaption; // UTF-8
    const char* name;
    TModalResult result;
};

const DialogButtonInfo& dialogButtonInfo(TDialogButton button);

// The button that Enter presses: OK when in the set, else Yes, else Retry.
std::optional<TDialogButton> defaultDialogButton(const TDialogButtons& buttons);
// The button that Esc presses: Cancel when in the set, else No, else Ignore, else OK.
std::optional<TDialogButton> cancelDialogButton(const TDialogButtons& buttons);

// The caption the standard message box gives a dialog type ("Warning", ...); empty
// for the custom type.
QString dialogTypeCaption(TMsgDlgType type);
