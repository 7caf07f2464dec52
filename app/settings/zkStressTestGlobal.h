#pragma once

#include "app/records/GenderColors.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;

namespace corvana {
class UIECGBackgroundView;
}

namespace corvana {

// The application's style object: the UI scale factor, the palette of the live, ST and
// list screens, the ECG grid colours and widths, the ST colour scales, the title of a
// printed report page and the printing of report page images.
//
// Every screen is designed on a canvas 5120 points wide; each size, font size and line
// width is multiplied by the UI scale factor = main screen width / 5120, fixed once when
// `defaultGlobal()` first runs and never recomputed. Hex colours, lead names and the
// current root window are the toolkit's (Tolvane).
//
// Threads: the palette is immutable after creation and the colour functions are
// thread-safe; printing runs on the main thread.
class zkStressTestGlobal
{
public:
    static constexpr double kDesignWidth = 5120;

    // The one style object, made on first call from the main screen's width.
    static zkStressTestGlobal& defaultGlobal();
    // 0 until `defaultGlobal()` has run.
    static float uiScaleFactor();
    static float scaleForScreenWidth(double widthPoints);

    // A palette for the given scale; the application uses `defaultGlobal()`.
    explicit zkStressTestGlobal(float uiScale);

    float bg1mmWidth() const { return bg1mmWidth_; }
    // Gives an ECG paper the grid colours and line widths above.
    void paintGrid(UIECGBackgroundView& paper) const;
    float bg5mmWidth() const { return bg5mmWidth_; }
    float bg10mmWidth() const { return bg10mmWidth_; }
    QColor tintColor() const { return tintColor_; }
    QColor femaleColor() const { return femaleColor_; }
    QColor maleColor() const { return maleColor_; }
    QColor unknowGenderColor() const { return unknowGenderColor_; }
    GenderColors genderColors() const { return {maleColor_, femaleColor_, unknowGenderColor_}; }
    QFont h1Font() const { return h1Font_; }
    QFont h2Font() const { return h2Font_; }
    QFont tipFont() const { return tipFont_; }
    QColor tipDark() const { return tipDark_; }
    QColor tipLight() const { return tipLight_; }
    QFont nameFont() const { return nameFont_; }
    QColor nameColor() const { return nameColor_; }
    QColor normalColor() const { return normalColor_; }
    QColor buttonColor() const { return buttonColor_; }
    QColor buttonDisableColor() const { return buttonDisableColor_; }
    QFont buttonFont() const { return buttonFont_; }
    QColor buttonTitleColor() const { return buttonTitleColor_; }
    QColor buttonBgColor() const { return buttonBgColor_; }
    QColor levelTitleColor() const { return levelTitleColor_; }
    QFont levelTitleFont() const { return levelTitleFont_; }
    QColor dashPatternLineColor() const { return dashPatternLineColor_; }
    QFont xFont() const { return xFont_; }
    QFont yFont() const { return yFont_; }
    QColor xOryColor() const { return xOryColor_; }
    QFont searchBarFont() const { return searchBarFont_; }
    QColor normalSTColor() const { return normalSTColor_; }
    QColor exceptionSTColor() const { return exceptionSTColor_; }
    QColor staticSTColor() const { return staticSTColor_; }
    QColor bg1mmColor() const { return bg1mmColor_; }
    QColor bg5mmColor() const { return bg5mmColor_; }
    QColor bg10mmColor() const { return bg10mmColor_; }

    // One of five band colours for an ST level in mV.
    static QColor stToColor(float st);
    // The colour of the ST scale picture "stColor" (+0.5 mV top row, -0.5 mV bottom row,
    // column 0); a level that is no number takes the colour of 0. Invalid when the picture
    // cannot be read.
    static QColor stColor(float st);

    // The image redrawn at 2 x UI scale factor of its size.
    static QImage screenRatioImage(const QImage& image);

    // A report page image with the institution title (`printTitle` of the print settings)
    // centred at its top and `text` below it, in the page's own pixels.
    static QImage addPrintReportTitleWithString(const QString& text, const QImage& page, const QString& printTitle);

    // Offers the page image files to the print dialog; true when the dialog was shown.
    // False for no files or when the first file is no readable image. `keptOpen` is held until the
    // dialog is done: what the paths lead through.
    static bool printWithFiles(const QStringList& paths, const QString& jobName, bool landscape,
                               std::shared_ptr<const void> keptOpen = {});
    // The printer set-up of `printWithFiles`; an empty job name becomes "Corvana".
    static void configurePrinter(QPrinter& printer, const QString& jobName, bool landscape);
    // The dialog's "Print to File" proposes the job's PDF in the Documents folder, not the home folder.
    static void proposeOutputFile(QPrinter& printer);
    // One page per image file, each fitted to the page, or into a PDF file as the report's Share
    // writes it; false when a file cannot be read.
    static bool printImagesTo(QPrinter& printer, const QStringList& paths);

    static constexpr const char* kDefaultJobName = "Corvana";
    static constexpr const char* kReportJobName = "Corvana Report";

private:
    float bg1mmWidth_;
    float bg5mmWidth_;
    float bg10mmWidth_;
    QColor tintColor_;
    QColor femaleColor_;
    QColor maleColor_;
    QColor unknowGenderColor_;
    QFont h1Font_;
    QFont h2Font_;
    QFont tipFont_;
    QColor tipDark_;
    QColor tipLight_;
    QFont nameFont_;
    QColor nameColor_;
    QColor normalColor_;
    QColor buttonColor_;
    QColor buttonDisableColor_;
    QFont buttonFont_;
    QColor buttonTitleColor_;
    QColor buttonBgColor_;
    QColor levelTitleColor_;
    QFont levelTitleFont_;
    QColor dashPatternLineColor_;
    QFont xFont_;
    QFont yFont_;
    QColor xOryColor_;
    QFont searchBarFont_;
    QColor normalSTColor_;
    QColor exceptionSTColor_;
    QColor staticSTColor_;
    QColor bg1mmColor_;
    QColor bg5mmColor_;
    QColor bg10mmColor_;
};

} // namespace corvana
