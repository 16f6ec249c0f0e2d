#include "MacroKeys.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

// A held key repeats after this many milliseconds or more (3e-6 of a day).
constexpr double kHoldMs = 259.2;

} // namespace

MacroKeys::MacroKeys(QString keys, std::function<void(QChar)> typeCharacter,
                     std::function<void(int)> insertMacro, Clock clock)
    : keys_(std::move(keys)), typeCharacter_(std::move(typeCharacter)), insertMacro_(std::move(insertMacro)),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
}

bool MacroKeys::typed(QChar character)
{
    const qint64 now = clock_();
    const qsizetype index = keys_.indexOf(character);
    if (index < 0) {
        lastMacro_ = false;
        if (currNow_ != kIdle) {
            if (!lastKey_.isNull()) typeCharacter_(lastKey_);
            currNow_ = now + kDay;
            lastKey_ = QChar();
            lastMacro_ = true;
        }
        return false;
    }
    if (currNow_ == kIdle) {
        currNow_ = now;
    } else if (character == lastKey_) {
        if (double(now - currNow_) > kHoldMs) {
            insertMacro_(int(index));
            currNow_ = now + kDay;
            lastMacro_ = true;
        }
    } else {
        if (!lastKey_.isNull()) typeCharacter_(lastKey_);
        currNow_ = now - kDay;
    }
    lastKey_ = character;
    return true;
}

void MacroKeys::released(Qt::KeyboardModifiers modifiers)
{
    const bool onlyAltOrCtrl = modifiers == Qt::AltModifier || modifiers == Qt::ControlModifier;
    if (!onlyAltOrCtrl && !lastKey_.isNull() && !lastMacro_) typeCharacter_(lastKey_);
    currNow_ = kIdle;
    lastKey_ = QChar();
    lastMacro_ = false;
}

MacroKeyFilter::MacroKeyFilter(QPlainTextEdit& editor, MacroKeys keys)
    : QObject(&editor), keys_(std::move(keys))
{
    editor.installEventFilter(this);
}

bool MacroKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!command && key->text().size() == 1 && key->text()[0].isPrint())
            return keys_.typed(key->text()[0]);
    } else if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) keys_.released(key->modifiers());
    }
    return QObject::eventFilter(watched, event);
}
