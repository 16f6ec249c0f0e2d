#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QPlainTextEdit;

// The macro keys of the workbench's editors: a key of the macro file's key list tapped
// types its own character when it comes up; held until the keyboard repeats it after more
// than 0.2592 s, it inserts its macro text once, however long it is held. Where the
// character and the text go is the window's business.
class MacroKeys
{
public:
    using Clock = std::function<qint64()>; // milliseconds
    MacroKeys(QString keys, std::function<void(QChar)> typeCharacter, std::function<void(int)> insertMacro,
              Clock clock = {});

    // A character typed in the editor; true when it is a macro key, whose keystroke is
    // then taken.
    bool typed(QChar character);
    // A key came up with these modifiers.
    void released(Qt::KeyboardModifiers modifiers);
    bool idle() const { return currNow_ == kIdle; }

private:
    static constexpr qint64 kIdle = -1;
    static constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

    QString keys_;
    std::function<void(QChar)> typeCharacter_;
    std::function<void(int)> insertMacro_;
    Clock clock_;
    QChar lastKey_;
    qint64 currNow_ = kIdle;
    bool lastMacro_ = false;
};

// Feeds an editor's key presses and releases to its macro keys (releases that the
// keyboard's auto-repeat makes are not key releases); owned by the editor.
class MacroKeyFilter : public QObject
{
public:
    MacroKeyFilter(QPlainTextEdit& editor, MacroKeys keys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MacroKeys keys_;
};
