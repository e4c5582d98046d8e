/*
 * Builds the assurance card from hand-made summaries and reads its child widgets back by object
 * name. Each table case gives a summary with the translation keys and rows it should lead to, and
 * the helpers turn a missing label or row into a plain comparison failure. Expected texts go
 * through the same localisation object as the card, so the checks follow the keys and not the
 * wording. A second test fixes where hash shortening begins.
 */
#include "localisation/localisation.h"
#include "notarisation/widgets/capture_assurance_card.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace fw = quorvantis::framework;
using namespace quorvantis::notarisation;

namespace {
namespace QV_UNIT_ID {

// Its 64 characters are long enough to be shortened, unlike "short-hash" in the table.
const QString kHash = QStringLiteral("a665a45920422f9d417e4867efdc4fb8a04a1f3fff1fa07e998e86f7f7a27ae3");

class CaptureAssuranceCardTest : public ::testing::Test {
protected:
    void SetUp() override { localisation.initialise(); }

    QString textOf(const QWidget& card, const QString& name) const {
        auto* label = card.findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Depends on the card's naming scheme: a row called "assuranceReason" is the widget
    // "assuranceReasonRow", and its text sits in "assuranceReasonValue".
    bool hasRow(const QWidget& card, const char* row) const {
        return card.findChild<QWidget*>(QString::fromLatin1(row) + QStringLiteral("Row")) != nullptr;
    }

    // Declared before localisation, whose settings path lies inside this folder, so the folder
    // exists first and is removed last.
    QTemporaryDir settings;
    fw::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  settings.filePath(fw::Localisation::settingsFileName)};
};

TEST_F(CaptureAssuranceCardTest, ShowsTheRowsOfEachSummary) {
    struct Case {
        const char* name;
        CaptureAssurance assurance;
        const char* headline;
        const char* description;
        // Key of the value of each row, or none when the row is absent.
        const char* security;
        const char* platform;
        const char* reason;
        // The literal text expected in the envelope row, not a translation key; empty when the row
        // must be absent.
        std::optional<QString> envelope;
    };
    // The cases fix which rows belong to which level. A draft shows none, even with a platform and
    // a hash. At n1 the security and platform rows stay away, though a hash and a reason still
    // show. From n2 up both rows appear, even for a security level of none, and "linux" falls
    // under the "other" platform text.
    const Case cases[] = {
        {"pending draft with a seal",
         {std::nullopt, SecurityLevel::none, QStringLiteral("ios"), kHash, std::nullopt},
         "assurance.pending",
         "assurance.pending_desc",
         nullptr,
         nullptr,
         nullptr,
         std::nullopt},
        {"basic anchored proof",
         {AssuranceLevel::n1, SecurityLevel::none, std::nullopt, std::nullopt, std::nullopt},
         "assurance.level.n1",
         "assurance.desc.n1",
         nullptr,
         nullptr,
         nullptr,
         std::nullopt},
        {"hardware-backed proof on android",
         {AssuranceLevel::n3, SecurityLevel::strongBox, QStringLiteral("android"), kHash, std::nullopt},
         "assurance.level.n3",
         "assurance.desc.n3",
         "assurance.security.strongbox",
         "assurance.platform.android",
         nullptr,
         QStringLiteral("a665a45920422f9d…f7a27ae3")},
        {"hardware-backed proof on another platform",
         {AssuranceLevel::n2, SecurityLevel::none, QStringLiteral("linux"), QStringLiteral("short-hash"),
          std::nullopt},
         "assurance.level.n2",
         "assurance.desc.n2",
         "assurance.security.none",
         "assurance.platform.other",
         nullptr,
         QStringLiteral("short-hash")},
        {"degraded capture",
         {AssuranceLevel::n1, SecurityLevel::none, QStringLiteral("ios"), kHash,
          QStringLiteral("location_mocked")},
         "assurance.level.n1",
         "assurance.desc.n1",
         nullptr,
         nullptr,
         "assurance.degraded.location_mocked",
         QStringLiteral("a665a45920422f9d…f7a27ae3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaptureAssuranceCard card(localisation, c.assurance);
        EXPECT_EQ(textOf(card, QStringLiteral("assuranceTitle")), localisation.tr("assurance.title"));
        EXPECT_EQ(textOf(card, QStringLiteral("assuranceHeadline")), localisation.tr(c.headline));
        EXPECT_EQ(textOf(card, QStringLiteral("assuranceDescription")), localisation.tr(c.description));
        const std::pair<const char*, const char*> rows[] = {{"assuranceSecurity", c.security},
                                                            {"assurancePlatform", c.platform},
                                                            {"assuranceReason", c.reason}};
        for (const auto& [row, key] : rows) {
            SCOPED_TRACE(row);
            // Checks absence as well as presence, and stops the test on a mismatch before the
            // row's value is read.
            ASSERT_EQ(hasRow(card, row), key != nullptr);
            if (key) {
                EXPECT_EQ(textOf(card, QString::fromLatin1(row) + QStringLiteral("Value")),
                          localisation.tr(key));
            }
        }
        // For the long hash the row shows the first 16 characters, an ellipsis and the last 8:
        // "a665a45920422f9d…f7a27ae3".
        ASSERT_EQ(hasRow(card, "assuranceEnvelope"), c.envelope.has_value());
        if (c.envelope) {
            EXPECT_EQ(textOf(card, QStringLiteral("assuranceEnvelopeValue")), *c.envelope);
            EXPECT_EQ(textOf(card, QStringLiteral("assuranceEnvelopeLabel")),
                      localisation.tr("assurance.envelope_label"));
        }
    }
}

// A text of 24 characters, the 16 and 8 that shortening would keep, comes back whole. The second
// has 27, so its middle "XYZ" gives way to the ellipsis.
TEST_F(CaptureAssuranceCardTest, ShortensLongHashesOnly) {
    EXPECT_EQ(CaptureAssuranceCard::shortenedHash(QString(24, u'a')), QString(24, u'a'));
    EXPECT_EQ(CaptureAssuranceCard::shortenedHash(QStringLiteral("0123456789abcdefXYZ12345678")),
              QStringLiteral("0123456789abcdef…12345678"));
}

} // namespace QV_UNIT_ID
} // namespace
