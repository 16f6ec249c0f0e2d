#pragma once

#include "IDialogs.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>

class QToolButton;
class TOracleDataSet;

// The buttons of a record navigator, in the order they stand.
enum TNavigateBtn
{
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh,
    nbEnterQBE,
    nbExecuteQBE,
};
constexpr int kNavigateButtonCount = nbExecuteQBE + 1;

// A row of buttons that moves through and edits the records of a dataset. Each window
// chooses which buttons show; the buttons enable themselves as the dataset's state
// allows (nothing while it is closed, Post and Cancel only while a record is edited,
// Execute query only while criteria are entered). Delete asks first, through the
// message dialog. A failing action shows the error and leaves the dataset as it was.
class TDBNavigator : public QWidget
{
    Q_OBJECT

public:
    // Width of one button, in pixels.
    static constexpr int kButtonWidth = 26;

    explicit TDBNavigator(QWidget* parent = nullptr);

    TOracleDataSet* DataSet() const;
    void SetDataSet(TOracleDataSet* dataSet);

    // The buttons shown, all others hidden; the navigator's width follows.
    void SetVisibleButtons(std::initializer_list<TNavigateBtn> buttons);
    void SetButtonVisible(TNavigateBtn button, bool visible);
    bool IsButtonVisible(TNavigateBtn button) const;

    // Delete asks "Delete record?" before it deletes (on by default).
    bool ConfirmDelete() const { return confirmDelete_; }
    void SetConfirmDelete(bool on) { confirmDelete_ = on; }

    // Hints (and the delete question) in English or Slovenian; at creation the language of
    // the message dialog.
    void SetLanguage(MsgDlgLanguage language);

    QToolButton* Button(TNavigateBtn button) const { return buttons_[button]; }
    // Does what a click on the button does.
    void BtnClick(TNavigateBtn button);

    // Runs before a button's action; throwing EAbort skips the action and OnClick quietly.
    std::function<void(TNavigateBtn)> BeforeAction;
    // Runs after a button's action, also when the action changed nothing.
    std::function<void(TNavigateBtn)> OnClick;

    // Enables the buttons as the dataset's state allows.
    void UpdateButtons();

private:
    void perform(TNavigateBtn button);
    void resizeToButtons();

    QPointer<TOracleDataSet> dataSet_;
    std::array<QToolButton*, kNavigateButtonCount> buttons_{};
    MsgDlgLanguage language_ = MsgDlgLanguage::English;
    bool confirmDelete_ = true;
};
