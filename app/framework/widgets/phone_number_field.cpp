/*
 * Pairs a country list with a number edit and uses libphonenumber to convert between them and an
 * international number. A value set or typed with a leading plus is parsed, its country selected
 * and its national part left in the edit. The getters work the other way, from the selected item's
 * region code and the digits in the edit, and nothing parsed is stored. Edits and country changes
 * both go through refreshMessage() and then emit changed(). The list has to be filled before a
 * region can be selected.
 */
#include "widgets/phone_number_field.h"

#include "theme/text_styles.h"

#include <QCollator>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <phonenumbers/phonenumberutil.h>
#include <set>
#include <string>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <vector>

namespace quorvantis::framework {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

const PhoneNumberUtil& numbers() {
    return *PhoneNumberUtil::GetInstance();
}

// The decimal digits of text as ASCII, from any script's digits; everything else is dropped.
QString digitsOf(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        const int value = c.digitValue();
        // digitValue() is -1 for a character that is no digit, so spaces, dots and a plus drop
        // out: "06 12.34" becomes "061234".
        if (value >= 0) {
            digits += QChar(u'0' + value);
        }
    }
    return digits;
}

// With the region "ZZ", the library's unknown region, a number parses only if it carries its own
// dialling code after a plus.
std::optional<PhoneNumber> parse(const QString& text, const QString& region) {
    PhoneNumber number;
    if (numbers().Parse(text.toStdString(), region.toStdString(), &number) !=
        PhoneNumberUtil::NO_PARSING_ERROR) {
        return std::nullopt;
    }
    return number;
}

QString nationalSignificantNumber(const PhoneNumber& number) {
    std::string national;
    numbers().GetNationalSignificantNumber(number, &national);
    return QString::fromStdString(national);
}

// The country a parsed international number belongs to: the one its digits say, else the main country
// of its dialling code.
QString regionOf(const PhoneNumber& number) {
    std::string region;
    numbers().GetRegionCodeForNumber(number, &region);
    // Several countries can share a code: a +1 number whose digits match none of them falls back
    // to US. A code with no country gives "001", which is not in the list, so setRegion() keeps
    // the selection.
    if (region.empty() || region == "ZZ") {
        numbers().GetRegionCodeForCountryCode(number.country_code(), &region);
    }
    return QString::fromStdString(region);
}

QString countryName(const std::string& region, const icu::Locale& language) {
    icu::UnicodeString name;
    icu::Locale("und", region.c_str()).getDisplayCountry(language, name);
    // The buffer need not end in a null, so the length is passed; QString copies the characters
    // before name goes away.
    return QString(reinterpret_cast<const QChar*>(name.getBuffer()), name.length());
}

} // namespace

