#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Keyboard input for widget tests, sent to a widget as a person's typing
// would reach it.
namespace Keys {

inline void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &up);
}

// Types plain text (digits, letters, punctuation), one key per character.
inline void type(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        int key = c.toUpper().unicode();
        if (c.isDigit())
            key = Qt::Key_0 + c.digitValue();
        press(target, key, Qt::NoModifier, QString(c));
    }
}

// Selects the whole text of the field and types over it.
inline void typeOver(QWidget *target, const QString &text)
{
    press(target, Qt::Key_A, Qt::ControlModifier);
    type(target, text);
}

} // namespace Keys
