// The six code fields: where the focus goes while typing and erasing, and when the code is complete.
#include "widgets/sms_code_fields.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using quorvantis::framework::SmsCodeFields;

namespace {
namespace QV_UNIT_ID {

class SmsCodeFieldsTest : public ::testing::Test {
protected:
    SmsCodeFields fields{QStringLiteral("code")};

    void SetUp() override { fields.show(); }
    QLineEdit* field(int i) { return fields.findChild<QLineEdit*>(QStringLiteral("code%1").arg(i)); }
    // The field that has the focus within the window, whether or not the window is active.
    QWidget* focused() { return fields.focusWidget(); }
};

TEST_F(SmsCodeFieldsTest, EachCharacterMovesOnAndTheSixthCompletesTheCode) {
    QSignalSpy completed(&fields, &SmsCodeFields::completed);
    field(0)->setFocus();
    const QString code = QStringLiteral("482913");
    for (int i = 0; i < SmsCodeFields::kLength; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(field(i), nullptr);
        EXPECT_EQ(field(i)->maxLength(), 1);
        QTest::keyClicks(focused(), code.mid(i, 1));
        EXPECT_EQ(focused(), field(std::min(i + 1, SmsCodeFields::kLength - 1)));
        EXPECT_EQ(completed.count(), i == SmsCodeFields::kLength - 1 ? 1 : 0);
    }
    EXPECT_EQ(completed.at(0).at(0).toString(), code);
    // A full field takes no second character.
    QTest::keyClicks(field(5), QStringLiteral("7"));
    EXPECT_EQ(fields.code(), code);
}

TEST_F(SmsCodeFieldsTest, EmptyingAFieldGoesBackAndRefillingCompletesAgain) {
    QSignalSpy completed(&fields, &SmsCodeFields::completed);
    for (int i = 0; i < SmsCodeFields::kLength; ++i) {
        field(i)->setText(QString::number(i));
    }
    ASSERT_EQ(completed.count(), 1);
    field(3)->setFocus();
    field(3)->end(false);
    QTest::keyClick(field(3), Qt::Key_Backspace);
    EXPECT_EQ(focused(), field(2));
    EXPECT_EQ(fields.code(), "01245");
    // Emptying the first field has nowhere to go back to.
    field(0)->setFocus();
    field(0)->end(false);
    QTest::keyClick(field(0), Qt::Key_Backspace);
    EXPECT_EQ(focused(), field(0));

    QTest::keyClicks(field(0), QStringLiteral("9"));
    EXPECT_EQ(completed.count(), 1);
    QTest::keyClicks(field(3), QStringLiteral("8"));
    ASSERT_EQ(completed.count(), 2);
    EXPECT_EQ(completed.at(1).at(0).toString(), "912845");
}

} // namespace QV_UNIT_ID
} // namespace
