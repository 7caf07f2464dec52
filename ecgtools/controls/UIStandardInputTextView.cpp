#include "ecgtools/controls/UIStandardInputTextView.h"

#include "ecgtools/controls/ControlsLog.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <limits>

namespace corvana {

namespace {

constexpr qreal kTextSize = 34;
constexpr qreal kCornerRadius = 16;
constexpr qreal kBorderWidth = 2.3;
constexpr qreal kInsetTop = 30;
constexpr qreal kInsetSide = 20;
constexpr qreal kInsetBottom = 50;
constexpr qreal kLineSpacing = 20;

} // namespace

UIStandardInputTextView::UIStandardInputTextView(const QRectF& frame, float scale, QWidget* parent)
    : QTextEdit(parent)
    , m_screenRatio(scale)
{
    setGeometry(widgetRect(frame));
    applyStyle();
    applyLineSpacing();
    // Lines typed or pasted later get the same spacing.
    connect(this, &QTextEdit::textChanged, this, &UIStandardInputTextView::applyLineSpacing);
}

UIStandardInputTextView* UIStandardInputTextView::create(const QRectF&, QWidget*)
{
    qCWarning(lcControls, "please -(id)initWithFrame:(CGRect)frame scale:(float)scale for it.");
    return nullptr;
}

qsizetype UIStandardInputTextView::room() const
{
    if (m_maxLength < 0)
        return std::numeric_limits<qsizetype>::max();
    const QTextCursor cursor = textCursor();
    const qsizetype kept = toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart());
    return std::max<qsizetype>(0, m_maxLength - kept);
}

void UIStandardInputTextView::keyPressEvent(QKeyEvent* event)
{
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool adds = newLine || (!event->text().isEmpty() && event->text().front().isPrint());
    if (adds && room() < std::max<qsizetype>(1, event->text().size())) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void UIStandardInputTextView::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        insertPlainText(source->text().left(room()));
}

void UIStandardInputTextView::setChosenText(const QString& text)
{
    if (m_maxLength < 0) {
        setPlainText(text);
        return;
    }
    setPlainText(text.left(std::max<qsizetype>(m_maxLength, toPlainText().size())));
}

void UIStandardInputTextView::setStyle(int64_t style)
{
    m_style = style;
    applyStyle();
}

void UIStandardInputTextView::applyStyle()
{
    if (m_style != 0 && m_style != 1)
        return;
    const float s = m_screenRatio;
    setFont(m_style == 0 ? StandardFonts::medium(kTextSize * s) : StandardFonts::regular(kTextSize * s));
    // Style 0 draws its border in the background colour, so none shows.
    const QColor border = palette::hex(m_style == 0 ? palette::kFieldBackground : palette::kFieldBorder);
    setStyleSheet(QStringLiteral("QTextEdit { background: %1; color: %2; border: %3px solid %4;"
                                 " border-radius: %5px; padding: %6px %7px %8px %7px; }")
                      .arg(palette::hex(palette::kFieldBackground).name(), palette::hex(palette::kControlText).name())
                      .arg(kBorderWidth * s)
                      .arg(border.name())
                      .arg(kCornerRadius * s)
                      .arg(kInsetTop * s)
                      .arg(kInsetSide * s)
                      .arg(kInsetBottom * s));
}

qreal UIStandardInputTextView::lineSpacing() const
{
    return kLineSpacing * m_screenRatio;
}

void UIStandardInputTextView::applyLineSpacing()
{
    if (m_spacing)
        return;
    m_spacing = true;
    QTextBlockFormat format;
    format.setLineHeight(lineSpacing(), QTextBlockFormat::LineDistanceHeight);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // New lines inherit the spacing; only pasted or replaced text needs it again.
        if (block.blockFormat().lineHeightType() == QTextBlockFormat::LineDistanceHeight)
            continue;
        QTextCursor cursor(block);
        cursor.mergeBlockFormat(format);
    }
    m_spacing = false;
}

} // namespace corvana
