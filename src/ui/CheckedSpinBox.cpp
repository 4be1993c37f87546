/*
 * Carries out the out-of-range handling of CheckedSpinBox. validate lets an out-of-range whole
 * number stay in the field. event holds Tab and Shift+Tab while OutOfRangeNumber finds such a
 * number. focusOutEvent puts back the value saved by focusInEvent when the field is left another
 * way. Say shows each note in the tooltip, in a popup below the field and through the shared
 * status sink. Any change of value calls Clear, which gives the field its own tooltip back.
 */
#include "CheckedSpinBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include <utility>

namespace {

std::function<void(const QString &)> &statusNoteSink()
{
    // One sink serves every field, kept in a function-local static; while it is empty, notes reach
    // only the tooltip.
    static std::function<void(const QString &)> sink;
    return sink;
}

} // namespace

CheckedSpinBox::CheckedSpinBox(QWidget *parent) : QSpinBox(parent)
{
    connect(this, &QSpinBox::valueChanged, this, [this] { Clear(); });
}

void CheckedSpinBox::SetStatusNoteSink(std::function<void(const QString &)> sink)
{
    statusNoteSink() = std::move(sink);
}

std::optional<int> CheckedSpinBox::NumberIn(QString text) const
{
    // Example with suffix " s": " 300 s " is trimmed to "300 s", loses the suffix, and is trimmed
    // again to "300", which gives 300.
    text = text.trimmed();
    if (!prefix().isEmpty() && text.startsWith(prefix()))
        text.remove(0, prefix().size());
    if (!suffix().isEmpty() && text.endsWith(suffix()))
        text.chop(suffix().size());
    text = text.trimmed();
    // Ten characters at most: any longer number is out of every range anyway.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<int> CheckedSpinBox::OutOfRangeNumber() const
{
    const std::optional<int> v = NumberIn(text());
    if (v && (*v < minimum() || *v > maximum()))
        return v;
    return std::nullopt;
}

QString CheckedSpinBox::OutOfRangeText(int typed) const
{
    return tr("%1 is outside the range of this field, %2 to %3: correct it to store it.")
        .arg(typed)
        .arg(minimum())
        .arg(maximum());
}

QString CheckedSpinBox::PutBackText(int typed) const
{
    return tr("%1 is outside the range of this field, %2 to %3: it was put back to %4.")
        .arg(typed)
        .arg(minimum())
        .arg(maximum())
        .arg(value());
}

QValidator::State CheckedSpinBox::validate(QString &input, int &pos) const
{
    // Only an Invalid answer of QSpinBox is looked at again below; Acceptable and Intermediate
    // pass unchanged.
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state != QValidator::Invalid)
        return state;
    // A whole number out of range stays as typed, to be corrected; anything
    // else is refused as usual.
    return NumberIn(input) ? QValidator::Intermediate : state;
}

bool CheckedSpinBox::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Tab is caught here, before QSpinBox::event passes it on as a move of the focus.
        const bool leaves = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (leaves && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (const std::optional<int> typed = OutOfRangeNumber()) {
                Say(OutOfRangeText(*typed));
                selectAll();
                return true;
            }
        }
    }
    return QSpinBox::event(event);
}

void CheckedSpinBox::focusInEvent(QFocusEvent *event)
{
    valueAtFocusIn_ = value();
    QSpinBox::focusInEvent(event);
}

void CheckedSpinBox::focusOutEvent(QFocusEvent *event)
{
    // Read before the base handler, which rewrites the field's text to a value of its range.
    const std::optional<int> typed = OutOfRangeNumber();
    QSpinBox::focusOutEvent(event);
    if (typed) {
        // Back to the value the field had before the typing, not to the
        // digits on the way ("25" of "250").
        setValue(valueAtFocusIn_);
        // Said after setValue: a changed value fires valueChanged and so Clear, which would wipe a
        // note said earlier.
        Say(PutBackText(*typed));
    }
}

void CheckedSpinBox::Say(const QString &text)
{
    // The field's own tooltip is kept only at the first note, so a second note never saves the
    // first one as the field's own.
    if (!saying_)
        ownToolTip_ = toolTip();
    saying_ = true;
    setToolTip(text);
    if (statusNoteSink())
        statusNoteSink()(text);
    if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), text, this);
}

void CheckedSpinBox::Clear()
{
    // This runs at each change of value, and there is nothing to undo while no note is shown.
    if (!saying_)
        return;
    saying_ = false;
    setToolTip(ownToolTip_);
    QToolTip::hideText();
}
