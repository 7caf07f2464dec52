#include "app/control/PressureKeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace corvana {

PressureKeys::PressureKeys(QLineEdit* systolic, QLineEdit* diastolic, Answers answers)
    : QObject(systolic)
    , m_systolic(systolic)
    , m_diastolic(diastolic)
    , m_answers(std::move(answers))
{
    watch(systolic);
    watch(diastolic);
}

void PressureKeys::take(QLineEdit* systolic, QLineEdit* diastolic, Answers answers)
{
    new PressureKeys(systolic, diastolic, std::move(answers));
}

void PressureKeys::watch(QLineEdit* field)
{
    field->installEventFilter(this);
    before(field) = field->text();
    // The field's edit signal comes before its change signal: a refused edit finds here what
    // the field held.
    connect(field, &QLineEdit::textEdited, this, [this, field](const QString& text) { edited(field, text); });
    connect(field, &QLineEdit::textChanged, this, [this, field] { before(field) = field->text(); });
}

std::optional<std::pair<QString, QString>> PressureKeys::pairIn(const QString& text)
{
    static const QRegularExpression pair(QStringLiteral("^\\s*([0-9]{1,3})\\s*(?:/|\\s)\\s*([0-9]{1,3})\\s*$"));
    const QRegularExpressionMatch match = pair.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair(match.captured(1), match.captured(2));
}

std::optional<QString> PressureKeys::valueIn(const QString& text)
{
    static const QRegularExpression value(QStringLiteral("^\\s*([0-9]{0,3})\\s*$"));
    const QRegularExpressionMatch match = value.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

bool PressureKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts (a paste among them) are the field's own.
    if (key->text().isEmpty() || !key->text().front().isPrint() ||
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return typed(field, key->text());
}

bool PressureKeys::typed(QLineEdit* field, const QString& key)
{
    if (key == u"/" && field == m_systolic) {
        m_answers.moveOn();
        return true;
    }
    if (key.size() != 1 || key.front() < u'0' || key.front() > u'9')
        return true;
    if (field->text().size() - field->selectedText().size() < kDigits)
        return false;
    overflow(field, key);
    return true;
}

void PressureKeys::overflow(QLineEdit* field, const QString& digit)
{
    const bool startsDiastolic = field == m_systolic && !field->hasSelectedText() &&
                                 field->cursorPosition() == field->text().size() && m_diastolic->text().isEmpty();
    if (!startsDiastolic) {
        m_answers.refuse(field);
        return;
    }
    // A refused systolic value has been told by moveOn.
    if (m_answers.moveOn())
        m_diastolic->insert(digit);
}

void PressureKeys::edited(QLineEdit* field, const QString& text)
{
    const std::optional<QString> value = valueIn(text);
    if (value) {
        if (*value != text)
            field->setText(*value);
        return;
    }
    const std::optional<std::pair<QString, QString>> pair = pairIn(text);
    if (!pair) {
        field->setText(before(field));
        m_answers.refuse(field);
        return;
    }
    m_systolic->setText(pair->first);
    m_diastolic->setText(pair->second);
    if (field == m_systolic)
        m_answers.moveOn();
}

} // namespace corvana
