#include "app/resting/StaticECGConfirmViewController.h"

#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticLevel.h"
#include "app/resting/MedianBeatScale.h"
#include "app/resting/RestingLog.h"
#include "app/resting/UIStaticAnalisysView.h"
#include "app/resting/UIStaticCommonTermView.h"
#include "app/resting/UIStaticDiagnosticView.h"
#include "app/resting/UIStaticLeadsView.h"
#include "app/resting/UIStaticParameterView.h"
#include "app/settings/BundlePicture.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgcodes/Kadrith.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QSvgRenderer>
#include <QTextEdit>

namespace corvana {
namespace {

constexpr const char* kBundle = "StaticECGConfirmViewController";
constexpr double kWidth = 2900;
constexpr double kHeight = 1960;
constexpr double kFigureSide = 110;

QString bundlePath(const QString& name)
{
    return QStringLiteral(":/%1.bundle/%2.svg").arg(QLatin1String(kBundle), name);
}

// Read from the store: the settings screen builds its sections only when it is first shown.
QStringList customDiagnosisTerms()
{
    return SettingsViewController::defaultSettings().store().value(QStringLiteral("CustomDisagnosis_KEY")).toStringList();
}

NSItemObjects leadItems()
{
    NSItemObjects items{NSItemObject(Tolvane::leadName(StaticECGConfirmViewController::kAllLeads),
                                     StaticECGConfirmViewController::kAllLeads)};
    for (int lead = 0; lead < StaticECGConfirmViewController::kAllLeads; ++lead)
        items.append(NSItemObject(Tolvane::leadName(lead), float(lead)));
    return items;
}

} // namespace

StaticECGConfirmViewController::StaticECGConfirmViewController(float scale, QWidget* parent)
    : QDialog(parent), scale_(scale)
{
    const double s = scale;
    const double w = kWidth * s;
    const double h = kHeight * s;
    setFixedSize(preferredContentSize());
    setWindowTitle(tr("PreTest Diagnosis"));
    setObjectName(QStringLiteral("StaticECGConfirmViewController"));
    setStyleSheet(QStringLiteral("#StaticECGConfirmViewController { background: rgb(242, 247, 250); }"));

    const QRectF titleBar(0, 0, w, 60 * s);
    titleLabel_ = new QLabel(tr("PreTest Diagnosis"), this);
    titleLabel_->setGeometry(widgetRect(titleBar));
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setFont(StandardFonts::medium(32 * s));
    titleLabel_->setStyleSheet(QStringLiteral("color: #4d5e5c; background: #f8f6f6;"));

    closeButton_ = new StandardStateButton(QRectF(w - 262 * s, h - 120 * s, 232 * s, 80 * s), this);
    closeButton_->setTitle(tr("Continue"));
    closeButton_->setTitleColor(Qt::white, ControlState::Normal);
    closeButton_->setFaceColor(Tolvane::colorFromHEXString(QStringLiteral("52b6b8")));
    closeButton_->setCornerRadius(12 * s);
    closeButton_->setClipsToBounds(true);
    closeButton_->setFont(StandardFonts::semiBold(38 * s));
    connect(closeButton_, &StandardStateButton::clicked, this, &StaticECGConfirmViewController::close);

    const double m = 30 * s;
    postureImageView_ = new QLabel(this);
    postureImageView_->setGeometry(widgetRect(QRectF(m, h - m - kFigureSide * s, kFigureSide * s, kFigureSide * s)));

    const QRectF grid(m, titleBar.bottom() + m, 957 * s, 1687 * s);
    leadsView_ = new UIStaticLeadsView(grid, scale, this);
    const QRectF editor = QRectF(grid.right() + m, grid.top(), 1851 * s, 954 * s).toRect();
    analisysView_ = new UIStaticAnalisysView(editor, scale, this);
    analisysView_->setHandler([this](int sample, int lead, int mark) { markDropped(sample, lead, mark); });
    const QRectF table(editor.left(), editor.bottom() + m, 550 * s, 703 * s);
    parameterView_ = new UIStaticParameterView(table, scale, this);
    const QRectF diagnosis(table.right() + m, table.top(), 510 * s, table.height());
    diagnosticView_ = new UIStaticDiagnosticView(diagnosis, scale, this);
    const QRectF terms(diagnosis.right() + m, table.top(), 728 * s, table.height());
    commonTermView_ = new UIStaticCommonTermView(
        terms, scale, customDiagnosisTerms(),
        Kadrith::shareCodeExchange()->interpretationCodesGroupsArray(), this);
    commonTermView_->setHandler([this](const QString& term) { termChosen(term); });

    const QRectF backdrop(w - 2 * m - 214 * s, titleBar.bottom() + 2 * m - 15 * s, 235 * s, 115 * s);
    leadBackdrop_ = new QLabel(this);
    leadBackdrop_->setGeometry(widgetRect(backdrop));
    leadBackdrop_->setPixmap(QPixmap::fromImage(bundlePicture(kBundle, "bg", leadBackdrop_->size())));
    leadButton_ = new UIStandardSelectButton(QRectF(w - 2 * m - 200 * s, titleBar.bottom() + 2 * m, 200 * s, 80 * s), scale, this);
    leadButton_->setAvailableItems(leadItems());
    leadButton_->setTitle(Tolvane::leadName(kAllLeads));
    leadButton_->setInner(kAllLeads);
    leadButton_->setFont(StandardFonts::medium(34 * s));
    leadButton_->setTitleColor(Tolvane::colorFromHEXString(QStringLiteral("294559")), ControlState::Normal);
    leadButton_->setChangedHandler([this](const QString&) { changeToLead(int(leadButton_->inner())); });
}

StaticECGConfirmViewController* StaticECGConfirmViewController::present(StaticLevel* level, CloseHandler onContinue,
                                                                        QWidget* parent)
{
    zkStressTestGlobal::defaultGlobal();
    auto* screen = new StaticECGConfirmViewController(zkStressTestGlobal::uiScaleFactor(), parent);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setCloseHandler(std::move(onContinue));
    screen->setLevel(level);
    screen->open();
    return screen;
}

QSize StaticECGConfirmViewController::preferredContentSize() const
{
    return QSizeF(kWidth * scale_, kHeight * scale_).toSize();
}

void StaticECGConfirmViewController::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fillFromLevel();
}

