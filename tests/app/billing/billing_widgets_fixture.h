/*
 * Gives widget tests the application's translations and theme and a clock frozen at one moment, so
 * that texts and dates can be compared exactly.
 */
#pragma once

#include "billing/screens/subscription_card.h"
#include "localisation/localisation.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvantis::testing {

// The billing page's pieces alone, in the application's look and texts, at a fixed moment.
class BillingWidgetsFixture : public ::testing::Test {
protected:
    static constexpr qint64 dayMs = 86400000;

    // Declared before texts, which takes a path inside this folder: members are initialised in
    // declaration order.
    QTemporaryDir settings;
    framework::Localisation texts{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  settings.filePath(QStringLiteral("language.json"))};
    // 15 June 2026, 12:00 local time.
    qint64 now = QDateTime(QDate(2026, 6, 15), QTime(12, 0)).toMSecsSinceEpoch();
    // Captures this rather than the value, so a test that changes now moves the clock with it.
    billing::SubscriptionCard::Clock clock = [this] {
        return now;
    };

    void SetUp() override {
        texts.initialise();
        framework::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
    }
    static QString day(qint64 ms) {
        return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd/MM/yyyy"));
    }
};

} // namespace quorvantis::testing
