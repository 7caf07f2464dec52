#include "app/shell/SavingNote.h"

#include "app/control/MainScreenState.h"
#include "ecgtools/controls/StandardFonts.h"

namespace corvana {

SavingNote::SavingNote(const MainScreenState& state, const QRect& panel, qreal scale, QWidget* parent)
    : QLabel(kText, parent)
{
    setFont(StandardFonts::medium(60 * scale));
    setAlignment(Qt::AlignCenter);
    const int padding = int(40 * scale);
    setStyleSheet(QStringLiteral("color: #ffffff; background: rgba(51, 51, 51, 200); border-radius: %1px; "
                                 "padding: %1px %2px;")
                      .arg(padding / 2)
                      .arg(padding));
    adjustSize();
    move(panel.center() - rect().center());
    hide();
    connect(&state, &MainScreenState::stateChanged, this, [this](qint64 entered) {
        const bool saving = entered == MainScreenState::kSaving;
        setVisible(saving);
        if (saving)
            raise();
    });
}

} // namespace corvana
