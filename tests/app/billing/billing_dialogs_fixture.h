#pragma once

#include "billing/screens/billing_screen_state.h"
#include "billing_scope_fixture.h"
#include "navigation/bottom_sheet.h"
#include "screenshot.h"
#include "theme/app_theme.h"

#include <QChildEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace quorvantis::testing {

// Every snack bar a page shows, with its text and style, kept as it appears: one lasts only seconds.
class SnackRecorder : public QObject {
public:
    struct Snack {
        QString text;
        QString style;
    };
    explicit SnackRecorder(QWidget& page) { page.installEventFilter(this); }
    std::vector<Snack> snacks;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ChildPolished) {
            auto* bar = dynamic_cast<QLabel*>(static_cast<QChildEvent*>(event)->child());
            if (bar != nullptr && bar->objectName() == QLatin1String("snackBar")) {
                snacks.push_back({bar->text(), bar->styleSheet()});
            }
        }
        return false;
    }
};

// The billing page's state over the stand-in, on a shown page that hosts its dialogs and snack bars.
class BillingDialogsFixture : public BillingScopeFixture {
protected:
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
    std::unique_ptr<SnackRecorder> recorder;
    std::unique_ptr<billing::BillingScreenState> screen;

    void SetUp() override {
        BillingScopeFixture::SetUp();
        framework::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        page->setObjectName(QStringLiteral("billingTestPage"));
        page->resize(1280, 720);
        page->show();
        recorder = std::make_unique<SnackRecorder>(*page);
        screen = std::make_unique<billing::BillingScreenState>(*scope);
    }
    void TearDown() override {
        screen.reset();
        page.reset();
        BillingScopeFixture::TearDown();
    }

    // The dialog named name on the page, once shown; a closed one is hidden at once.
    QWidget* dialogShown(const char* name) {
        QWidget* found = nullptr;
        waitUntil(
            [&] {
                for (QWidget* dialog : page->findChildren<QWidget*>(QString::fromLatin1(name))) {
                    if (dialog->isVisible()) {
                        found = dialog;
                        return true;
                    }
                }
                return false;
            },
            15000);
        return found;
    }
    bool noDialogShown(const char* name) {
        for (QWidget* dialog : page->findChildren<QWidget*>(QString::fromLatin1(name))) {
            if (dialog->isVisible()) {
                return false;
            }
        }
        return true;
    }
    static void press(QWidget& dialog, const char* button) {
        auto* found = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        found->click();
    }
    // The dialog's sheet over the page; a closed one waits hidden for its deletion.
    framework::BottomSheet* shownSheet() {
        for (auto* sheet : page->findChildren<framework::BottomSheet*>()) {
            if (sheet->isVisible()) {
                return sheet;
            }
        }
        return nullptr;
    }
    // A click on the dimmed page beside the dialog.
    void clickOutside() {
        auto* sheet = shownSheet();
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(4, 4));
    }
    static QString colourOf(const SnackRecorder::Snack& snack) {
        const QString marker = QStringLiteral("background: ");
        const qsizetype at = snack.style.indexOf(marker);
        return at < 0 ? QString() : QColor(snack.style.mid(at + marker.size(), 9)).name().toUpper();
    }
};

} // namespace quorvantis::testing
