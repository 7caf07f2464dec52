/*
 * Tells the clinician's edits from the program's own by routing every text set in code through
 * showStyled, which holds settingText_ up while it works. The textChanged handler marks the text
 * as changed only when that guard is down. The flag is not cleared here; the owner does that
 * through setChangedByDoctor.
 */
#include "app/resting/UIStaticDiagnosticView.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"

#include <QLabel>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace corvana {

UIStaticDiagnosticView::UIStaticDiagnosticView(const QRectF& frame, float scale, QWidget* parent)
    : StandardFramedView(parent), scale_(scale), nameLabel_(new QLabel(tr("Comment"), this)),
      diagnosticTextView_(new QTextEdit(this))
{
    setGeometry(frame.toRect());
    setFillColor(Qt::white);
    setCornerRadius(12 * scale);
    const double w = frame.width();
    nameLabel_->setGeometry(widgetRect(QRectF(30 * scale, 44 * scale, w - 60 * scale, 42 * scale)));
    nameLabel_->setFont(StandardFonts::semiBold(34 * scale));
    nameLabel_->setStyleSheet(QStringLiteral("color: #294559; background: transparent;"));
    diagnosticTextView_->setGeometry(widgetRect(QRectF(30 * scale, 133 * scale, w - 60 * scale, frame.height() - 133 * scale)));
    diagnosticTextView_->setFont(StandardFonts::regular(34 * scale));
    diagnosticTextView_->setAcceptRichText(false);
    diagnosticTextView_->setFrameShape(QFrame::NoFrame);
    diagnosticTextView_->setStyleSheet(QStringLiteral("QTextEdit { color: #294559; background: transparent; }"));
    // With no document margin the text starts at the same left edge as the title, 30 design units
    // in.
    diagnosticTextView_->document()->setDocumentMargin(0);
    // Any change not made by this view itself is the clinician's.
    connect(diagnosticTextView_, &QTextEdit::textChanged, this, [this] {
        if (!settingText_)
            changedByDoctor_ = true;
    });
}

void UIStaticDiagnosticView::setDiagnosticText(const QString& text)
{
    showStyled(text);
}

bool UIStaticDiagnosticView::tryAddDiagnosticText(const QString& term)
{
    const QString current = diagnosticTextView_->toPlainText();
    // "sinus rhythm" is refused when the text holds "Normal Sinus Rhythm". An empty term skips the
    // search, since every string contains the empty one.
    if (!term.isEmpty() && current.toLower().contains(term.toLower()))
        return false;
    showStyled(current + QStringLiteral(" %1").arg(term));
    // Set by hand, because showStyled keeps the textChanged handler from seeing this change.
    changedByDoctor_ = true;
    return true;
}

// Replacing the text also clears the editor's undo history. The spacing is merged afterwards
// because it applies to the blocks that exist at that moment.
void UIStaticDiagnosticView::showStyled(const QString& text)
{
    settingText_ = true;
    diagnosticTextView_->setPlainText(text);
    QTextCursor cursor(diagnosticTextView_->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    spacing.setLineHeight(34 * scale_, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(spacing);
    // Lowered only after the merge, because applying a format emits textChanged too.
    settingText_ = false;
}

} // namespace corvana