void StaticECGConfirmViewController::fillFromLevel()
{
    if (!level_)
        return;
    showPosture();
    if (!level_->result())
        level_->analisys();
    StaticAnalisysResult* result = level_->result();
    leadsView_->setResult(result);
    analisysView_->setResult(result);
    parameterView_->setLead(restingLeadEntry(result, kAllLeads));
    diagnosticView_->setDiagnosticText(level_->diagnosis());
    diagnosticView_->setChangedByDoctor(level_->changedByDoctor());
}

void StaticECGConfirmViewController::showPosture()
{
    static const QHash<QString, QString> kFigures = {{QStringLiteral("Sit"), QStringLiteral("diagnosis_sit")},
                                                     {QStringLiteral("Stand"), QStringLiteral("diagnosis_stand")},
                                                     {QStringLiteral("Supine"), QStringLiteral("diagnosis_supine")}};
    const QString figure = kFigures.value(level_->posture());
    QSvgRenderer picture;
    if (figure.isEmpty() || !picture.load(bundlePath(figure))) {
        qCInfo(lcResting) << "TODO No posture Images for other type.";
        postureImageView_->clear();
        return;
    }
    const QSize natural = picture.defaultSize();
    const double height = kFigureSide * scale_;
    postureImageView_->resize(qRound(natural.width() * height / natural.height()), qRound(height));
    postureImageView_->setPixmap(
        QPixmap::fromImage(bundlePicture(kBundle, figure.toLatin1().constData(), postureImageView_->size())));
}

void StaticECGConfirmViewController::changeToLead(int lead)
{
    analisysView_->setLead(lead);
    if (lead >= 0 && lead <= kAllLeads && level_)
        parameterView_->setLead(restingLeadEntry(level_->result(), lead));
}

void StaticECGConfirmViewController::markDropped(int sampleIndex, int lead, int mark)
{
    if (!level_)
        return;
    level_->reAnalisysIndexTo(sampleIndex, lead, mark);
    parameterView_->reloadParameter();
    // The re-analysis renews the automatic diagnosis; Continue stores what is shown.
    if (!diagnosticView_->changedByDoctor())
        diagnosticView_->setDiagnosticText(level_->diagnosis());
}

void StaticECGConfirmViewController::termChosen(const QString& term)
{
    qCInfo(lcResting).noquote() << QStringLiteral("SelectedString:%1").arg(term);
    diagnosticView_->tryAddDiagnosticText(term);
}

void StaticECGConfirmViewController::close()
{
    if (closeHandler_)
        closeHandler_();
    if (level_) {
        level_->diagnosis = diagnosticView_->diagnosticTextView()->toPlainText();
        level_->changedByDoctor = diagnosticView_->changedByDoctor();
        if (!level_->save())
            qCWarning(lcResting) << "The resting diagnosis could not be saved.";
    }
    emit continued();
    accept();
}

} // namespace corvana
