#include "app/monitor/NotShownNote.h"

#include "ecgtools/controls/StandardFonts.h"

namespace corvana {

namespace {

constexpr qreal kFontSize = 40;
constexpr qreal kPadding = 30;
constexpr qreal kBorder = 3;
constexpr qreal kRadius = 12;
// The colour the printed pages give their note of a recording not read.
constexpr const char* kTextColor = "#b03a2e";

} // namespace

NotShownNote::NotShownNote(QWidget* panel, const QRect& area, float scale)
    : QLabel(panel)
    , area_(area)
    , padding_(qRound(kPadding * scale))
{
    setFont(StandardFonts::medium(kFontSize * scale));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setMargin(padding_);
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: #ffffff; border: %2px solid %1; border-radius: %3px; }")
                      .arg(QLatin1String(kTextColor))
                      .arg(qMax(1, qRound(kBorder * scale)))
                      .arg(qRound(kRadius * scale)));
    hide();
}

void NotShownNote::say(const QString& text)
{
    setText(text);
    if (text.isEmpty()) {
        hide();
        return;
    }
    // The border the style sheet draws is known once polished.
    ensurePolished();
    const QMargins frame = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
    // As narrow as the text on one line, at most the area's width less a margin on each side.
    const int most = area_.width() - 2 * padding_;
    const int oneLine = fontMetrics().horizontalAdvance(text) + frame.left() + frame.right() + 1;
    const int width = qMin(most, oneLine);
    const QSize size(width, qMin(area_.height(), heightForWidth(width)));
    setGeometry(QRect(area_.center() - QPoint(size.width() / 2, size.height() / 2), size));
    raise();
    show();
}

} // namespace corvana
