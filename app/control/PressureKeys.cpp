#include "app/control/PressureKeys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace corvana {

PressureKeys::PressureKeys(QLineEdit* field, std::function<void()> slash)
    : QObject(field)
    , m_slash(std::move(slash))
{
    field->installEventFilter(this);
    // The other ways in (a paste, an input method, a drop) end in an edit: its digits stay.
    connect(field, &QLineEdit::textEdited, this, [field](const QString& text) {
        const QString kept = usable(text);
        if (kept != text)
            field->setText(kept);
    });
}

void PressureKeys::take(QLineEdit* field, std::function<void()> slash)
{
    new PressureKeys(field, std::move(slash));
}

QString PressureKeys::usable(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9' && digits.size() < kDigits)
            digits.append(c);
    }
    return digits;
}

bool PressureKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    if (typed == u"/" && m_slash) {
        m_slash();
        return true;
    }
    // A key that would add what no pressure holds is refused, and the text stays as it was;
    // shortcuts (a paste among them) are the field's own.
    if (typed.isEmpty() || !typed.front().isPrint() ||
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const qsizetype length = field->text().size() - field->selectedText().size() + typed.size();
    return length > kDigits || usable(typed) != typed;
}

} // namespace corvana
