/*
 * Paints one proof through HubProofDelegate onto a paint device that records text instead of
 * drawing, then looks for the expected date among the recorded words. Each case sets the language,
 * builds a delegate for a tile or a row and paints the same model index. No window or image
 * comparison is needed, so the check covers the wording of the date and not its place or font.
 */
#include "localisation/localisation.h"
#include "notarisation/hub/hub_proof_delegate.h"
#include "notarisation/hub/hub_proof_model.h"

#include <QDateTime>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::notarisation::HubProofDelegate;
using quorvantis::notarisation::HubProofModel;
using quorvantis::notarisation::NotarisationRecord;

// Keeps the texts drawn on it, in order, and draws nothing.
class TextRecorder : public QPaintDevice {
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 200;
    QStringList texts;

    // QPainter asks the device for its engine through this const method but needs a pointer it can
    // change, which is why m_engine is mutable.
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return kWidth;
        case PdmHeight:
            return kHeight;
        case PdmWidthMM:
            // An inch is 25.4 mm, so at 96 dots per inch the width in mm is pixels * 254 / 960:
            // 600 gives 158. Multiplying first matters, as 254 / 960 alone is 0 in whole numbers.
            return kWidth * 254 / 960;
        case PdmHeightMM:
            return kHeight * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(QStringList& texts)
            : QPaintEngine(AllFeatures)
            , m_texts(texts) {}
        // Must return true, or QPainter::begin fails and nothing reaches drawTextItem.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { m_texts.append(item.text()); }
        Type type() const override { return User; }

    private:
        QStringList& m_texts;
    };
    // Holds a reference to texts, so it stays declared after it.
    mutable Engine m_engine{texts};
};

TEST(HubProofDelegate, DatesATileAndARowInTheChosenLanguage) {
    QTemporaryDir settings;
    quorvantis::framework::Localisation localisation(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                     settings.filePath(QStringLiteral("language.json")));
    localisation.initialise();
    NotarisationRecord proof;
    proof.fileHash = QString(64, QLatin1Char('a'));
    proof.title = QStringLiteral("Bail");
    proof.fileName = QStringLiteral("bail.pdf");
    proof.fileSize = 2048;
    proof.txid = QStringLiteral("T").repeated(43);
    // Built in local time, so the expected 14:03 holds in the time zone of the machine that runs
    // the test.
    proof.timestamp = QDateTime(QDate(2024, 5, 1), QTime(14, 3)).toMSecsSinceEpoch();
    HubProofModel model;
    model.setProofs({proof});
    struct Case {
        const char* language;
        HubProofDelegate::Form form;
        const char* date;
    };
    // The Russian text has a narrow no-break space, U+202F, between the year and "г."; it is
    // compared as it is, so a plain space there would fail.
    for (const Case& c : {Case{"en", HubProofDelegate::Form::tile, "May 1, 2024, 14:03"},
                          Case{"fr", HubProofDelegate::Form::tile, "1 mai 2024, 14:03"},
                          Case{"en", HubProofDelegate::Form::row, "May 1, 2024, 14:03"},
                          Case{"ru", HubProofDelegate::Form::row, "1 мая 2024\u202fг., 14:03"}}) {
        SCOPED_TRACE(c.language);
        localisation.setLanguage(QString::fromLatin1(c.language));
        // A new delegate for each case, since the form is given at construction. The last argument
        // returns a constant 0, so nothing taken from it varies between runs.
        const HubProofDelegate delegate(localisation, model, c.form, [] { return qint64(0); });
        TextRecorder recorder;
        QPainter painter(&recorder);
        QStyleOptionViewItem option;
        // The delegate gets the height it asks for itself, as a tile and a row need not be equally
        // tall.
        option.rect = QRect(0, 0, TextRecorder::kWidth, delegate.sizeHint(option, model.index(0)).height());
        delegate.paint(&painter, option, model.index(0));
        painter.end();
        // One drawn line may arrive as several text items, so they are joined without a separator
        // before the search. The failure message joins them with "|" to show where they were
        // split.
        EXPECT_TRUE(recorder.texts.join(QString()).contains(QString::fromUtf8(c.date)))
            << recorder.texts.join(u'|').toStdString();
    }
}

} // namespace QV_UNIT_ID
} // namespace
