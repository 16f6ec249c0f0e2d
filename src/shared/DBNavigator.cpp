#include "DBNavigator.h"

#include "Dialogs.h"
#include "TOracleDataSet.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

struct ButtonText
{
    const char* objectName;
    const char16_t* glyph;
    const char16_t* english;
    const char16_t* slovenian;
};

constexpr std::array<ButtonText, kNavigateButtonCount> kButtons = {{
    {"nbFirst", u"|◀", u"First record", u"Prvi zapis"},
    {"nbPrior", u"◀", u"Prior record", u"Prejšnji zapis"},
    {"nbNext", u"▶", u"Next record", u"Naslednji zapis"},
    {"nbLast", u"▶|", u"Last record", u"Zadnji zapis"},
    {"nbInsert", u"+", u"Insert record", u"Vstavi zapis"},
    {"nbDelete", u"−", u"Delete record", u"Briši zapis"},
    {"nbEdit", u"▲", u"Edit record", u"Popravi zapis"},
    {"nbPost", u"✓", u"Post edit", u"Shrani spremembo"},
    {"nbCancel", u"✗", u"Cancel edit", u"Prekliči spremembo"},
    {"nbRefresh", u"↻", u"Refresh data", u"Osveži podatke"},
    {"nbEnterQBE", u"?", u"Enter query by example", u"Vnos pogojev poizvedbe"},
    {"nbExecuteQBE", u"!", u"Execute query by example", u"Izvedi poizvedbo po pogojih"},
}};

QString deleteQuestion(MsgDlgLanguage language)
{
    return language == MsgDlgLanguage::Slovenian ? QStringLiteral("Brišem zapis?") : QStringLiteral("Delete record?");
}

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < kNavigateButtonCount; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(kButtons[i].objectName));
        button->setText(QString::fromUtf16(kButtons[i].glyph));
        button->setFixedWidth(kButtonWidth);
        button->setFocusPolicy(Qt::NoFocus);
        const auto which = TNavigateBtn(i);
        connect(button, &QToolButton::clicked, this, [this, which] { BtnClick(which); });
        row->addWidget(button);
        buttons_[i] = button;
    }
    SetLanguage(msgDlgLanguage());
    UpdateButtons();
    resizeToButtons();
}

TOracleDataSet* TDBNavigator::DataSet() const
{
    return dataSet_;
}

void TDBNavigator::SetDataSet(TOracleDataSet* dataSet)
{
    if (dataSet_) disconnect(dataSet_, nullptr, this, nullptr);
    dataSet_ = dataSet;
    if (dataSet_) {
        const auto update = [this] { UpdateButtons(); };
        connect(dataSet_, &TOracleDataSet::StateChanged, this, update);
        connect(dataSet_, &TOracleDataSet::CurrentChanged, this, update);
        connect(dataSet_, &TOracleDataSet::DataReset, this, update);
        connect(dataSet_, &TOracleDataSet::RecordsAppended, this, update);
        connect(dataSet_, &TOracleDataSet::RecordRemovedAt, this, update);
        connect(dataSet_, &TOracleDataSet::ControlsStateChanged, this, update);
        connect(dataSet_, &QObject::destroyed, this, update);
    }
    UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(std::initializer_list<TNavigateBtn> visible)
{
    for (QToolButton* button : buttons_)
        button->setVisible(false);
    for (TNavigateBtn button : visible)
        buttons_[button]->setVisible(true);
    resizeToButtons();
}

void TDBNavigator::SetButtonVisible(TNavigateBtn button, bool visible)
{
    buttons_[button]->setVisible(visible);
    resizeToButtons();
}

bool TDBNavigator::IsButtonVisible(TNavigateBtn button) const
{
    return !buttons_[button]->isHidden();
}

void TDBNavigator::resizeToButtons()
{
    int shown = 0;
    for (const QToolButton* button : buttons_)
        if (!button->isHidden()) ++shown;
    setFixedWidth(shown * kButtonWidth);
}

void TDBNavigator::SetLanguage(MsgDlgLanguage language)
{
    language_ = language;
    for (int i = 0; i < kNavigateButtonCount; ++i)
        buttons_[i]->setToolTip(QString::fromUtf16(language == MsgDlgLanguage::Slovenian ? kButtons[i].slovenian
                                                                                          : kButtons[i].english));
}

void TDBNavigator::UpdateButtons()
{
    TOracleDataSet* data = dataSet_;
    const bool active = data && data->Active() && !data->ControlsDisabled();
    const TDataSetState state = active ? data->State() : dsInactive;
    const bool browsing = state == dsBrowse;
    const bool editing = state == dsEdit || state == dsInsert;
    const bool canModify = active && data->CanModify();

    const bool up = browsing && !data->Bof() && !data->IsEmpty();
    const bool down = browsing && !data->Eof() && !data->IsEmpty();
    buttons_[nbFirst]->setEnabled(up);
    buttons_[nbPrior]->setEnabled(up);
    buttons_[nbNext]->setEnabled(down);
    buttons_[nbLast]->setEnabled(down);
    buttons_[nbInsert]->setEnabled(canModify && state != dsQBE);
    buttons_[nbDelete]->setEnabled(canModify && state != dsQBE && !data->IsEmpty());
    buttons_[nbEdit]->setEnabled(canModify && browsing);
    buttons_[nbPost]->setEnabled(canModify && editing);
    buttons_[nbCancel]->setEnabled((canModify && editing) || state == dsQBE);
    buttons_[nbRefresh]->setEnabled(browsing);
    buttons_[nbEnterQBE]->setEnabled(browsing);
    buttons_[nbExecuteQBE]->setEnabled(state == dsQBE);
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    if (!dataSet_) return;
    try {
        if (BeforeAction) BeforeAction(button);
        perform(button);
    } catch (const std::exception& error) {
        // A refusal of BeforeAction (EAbort) shows nothing; neither runs OnClick.
        Dialogs::showException(error);
        UpdateButtons();
        return;
    }
    UpdateButtons();
    if (OnClick) OnClick(button);
}

void TDBNavigator::perform(TNavigateBtn button)
{
    TOracleDataSet& data = *dataSet_;
    switch (button) {
    case nbFirst:
        data.First();
        break;
    case nbPrior:
        data.Prior();
        break;
    case nbNext:
        data.Next();
        break;
    case nbLast:
        data.Last();
        break;
    case nbInsert:
        data.Insert();
        break;
    case nbDelete:
        if (!confirmDelete_ || MsgDlg(deleteQuestion(language_), mtConfirmation, {mbYes, mbNo}, 0) == mrYes)
            data.Delete();
        break;
    case nbEdit:
        data.Edit();
        break;
    case nbPost:
        data.Post();
        break;
    case nbCancel:
        data.Cancel();
        break;
    case nbRefresh:
        data.Refresh();
        break;
    case nbEnterQBE:
        data.EnterQBE();
        break;
    case nbExecuteQBE:
        data.ExecuteQBE();
        break;
    }
}
