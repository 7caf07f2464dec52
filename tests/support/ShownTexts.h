#pragma once

// The texts a screen shows, each with the room its widget gives it and the place it is drawn,
// for tests that look for texts cut by their widget, running out of the screen or crossing
// each other.

#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QStyle>

namespace corvana::test {

struct ShownText
{
    QWidget* widget;
    QString text;
    QRect room; // in the screen's coordinates
    QRect ink;  // where the glyphs are drawn, in the screen's coordinates
};

inline QString describe(const ShownText& shown)
{
    const auto box = [](const QRect& r) {
        return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return QStringLiteral("%1 \"%2\" drawn at %3 in %4")
        .arg(QString::fromLatin1(shown.widget->metaObject()->className()), shown.text, box(shown.ink), box(shown.room));
}

// The room and alignment of a widget's text in its own coordinates; false for widgets that
// show no one-line text.
inline bool textRoom(QWidget* widget, QString& text, QRect& room, Qt::Alignment& alignment)
{
    room = widget->contentsRect();
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap()) {
        text = label->text();
        alignment = label->alignment();
        room = room.marginsRemoved(QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    } else if (auto* button = qobject_cast<StandardStateButton*>(widget)) {
        text = button->title();
        alignment = button->contentAlignment();
        // A check box's box is a square as high as the button at its left end.
        if (qobject_cast<UIStandardCheckBoxButton*>(widget))
            room.setLeft(room.left() + room.height());
        room = room.marginsRemoved(button->titleInsets().toMargins());
    } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
        text = push->text();
        alignment = Qt::AlignCenter;
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        text = line->text();
        alignment = line->alignment();
        room = room.marginsRemoved(line->textMargins());
    } else {
        return false;
    }
    return !text.isEmpty();
}

// Every non-empty one-line text shown on `screen`.
inline QList<ShownText> shownTexts(QWidget* screen)
{
    QList<ShownText> texts;
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        QString text;
        QRect room;
        Qt::Alignment alignment;
        if (!widget->isVisibleTo(screen) || !textRoom(widget, text, room, alignment))
            continue;
        // Laid out as Qt lays out one line: the line box aligned in the room, the glyphs on
        // its baseline.
        const QFontMetrics metrics(widget->font());
        const QSize line(metrics.horizontalAdvance(text), metrics.height());
        const QRect box = QStyle::alignedRect(Qt::LeftToRight, alignment, line, room);
        const QRect ink = metrics.tightBoundingRect(text).translated(box.left(), box.top() + metrics.ascent());
        const QPoint offset = widget->mapTo(screen, QPoint(0, 0));
        texts.append({widget, text, room.translated(offset), ink.translated(offset)});
    }
    return texts;
}

// The texts of `window` that show: a scroll area hides those scrolled out of its view.
inline QList<ShownText> seenTexts(QWidget* window)
{
    QList<ShownText> seen;
    for (const ShownText& shown : shownTexts(window)) {
        QRect view = window->rect();
        for (QWidget* holder = shown.widget->parentWidget(); holder != window; holder = holder->parentWidget())
            view &= QRect(holder->mapTo(window, QPoint(0, 0)), holder->size());
        if (view.intersects(shown.room))
            seen.append(shown);
    }
    return seen;
}

// The texts wider or higher than their room.
inline QStringList cutTexts(const QList<ShownText>& texts)
{
    QStringList faults;
    for (const ShownText& shown : texts) {
        // A glyph may overhang its advance by a pixel (the slash's side bearing).
        if (!shown.room.adjusted(-1, -1, 1, 1).contains(shown.ink))
            faults.append(QStringLiteral("%1 is cut by its widget").arg(describe(shown)));
    }
    return faults;
}

// The texts their widget shortened to fit, ending them in "…": they fit their room, so
// cutTexts passes them, but the reader sees only part of the value.
inline QStringList elidedTexts(const QList<ShownText>& texts)
{
    QStringList faults;
    for (const ShownText& shown : texts) {
        if (shown.text.contains(QChar(0x2026)))
            faults.append(QStringLiteral("%1 is shortened by its widget").arg(describe(shown)));
    }
    return faults;
}

// The texts running out of `screen` or drawn across another.
inline QStringList strayTexts(QWidget* screen, const QList<ShownText>& texts)
{
    QStringList faults;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const ShownText& a = texts[i];
        if (!screen->rect().contains(a.ink))
            faults.append(QStringLiteral("%1 runs out of the screen").arg(describe(a)));
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const ShownText& b = texts[j];
            if (a.ink.intersects(b.ink))
                faults.append(QStringLiteral("%1 crosses %2").arg(describe(a), describe(b)));
        }
    }
    return faults;
}

// What is wrong with these texts of `screen`: a text wider or higher than its room, running
// out of the screen, or drawn across another; empty when nothing is.
inline QStringList textFaults(QWidget* screen, const QList<ShownText>& texts)
{
    return cutTexts(texts) + strayTexts(screen, texts);
}

inline QStringList textFaults(QWidget* screen)
{
    return textFaults(screen, shownTexts(screen));
}

} // namespace corvana::test
