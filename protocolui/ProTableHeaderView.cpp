#include "protocolui/ProTableHeaderView.h"

#include "ecgtools/controls/StandardGeometry.h"
#include "protocolui/EditorColors.h"
#include "protocolui/EditorStyle.h"
#include "protocolui/LanguageManager.h"
#include "protocolui/ProtocolEditorState.h"

#include <QLabel>
#include <QPainter>

namespace corvana {

namespace {

constexpr qreal kRowHeight = 76;
constexpr qreal kBorderWidth = 1.0;
// Widths grow by half a point so that neighbouring borders overlap.
constexpr qreal kOverlap = 0.5;

} // namespace

ProTableHeaderView::ProTableHeaderView(const QRect& frame, DeviceType stressType, bool isPretest, QWidget* parent)
    : QWidget(parent)
    , m_stressType(stressType)
    , m_isPretest(isPretest)
{
    setGeometry(frame);
    buildHeader();
}

ProTableHeaderView::ProTableHeaderView(QWidget* parent)
    : ProTableHeaderView(QRect(), DeviceType::Ergometer, true, parent)
{
}

void ProTableHeaderView::fillTexts()
{
    const QString time = localized("header_Time");
    const QString timeBelow = localized("header_Timedown");
    const QString first = localized("header_First");
    const QString repeat = localized("header_Repeat");
    const QString wide = m_isPretest ? localized("header_Saving") : localized("header_target");
    if (isTreadmill()) {
        const QString speedBelow =
            ProtocolEditorState::isMile() ? QStringLiteral("mile/h") : localized("header_Speeddown");
        m_superstratums = {time, localized("header_Speed"), localized("header_Grade"), wide, localized("header_BP"),
                           localized("header_Priting")};
        m_substratums = {timeBelow, speedBelow, localized("header_Gradedown"), timeBelow, first, repeat, first, repeat};
    } else {
        m_superstratums = {time, QStringLiteral("Power"), wide, localized("header_BP"), localized("header_Priting")};
        m_substratums = {timeBelow, QStringLiteral("W"), timeBelow, first, repeat, first, repeat};
        m_columnCount = kErgometerUnits;
    }
}

void ProTableHeaderView::buildHeader()
{
    fillTexts();
    m_elementWidth = width() / qreal(m_columnCount);
    const qreal h = EditorStyle::scaled(kRowHeight);
    // The wide columns: from the fourth top text on a treadmill (third on an ergometer)
    // every top text spans two units; below, only the time to target does.
    const int firstWide = isTreadmill() ? 3 : 2;
    addRow(m_superstratums, 0, h, firstWide, false);
    addRow(m_substratums, h - kOverlap, h + kOverlap, firstWide, true);
    addLabel(localized("header_stage"), QRectF(0, 0, m_elementWidth, 2 * h));
}

void ProTableHeaderView::addRow(const QStringList& texts, qreal top, qreal height, int firstWide, bool onlyFirstWide)
{
    qreal x = m_elementWidth;
    for (int k = 0; k < texts.size(); ++k) {
        const bool wide = onlyFirstWide ? k == firstWide : k >= firstWide;
        const qreal w = wide ? 2 * m_elementWidth : m_elementWidth;
        addLabel(texts[k], QRectF(x, top, w + kOverlap, height));
        x += w;
    }
}

void ProTableHeaderView::addLabel(const QString& labelText, const QRectF& frame)
{
    auto* label = new QLabel(labelText, this);
    label->setGeometry(widgetRect(frame));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(EditorStyle::systemFont(EditorStyle::kCaptionFontSize));
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; border: %2px solid %3; }")
                             .arg(EditorColors::color(EditorColors::ControlText).name())
                             .arg(kBorderWidth)
                             .arg(EditorColors::color(EditorColors::HeaderBorder).name()));
    label->show();
}

void ProTableHeaderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), EditorColors::color(EditorColors::HeaderBackground));
    painter.setPen(QPen(EditorColors::color(EditorColors::HeaderBorder), kBorderWidth));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace corvana