PhoneNumberField::PhoneNumberField(const QString& objectName, const QString& label, const QString& language,
                                   QWidget* parent)
    : QWidget(parent)
    , m_country(new QComboBox(this))
    , m_number(new QLineEdit(this))
    , m_error(new QLabel(this)) {
    setObjectName(objectName);
    m_country->setObjectName(objectName + QStringLiteral("Country"));
    m_number->setObjectName(objectName + QStringLiteral("Number"));
    m_error->setObjectName(objectName + QStringLiteral("Error"));

    auto* caption = new QLabel(label, this);
    caption->setObjectName(objectName + QStringLiteral("Label"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(TextStyles::label());
    m_number->setAccessibleName(label);
    m_number->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_country->setAccessibleName(label);
    m_country->setMaxVisibleItems(12);
    // Sized by a short name, not by the longest of some two hundred countries.
    m_country->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_country->setMinimumContentsLength(14);
    m_country->setMinimumHeight(m_number->sizeHint().height());
    m_error->setTextFormat(Qt::PlainText);
    m_error->setProperty("role", QStringLiteral("error"));
    m_error->setFont(TextStyles::caption());
    // The text is fixed here; refreshMessage() only shows or hides it.
    m_error->setText(QString::fromLatin1(kInvalidMobileMessage));
    m_error->hide();
    // Filling comes first because setRegion() searches the items. Both run before the signals are
    // connected, so construction emits no changed().
    fillCountries(language);
    setRegion(QString::fromLatin1(kDefaultRegion));

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_country, 1);
    row->addWidget(m_number, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(caption);
    layout->addLayout(row);
    layout->addWidget(m_error);

    // textEdited reports the user's edits and not setText(), so the setText() in onEdited() does
    // not call it again.
    connect(m_number, &QLineEdit::textEdited, this, &PhoneNumberField::onEdited);
    // When a parsed number switches the country, this runs before the edit gets its new text.
    // changed() then goes out twice, and the second time country and number belong together.
    connect(m_country, &QComboBox::currentIndexChanged, this, [this] {
        refreshMessage();
        emit changed();
    });
}

void PhoneNumberField::fillCountries(const QString& language) {
    std::set<std::string> regions;
    numbers().GetSupportedRegions(&regions);
    const icu::Locale interfaceLocale(language.toLatin1().constData());
    struct Entry {
        QString name;
        QString region;
        int code;
    };
    std::vector<Entry> entries;
    for (const std::string& region : regions) {
        entries.push_back({countryName(region, interfaceLocale), QString::fromStdString(region),
                           numbers().GetCountryCodeForRegion(region)});
    }
    // Sorts by the rules of the interface language, so accented initials do not end up after Z as
    // they would by character code.
    QCollator collator{QLocale(language)};
    std::sort(entries.begin(), entries.end(),
              [&collator](const Entry& a, const Entry& b) { return collator.compare(a.name, b.name) < 0; });
    for (const Entry& entry : entries) {
        // Shown as "France (+33)", with the region code "FR" as item data, which setRegion()
        // searches and regionCode() returns.
        m_country->addItem(QStringLiteral("%1 (+%2)").arg(entry.name).arg(entry.code), entry.region);
    }
}

void PhoneNumberField::setRegion(const QString& regionCode) {
    const int index = m_country->findData(regionCode);
    if (index >= 0) {
        m_country->setCurrentIndex(index);
    }
}

void PhoneNumberField::setInternationalNumber(const QString& value) {
    const QString trimmed = value.trimmed();
    // "+33612345678" selects FR and leaves "612345678" in the edit. Without a plus nothing is
    // parsed: "06 12 34 56 78" keeps the country and becomes "0612345678".
    const std::optional<PhoneNumber> number =
        trimmed.startsWith(QLatin1Char('+')) ? parse(trimmed, QStringLiteral("ZZ")) : std::nullopt;
    if (number) {
        setRegion(regionOf(*number));
        m_number->setText(nationalSignificantNumber(*number));
    } else {
        m_number->setText(digitsOf(trimmed));
    }
    // m_typed is not set here, so a number filled in by code is not flagged before the user has
    // typed.
    refreshMessage();
    emit changed();
}

void PhoneNumberField::onEdited(const QString& text) {
    m_typed = true;
    // An international number typed or pasted picks its country once it can be read; until then it
    // stays as typed.
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('+'))) {
        // Parsing can succeed before the number is complete. The plus and dialling code then leave
        // the edit, and the digits that follow are taken as national ones.
        if (const std::optional<PhoneNumber> number = parse(trimmed, QStringLiteral("ZZ"))) {
            setRegion(regionOf(*number));
            m_number->setText(nationalSignificantNumber(*number));
        }
    }
    refreshMessage();
    emit changed();
}

QString PhoneNumberField::regionCode() const {
    return m_country->currentData().toString();
}

int PhoneNumberField::countryCallingCode() const {
    return numbers().GetCountryCodeForRegion(regionCode().toStdString());
}

QString PhoneNumberField::nationalNumber() const {
    const QString digits = digitsOf(m_number->text());
    if (digits.isEmpty()) {
        return digits;
    }
    // For FR, "0612345678" parses to "612345678", without the trunk zero.
    const std::optional<PhoneNumber> number = parse(digits, regionCode());
    // Digits can begin with an international call prefix: "00447911123456" under FR parses with
    // code 44, not 33. Its national part would be wrong behind +33, so the digits are returned as
    // typed, as they are when parsing fails.
    if (!number || number->country_code() != countryCallingCode()) {
        return digits;
    }
    return nationalSignificantNumber(*number);
}

// With an empty edit this is the dialling code alone, such as "+33".
QString PhoneNumberField::internationalNumber() const {
    return QStringLiteral("+%1%2").arg(countryCallingCode()).arg(nationalNumber());
}

bool PhoneNumberField::isValidMobile() const {
    const QString national = nationalNumber();
    // Parses the same text that internationalNumber() hands out, so the verdict is on what a
    // caller receives. An empty edit is not valid.
    const std::optional<PhoneNumber> number =
        national.isEmpty() ? std::nullopt : parse(internationalNumber(), QStringLiteral("ZZ"));
    // The region is checked and not just the code: a Canadian +1 number is refused while US is
    // selected.
    if (!number || !numbers().IsValidNumberForRegion(*number, regionCode().toStdString())) {
        return false;
    }
    const PhoneNumberUtil::PhoneNumberType type = numbers().GetNumberType(*number);
    // In some countries, the US among them, mobile and fixed numbers cannot be told apart, so the
    // combined type has to count as mobile.
    return type == PhoneNumberUtil::MOBILE || type == PhoneNumberUtil::FIXED_LINE_OR_MOBILE;
}

void PhoneNumberField::refreshMessage() {
    // Once m_typed is set it stays set, so later country changes and values set by code are
    // flagged too. An edit emptied after typing also shows the message.
    m_error->setVisible(m_typed && !isValidMobile());
}

} // namespace quorvantis::framework

#include "moc_phone_number_field.cpp"
