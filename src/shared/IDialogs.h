#pragma once

#include "DialogTypes.h"

#include <QDialog>
#include <QFontMetrics>
#include <QSize>
#include <functional>
#include <optional>

// The programs' own message dialog, with button captions in English or Slovenian.

enum class MsgDlgLanguage
{
    English,
    Slovenian
};

// Where the button captions' language comes from; each program sets it once at start
// (zorv_sql: its language setting, zorv_rfs: always Slovenian). English when unset.
void setMsgDlgLanguageSource(std::function<MsgDlgLanguage()> source);
// The language the source gives now.
MsgDlgLanguage msgDlgLanguage();

// Unit initialisation, run at program start: the dialogs' caption becomes the program's
// title of this moment.
void initMessageDialogDefaults();

// The programs have no help system of their own; whoever provides one installs it here.
void setMsgDlgHelpHandler(std::function<void(int helpContext)> handler);

class TMessageForm : public QDialog
{
    Q_OBJECT

public:
    explicit TMessageForm(QWidget* parent = nullptr);

    // The Help button's handler: asks the help for the dialog's help context.
    void HelpButtonClick();

    int helpContext() const { return helpContext_; }
    void setHelpContext(int context) { helpContext_ = context; }

protected:
    // Esc presses the dialog's cancel button; without one Esc does nothing.
    void reject() override;
    // Closing the window from its title bar answers mrCancel, with or without a cancel
    // button.
    void closeEvent(QCloseEvent* event) override;

private:
    friend TMessageForm* CreateMsgDlgForm(const QString&, TMsgDlgType, const TDialogButtons&);

    std::optional<TModalResult> cancelResult_;
    int helpContext_ = 0;
};

// Shows the message dialog centred and returns the pressed button's modal result.
TModalResult MsgDlg(const QString& msg, TMsgDlgType dlgType, const TDialogButtons& buttons, int helpCtx);
// The same at the given position; -1 keeps the centred coordinate.
TModalResult MsgDlgPos(const QString& msg, TMsgDlgType dlgType, const TDialogButtons& buttons, int helpCtx,
                       int x, int y);
// The dialog, laid out and not shown; the caller owns it.
TMessageForm* CreateMsgDlgForm(const QString& msg, TMsgDlgType dlgType, const TDialogButtons& buttons);

// Width (averaged over the 52 letters) and height of the font's letters.
QSize AverageCharSize(const QFontMetrics& metrics);
