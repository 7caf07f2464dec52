#include "app/shell/SavingNote.h"

#include "app/control/MainScreenState.h"
#include "ecgtools/controls/StandardFonts.h"

#include <algorithm>

namespace corvana {

namespace {

// The note leaves the panel's edges free, so that it reads as a note over the ECG.
constexpr double kWidestPartOfPanel = 0.8;

} // namespace

SavingNote::SavingNote(const MainScreenState& state, const QRect& panel, qreal scale, QWidget* parent)
    : QLabel(parent)
    , panel_(panel)
{
    setFont(StandardFonts::medium(60 * scale));
    setAlignment(Qt::AlignCenter);
    const int padding = int(40 * scale);
    setStyleSheet(QStringLiteral("color: #ffffff; background: rgba(51, 51, 51, 200); border-radius: %1px; "
                                 "padding: %1px %2px;")
                      .arg(padding / 2)
                      .arg(padding));
    say(kText);
    hide();
    connect(&state, &MainScreenState::stateChanged, this, [this](qint64 entered) {
        const bool saving = entered == MainScreenState::kSaving;
        say(kText);
        setVisible(saving);
        if (saving)
            raise();
    });
    // Every press gets the word where the user looks: raised again, it answers this press too.
    connect(&state, &MainScreenState::pressedWhileSaving, this, [this] {
        say(kText + QStringLiteral("\n\n") + MainScreenState::kPressWhileSavingText);
        raise();
    });
}

void SavingNote::say(const QString& text)
{
    setText(text);
    setWordWrap(false);
    const int oneLine = sizeHint().width();
    setWordWrap(true);
    setFixedWidth(std::min(oneLine, int(panel_.width() * kWidestPartOfPanel)));
    setFixedHeight(heightForWidth(width()));
    move(panel_.center() - rect().center());
}

} // namespace corvana
