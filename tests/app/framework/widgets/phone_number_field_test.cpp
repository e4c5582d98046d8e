// The phone-number field against python3-phonenumbers and python3-icu as independent readings of the
// same numbers and country names.
#include "../../../support/python_runner.h"
#include "widgets/phone_number_field.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using quorvantis::framework::PhoneNumberField;
using quorvantis::testing::PythonRunner;

namespace {
namespace QV_UNIT_ID {

// One number as a user or a stored value would supply it. The expected reading is not kept here
// but comes from oracleReadings.
struct NumberCase {
    const char* name;
    // The country chosen before a national number is typed; unused for a "+" value.
    const char* region;
    // A leading "+" decides how enter and the Python script treat the text: as a complete
    // international number, or as a national one that needs the region.
    const char* input;
};

// The order matters, because the oracle's answers are matched to these rows by position alone.
// International rows of other countries carry "FR" as their region, so a field that merely kept
// the chosen country would fail on them.
const NumberCase kNumbers[] = {
    {"FR mobile, international", "FR", "+33 6 12 34 56 78"},
    {"FR mobile, national", "FR", "06 12 34 56 78"},
    {"FR mobile, national without trunk prefix", "FR", "612345678"},
    {"FR fixed line, international", "FR", "+33 1 42 68 53 00"},
    {"FR fixed line, national", "FR", "01 42 68 53 00"},
    {"GB mobile, international", "FR", "+44 7911 123456"},
    {"GB mobile, national", "GB", "07911 123456"},
    {"GB fixed line, national", "GB", "020 7946 0018"},
    {"US fixed line or mobile, international", "FR", "+1 201-555-0123"},
    {"US fixed line or mobile, national", "US", "(201) 555-0123"},
    {"DE mobile, international", "FR", "+49 1512 3456789"},
    {"DE mobile, national", "DE", "01512 3456789"},
    {"DE fixed line, national", "DE", "030 1234567"},
    {"too short", "FR", "+33 6 12"},
};

// What python3-phonenumbers makes of each case: country, national significant number, the number in
// international form and whether it counts as a mobile number of that country.
QJsonArray oracleReadings() {
    // Without the modules the failure is recorded here and an empty array returned, which then
    // stops the calling test at its size check.
    const auto python = PythonRunner::find({QStringLiteral("phonenumbers")});
    if (!python) {
        ADD_FAILURE() << "python3-phonenumbers is not installed (scripts/setup installs it)";
        return {};
    }
    QJsonArray cases;
    for (const NumberCase& c : kNumbers) {
        cases.append(QJsonObject{{"region", c.region}, {"input", c.input}});
    }
    // The cases go in as JSON on stdin and the readings come back in the same order. "06 12 34 56
    // 78" with FR gives the national number 612345678, without its trunk 0, and the international
    // form +33612345678. An international number that fits no region falls back to the main region
    // of its calling code. FIXED_LINE_OR_MOBILE counts as mobile because in some plans, such as
    // the US one, the digits do not tell the two apart.
    const auto result = python->run(QStringLiteral(R"py(
import json, sys
import phonenumbers as pn
from phonenumbers import PhoneNumberType as T
out = []
for c in json.load(sys.stdin):
    international = c["input"].strip().startswith("+")
    n = pn.parse(c["input"], None if international else c["region"])
    region = c["region"]
    if international:
        region = pn.region_code_for_number(n) or pn.region_code_for_country_code(n.country_code)
    nsn = pn.national_significant_number(n)
    mobile = pn.is_valid_number_for_region(n, region) and pn.number_type(n) in (T.MOBILE, T.FIXED_LINE_OR_MOBILE)
    out.append({"region": region, "nsn": nsn, "international": "+%d%s" % (n.country_code, nsn), "mobile": mobile})
print(json.dumps(out))
)py"),
                                    {}, QJsonDocument(cases).toJson());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out).array();
}

// Feeds a case through one of the field's two entrances: a "+" value is set whole, a national
// number is typed key by key. The region has to be chosen before typing, since the digits are read
// according to it.
void enter(PhoneNumberField& field, const NumberCase& c) {
    if (QByteArray(c.input).startsWith('+')) {
        field.setInternationalNumber(QString::fromUtf8(c.input));
    } else {
        field.setRegion(QString::fromLatin1(c.region));
        field.numberEdit()->clear();
        QTest::keyClicks(field.numberEdit(), QString::fromUtf8(c.input));
    }
}

TEST(PhoneNumberField, ReadsNumbersAsPhonenumbersDoes) {
    const QJsonArray expected = oracleReadings();
    // This has to stop the test: indexing an array that is too short would go past its end in the
    // loop.
    ASSERT_EQ(expected.size(), qsizetype(std::size(kNumbers)));
    for (std::size_t i = 0; i < std::size(kNumbers); ++i) {
        const NumberCase& c = kNumbers[i];
        SCOPED_TRACE(c.name);
        const QJsonObject reading = expected[qsizetype(i)].toObject();
        // Each case gets a new field, so no country or digits carry over from the case before.
        PhoneNumberField field(QStringLiteral("phone"), QStringLiteral("Téléphone"), QStringLiteral("fr"));
        enter(field, c);
        EXPECT_EQ(field.regionCode(), reading["region"].toString());
        EXPECT_EQ(field.nationalNumber(), reading["nsn"].toString());
        EXPECT_EQ(field.internationalNumber(), reading["international"].toString());
        EXPECT_EQ(field.isValidMobile(), reading["mobile"].toBool());
    }
}

TEST(PhoneNumberField, FlagsAnInvalidMobileOnlyOnceTypedAndNeverBlocks) {
    PhoneNumberField field(QStringLiteral("phone"), QStringLiteral("Téléphone"), QStringLiteral("fr"));
    // isVisible is false for any child of a window that is not shown, so without this the checks
    // for a hidden error would pass whatever the field did.
    field.show();
    EXPECT_EQ(field.regionCode(), "FR");
    EXPECT_EQ(field.nationalNumber(), "");
    // Neither the empty start nor a given value that is no mobile number is flagged.
    field.setInternationalNumber(QStringLiteral("+33142685300"));
    EXPECT_FALSE(field.errorLabel()->isVisible());

    field.numberEdit()->clear();
    // Four digits are too few for a French mobile number, so the error appears, yet the edit stays
    // enabled and typing can go on.
    QTest::keyClicks(field.numberEdit(), QStringLiteral("0612"));
    EXPECT_TRUE(field.errorLabel()->isVisible());
    EXPECT_EQ(field.errorLabel()->text(), "Invalid mobile phone number");
    EXPECT_TRUE(field.numberEdit()->isEnabled());
    // The keys are appended to "0612" and make 0612345678, which is valid; the international form
    // drops the trunk 0.
    QTest::keyClicks(field.numberEdit(), QStringLiteral("345678"));
    EXPECT_FALSE(field.errorLabel()->isVisible());
    EXPECT_EQ(field.internationalNumber(), "+33612345678");
    // The same digits are no mobile number of another country.
    field.setRegion(QStringLiteral("DE"));
    EXPECT_TRUE(field.errorLabel()->isVisible());
}

TEST(PhoneNumberField, ATypedInternationalNumberPicksItsCountry) {
    PhoneNumberField field(QStringLiteral("phone"), QStringLiteral("Phone"), QStringLiteral("en"));
    // Attached before the typing, as a spy records only the signals emitted after its creation.
    QSignalSpy changes(&field, &PhoneNumberField::changed);
    QTest::keyClicks(field.numberEdit(), QStringLiteral("+447911123456"));
    EXPECT_EQ(field.regionCode(), "GB");
    // The prefix moves out of the edit into the country selector, and only the national digits
    // stay behind.
    EXPECT_EQ(field.numberEdit()->text(), "7911123456");
    EXPECT_EQ(field.countrySelector()->currentText(), "United Kingdom (+44)");
    // The exact number of signals is left open; a change of country and digits only has to be
    // reported at least once.
    EXPECT_GT(changes.count(), 0);
    // A value that does not parse keeps the country and its digits.
    field.setInternationalNumber(QStringLiteral("+9"));
    EXPECT_EQ(field.regionCode(), "GB");
    EXPECT_EQ(field.nationalNumber(), "9");
}

TEST(PhoneNumberField, OffersEverySupportedCountryNamedInTheInterfaceLanguage) {
    const auto python = PythonRunner::find({QStringLiteral("phonenumbers"), QStringLiteral("icu")});
    ASSERT_TRUE(python) << "python3-phonenumbers and python3-icu are installed by scripts/setup";
    for (const char* language : {"fr", "en", "zh", "hi", "es", "ar", "bn", "ru", "pt", "ur"}) {
        SCOPED_TRACE(language);
        // Builds the expected label of each region phonenumbers supports, keyed by region code, in
        // the language passed as the argument. For GB in English that is "United Kingdom (+44)".
        const auto result = python->run(QStringLiteral(R"py(
import json, sys
import icu, phonenumbers as pn
language = icu.Locale(sys.argv[1])
print(json.dumps({r: "%s (+%d)" % (icu.Locale("und", r).getDisplayCountry(language), pn.country_code_for_region(r))
                  for r in pn.SUPPORTED_REGIONS
    }))
)py"),
                                        {QString::fromLatin1(language)});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QJsonObject names = QJsonDocument::fromJson(result.out).object();
        PhoneNumberField field(QStringLiteral("phone"), QStringLiteral("x"), QString::fromLatin1(language));
        const QComboBox* countries = field.countrySelector();
        // Equal counts are checked first, since the loop walks the selector's items only and would
        // not notice a country missing from it.
        ASSERT_EQ(countries->count(), names.size());
        for (int i = 0; i < countries->count(); ++i) {
            // The item's data holds the region code, which finds the expected label whatever order
            // the selector sorts its countries in.
            const QString region = countries->itemData(i).toString();
            EXPECT_EQ(countries->itemText(i), names[region].toString()) << region.toStdString();
        }
    }
}

} // namespace QV_UNIT_ID
} // namespace
