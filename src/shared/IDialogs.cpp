#include "IDialogs.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <cmath>
#include <memory>

namespace {

struct UnitDefaults
{
    std::function<MsgDlgLanguage()> language;
    std::function<void(int)> help;
    QString caption;
    bool initialised = false;
};

UnitDefaults& defaults()
{
    static UnitDefaults unit;
    return unit;
}

QString dialogCaption()
{
    if (!defaults().initialised) initMessageDialogDefaults();
    return defaults().caption;
}

bool slovenianCaptions()
{
    return msgDlgLanguage() == MsgDlgLanguage::Slovenian;
}

// a * b / c rounded to the nearest whole number, as the platform's MulDiv.
int mulDiv(int a, int b, int c)
{
    return int(std::lround(double(a) * b / c));
}

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;

// The message, drawn with the same flags it was measured with so that it wraps
// exactly where the layout expects.
class MessageLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.drawText(rect(), kTextFlags, text());
    }
};

QStyle::StandardPixmap iconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case mtConfirmation:
    case mtCustom:
        break;
    }
    return QStyle::SP_MessageBoxQuestion;
}

} // namespace

void setMsgDlgLanguageSource(std::function<MsgDlgLanguage()> source)
{
    defaults().language = std::move(source);
}

MsgDlgLanguage msgDlgLanguage()
{
    return defaults().language ? defaults().language() : MsgDlgLanguage::English;
}

void initMessageDialogDefaults()
{
    defaults().caption = Dialogs::applicationTitle();
    defaults().initialised = true;
    // The grid's errors and questions pass through the message dialog like every other,
    // so responders of tests and unattended runs see them too.
    TThemedDBGrid::SetErrorReporter([](QWidget*, const QString& message) {
        MsgDlg(message, mtError, {mbOK}, 0);
    });
    TThemedDBGrid::SetConfirmer([](QWidget*, const QString& question) {
        return MsgDlg(question, mtConfirmation, {mbYes, mbNo}, 0) == mrYes;
    });
}

void setMsgDlgHelpHandler(std::function<void(int)> handler)
{
    defaults().help = std::move(handler);
}

TMessageForm::TMessageForm(QWidget* parent) : QDialog(parent) {}

void TMessageForm::HelpButtonClick()
{
    if (defaults().help) defaults().help(helpContext_);
}

void TMessageForm::reject()
{
    if (cancelResult_) done(*cancelResult_);
}

void TMessageForm::closeEvent(QCloseEvent* event)
{
    if (isVisible()) done(mrCancel);
    event->accept();
}

QSize AverageCharSize(const QFontMetrics& metrics)
{
    QString letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += QChar(c);
    for (char c = 'a'; c <= 'z'; ++c)
        letters += QChar(c);
    return {metrics.horizontalAdvance(letters) / 52, metrics.height()};
}

TMessageForm* CreateMsgDlgForm(const QString& msg, TMsgDlgType dlgType, const TDialogButtons& buttons)
{
    auto* form = new TMessageForm;
    form->setObjectName(QStringLiteral("MessageForm"));
    const QFontMetrics metrics(form->font());
    const QSize charSize = AverageCharSize(metrics);
    const int cx = charSize.width();
    const int cy = charSize.height();
    const int horzMargin = mulDiv(8, cx, 4);
    const int vertMargin = mulDiv(8, cy, 8);
    const int horzSpacing = mulDiv(10, cx, 4);
    const int vertSpacing = mulDiv(10, cy, 8);
    const int buttonWidth = mulDiv(50, cx, 4);
    const int buttonHeight = mulDiv(14, cy, 8);
    const int buttonSpacing = mulDiv(4, cx, 4);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect textRect = metrics.boundingRect(QRect(0, 0, screen.width() / 2, 0), kTextFlags, msg);
    const int textWidth = textRect.width();
    const int textHeight = textRect.height();
    const bool withIcon = dlgType != mtCustom;
    const int iconTextWidth = withIcon ? textWidth + 32 + horzSpacing : textWidth;
    const int iconTextHeight = withIcon ? std::max(textHeight, 32) : textHeight;

    const int buttonCount = buttons.count();
    const int buttonGroupWidth =
        buttonCount == 0 ? 0 : buttonCount * buttonWidth + (buttonCount - 1) * buttonSpacing;
    const int clientWidth = std::max(iconTextWidth, buttonGroupWidth) + 2 * horzMargin;
    const int clientHeight = iconTextHeight + buttonHeight + vertSpacing + 2 * vertMargin;
    form->resize(clientWidth, clientHeight);
    form->move(screen.width() / 2 - clientWidth / 2, screen.height() / 2 - clientHeight / 2);
    form->setWindowTitle(dialogCaption());

    if (withIcon) {
        auto* image = new QLabel(form);
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(QApplication::style()->standardIcon(iconOf(dlgType)).pixmap(32, 32));
        image->setGeometry(horzMargin, vertMargin, 32, 32);
    }
    auto* message = new MessageLabel(msg, form);
    message->setObjectName(QStringLiteral("Message"));
    message->setWordWrap(true);
    message->setGeometry(iconTextWidth - textWidth + horzMargin, vertMargin, textWidth, textHeight);

    const auto defaultButton = defaultDialogButton(buttons);
    const auto cancelButton = cancelDialogButton(buttons);
    if (cancelButton) form->cancelResult_ = dialogButtonInfo(*cancelButton).result;
    const bool slovenian = slovenianCaptions();
    int x = (clientWidth - buttonGroupWidth) / 2;
    const int y = vertMargin + iconTextHeight + vertSpacing;
    for (int b = 0; b < kDialogButtonCount; ++b) {
        const auto kind = TDialogButton(b);
        if (!buttons.contains(kind)) continue;
        const DialogButtonInfo& info = dialogButtonInfo(kind);
        auto* button =
            new QPushButton(QString::fromUtf8(slovenian ? info.slovenianCaption : info.englishCaption), form);
        button->setObjectName(QString::fromLatin1(info.name));
        button->setGeometry(x, y, buttonWidth, buttonHeight);
        button->setAutoDefault(false);
        if (kind == defaultButton) {
            button->setDefault(true);
            button->setFocus();
        }
        if (kind == mbHelp) {
            QObject::connect(button, &QPushButton::clicked, form, &TMessageForm::HelpButtonClick);
        } else {
            const TModalResult result = info.result;
            QObject::connect(button, &QPushButton::clicked, form, [form, result] { form->done(result); });
        }
        x += buttonWidth + buttonSpacing;
    }
    return form;
}

TModalResult MsgDlgPos(const QString& msg, TMsgDlgType dlgType, const TDialogButtons& buttons, int helpCtx,
                       int x, int y)
{
    std::unique_ptr<TMessageForm> form(CreateMsgDlgForm(msg, dlgType, buttons));
    form->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    form->setHelpContext(helpCtx);
    if (x >= 0) form->move(x, form->y());
    if (y >= 0) form->move(form->x(), y);
    DialogRequest request;
    request.kind = DialogKind::MessageDialog;
    request.caption = form->windowTitle();
    request.text = msg;
    request.type = dlgType;
    request.buttons = buttons;
    return Dialogs::execModal(*form, std::move(request));
}

TModalResult MsgDlg(const QString& msg, TMsgDlgType dlgType, const TDialogButtons& buttons, int helpCtx)
{
    return MsgDlgPos(msg, dlgType, buttons, helpCtx, -1, -1);
}
