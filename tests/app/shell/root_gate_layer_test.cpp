// The gates over every route: maintenance and the forced update from the real remote-configuration plugin
// against the local backend in-process, and the session cover, over routes the sidebar has replaced.
#include "hosted_plugins_fixture.h"
#include "localisation/localisation.h"
#include "module_gates.h"
#include "navigation/bottom_sheet.h"
#include "navigation/modal_dialog.h"
#include "platform/url_launcher_provider.h"
#include "shell/remote_config/remote_config_providers.h"
#include "shell/root/app_root.h"
#include "shell/root/root_gate_layer.h"
#include "shell/root/session_cover_provider.h"
#include "widgets/app_button.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <optional>

using namespace std::chrono_literals;
namespace fw = quorvantis::framework;
using quorvantis::shell::AppRoot;
using quorvantis::shell::RootGateLayer;
using quorvantis::shell::sessionCoverProvider;
using quorvantis::testing::ModuleGates;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Opens the update link by recording it.
class RecordingLauncher : public fw::UrlLauncher {
public:
    using UrlLauncher::UrlLauncher;

    // Nothing is opened. The address is kept before success is reported, and coverActions() counts
    // the entries to tell whether the update button worked.
    QCoro::Task<bool> launch(QString url) override {
        launched << url;
        co_return true;
    }

    QStringList launched;
};

// A route with what a user leaves behind: a field with a draft in it and a button.
struct FormRoute {
    // The field and the button become children of the page when openRoutes() puts them in its
    // layout, so these plain pointers live no longer than the page does.
    QWidget* page;
    QLineEdit* field;
    QPushButton* button;
};

// Public: the tables below name its switches.
class RootGateLayerTest : public quorvantis::testing::HostedPluginsFixture {
public:
    // Build 334 is the reference for the update tests: a minimum of 335 is above it and covers the
    // application, a minimum of 334 is met and does not.
    RootGateLayerTest() { QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0+334")); }

    // Runs before each test body and builds no root, so a test can still change the remote values
    // before makeRoot() shows the first frame.
    void SetUp() override { runTask(gates.startRemoteConfig()); }

    fw::Localisation makeLocalisation() const {
        fw::Localisation made(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                              settingsFolder.filePath(fw::Localisation::settingsFileName));
        made.initialise();
        return made;
    }

    // Separate from SetUp() because some tests must act before the window exists. The home is
    // passed as a builder, and after a language switch the tests expect a home page on top of a
    // new navigator. A failed assertion here leaves only this helper, not the calling test.
    void makeRoot(QSize size = {1280, 720}) {
        root = std::make_unique<AppRoot>(gates.container(), localisation,
                                         QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"), [] {
                                             auto* home = new QLabel(QStringLiteral("Accueil"));
                                             home->setObjectName(QStringLiteral("homePage"));
                                             return home;
                                         });
        root->resize(size);
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }
    RootGateLayer& gate() const { return *root->gateLayer(); }
    // Null while no gate covers the routes. The tests wait for that null to know that a cover has
    // gone.
    QWidget* cover() const { return gate().coverPage(); }

    // The sidebar's move: the destination replaces the home, then a form is pushed above it.
    FormRoute openRoutes() {
        auto* destination = new QLabel(QStringLiteral("Destination"));
        destination->setObjectName(QStringLiteral("destinationPage"));
        // Replacing instead of pushing leaves the destination as the bottom route, so the stack
        // holds two pages once the form is pushed: the destination, then the form.
        root->navigator()->replace(destination, QStringLiteral("/destination"));
        FormRoute form{new QWidget, new QLineEdit, new QPushButton(QStringLiteral("Envoyer"))};
        form.page->setObjectName(QStringLiteral("formPage"));
        form.field->setObjectName(QStringLiteral("formField"));
        form.button->setObjectName(QStringLiteral("formButton"));
        QObject::connect(form.button, &QPushButton::clicked, [this] { ++formClicks; });
        auto* layout = new QVBoxLayout(form.page);
        layout->addWidget(form.field);
        layout->addWidget(form.button);
        layout->addStretch();
        root->navigator()->push(form.page);
        // Delivers the pending layout requests now, so that the field and the button have their
        // real places before clickAt() computes positions from them.
        QCoreApplication::sendPostedEvents();
        return form;
    }

    // A click where target is, delivered to whatever the window has at that place.
    void clickAt(const QWidget* target) {
        // The click goes to the window, not to the target widget, so Qt's own hit test picks the
        // receiver. Sent straight to the widget, it would reach the target even with a cover on
        // top. The target must be a descendant of the root for mapTo() to work.
        QTest::mouseClick(root->windowHandle(), Qt::LeftButton, {},
                          target->mapTo(root.get(), target->rect().center()));
    }
    bool beneath(const QWidget* widget) const {
        // Null counts as not beneath, because childAt() and focusWidget() return null when there
        // is no widget at that place or no focus.
        return widget != nullptr && root->navigator()->isAncestorOf(widget);
    }
    std::vector<QWidget*> routePages() const {
        // Bottom route first. Comparing two of these lists compares pointers, which shows whether
        // the same pages survived and not merely pages that look alike.
        std::vector<QWidget*> pages;
        for (const auto& route : root->navigator()->routes()) {
            pages.push_back(route.page);
        }
        return pages;
    }
    bool coveredBy(const char* name) const {
        // The name is needed as well as the visibility: when one cover takes over from another, a
        // visible cover may still be the previous one.
        return cover() != nullptr && cover()->objectName() == QLatin1String(name) && cover()->isVisible();
    }

    void setRemote(const nlohmann::json& values) {
        // This changes only the backend's value. The gate follows later, so callers wait for the
        // cover instead of checking it straight after the call.
        ASSERT_EQ(backend.put("/control/remote-config", values).status, 200);
    }
    void maintenanceOn() { setRemote({{"maintenance_mode", "true"}}); }
    void maintenanceOff() { setRemote({{"maintenance_mode", "false"}}); }
    // The update decision is made once; the layer follows it when it is made again.
    void requireUpdate(const char* minimum) {
        setRemote({{"min_build_number", minimum}, {"update_url_windows", "https://quorvantis.example/maj"}});
        runTask(gates.refreshRemoteConfig());
        // The order matters: the new minimum is stored, then fetched by the refresh, and only then
        // is the decision thrown away. Invalidated earlier, it could be made again from the old
        // minimum.
        gates.container().invalidate(quorvantis::shell::updateRequiredProvider);
    }
    // The two minimums sit on either side of the boundary. With build 334 running, 335 requires
    // the update and 334, being equal, does not.
    void updateOn() { requireUpdate("335"); }
    void updateOff() { requireUpdate("334"); }
    void setSessionCover(const char* name) {
        // The state is a builder for the page, not the page itself. It keeps the name as a bare
        // pointer and may run after this call returns, so the name must outlive it; the callers
        // pass string literals.
        gates.container().notifier(sessionCoverProvider).setState([this, name] {
            auto* page = new QWidget;
            page->setObjectName(QString::fromLatin1(name));
            page->setAttribute(Qt::WA_StyledBackground);
            page->setStyleSheet(
                QStringLiteral("#%1 { background: #1A1A1A; } QLabel { color: white; }").arg(name));
            auto* layout = new QVBoxLayout(page);
            layout->addStretch();
            auto* title = new QLabel(QStringLiteral("Session verrouillée"));
            title->setAlignment(Qt::AlignCenter);
            layout->addWidget(title);
            auto* unlock =
                new fw::AppButton(QStringLiteral("sessionCoverButton"), QStringLiteral("Déverrouiller"));
            // Counts into sessionClicks, which coverActions() adds to the launched links.
            QObject::connect(unlock, &QPushButton::clicked, [this] { ++sessionClicks; });
            layout->addWidget(unlock, 0, Qt::AlignHCenter);
            layout->addStretch();
            return page;
        });
    }
    void sessionOn() { setSessionCover("sessionTestCover"); }
    // An empty state holds no builder and so means that there is no session cover.
    void sessionOff() { gates.container().notifier(sessionCoverProvider).setState({}); }

    // What the cover's own controls did.
    qsizetype coverActions() const { return launcher.launched.size() + sessionClicks; }

    // Member order matters from here on, since members are built from top to bottom: the gates
    // take the launcher's address, and the localisation keeps its settings file in the temporary
    // folder.
    RecordingLauncher launcher{module};
    ModuleGates gates{module, options, 50ms, {fw::urlLauncherProvider.overrideWithValue(&launcher)}};
    QTemporaryDir settingsFolder;
    fw::Localisation localisation = makeLocalisation();
    int formClicks = 0;
    int sessionClicks = 0;
    // Declared last and therefore destroyed first, while the container and the localisation it was
    // made from still exist.
    std::unique_ptr<AppRoot> root;
};

using Switch = void (RootGateLayerTest::*)();

struct CoverCase {
    const char* name;
    // Object name of the page expected on top. It also begins the file name of the optional
    // screenshots.
    const char* cover;
    // A control of the cover, or null when it has none.
    const char* coverControl;
    // Pointers to member functions, so that one table can serve a fresh fixture per test; they are
    // called as (this->*c.on)().
    Switch on;
    Switch off;
};

const CoverCase kCovers[] = {
    {"Maintenance", "maintenanceScreen", nullptr, &RootGateLayerTest::maintenanceOn,
     &RootGateLayerTest::maintenanceOff},
    {"ForcedUpdate", "forceUpdateScreen", "forceUpdateButton", &RootGateLayerTest::updateOn,
     &RootGateLayerTest::updateOff},
    {"SessionCover", "sessionTestCover", "sessionCoverButton", &RootGateLayerTest::sessionOn,
     &RootGateLayerTest::sessionOff},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CoverCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CoverCase& c, std::ostream* out) {
    *out << c.name;
}

class RootGateCoverTest : public RootGateLayerTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(RootGateCoverTest, CoversReplacedRoutesAndGivesThemBackUnchanged) {
    const CoverCase& c = GetParam();
    makeRoot();
    const FormRoute form = openRoutes();
    QTest::keyClicks(form.field, QStringLiteral("brouillon"));
    // Window clicks reach the routes while nothing covers them.
    clickAt(form.button);
    // The field is clicked last so that it holds the focus when the cover arrives. The end of the
    // test expects the focus back on it.
    clickAt(form.field);
    ASSERT_EQ(formClicks, 1);
    ASSERT_EQ(root->focusWidget(), form.field);
    const std::vector<QWidget*> pages = routePages();
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages.front()->objectName(), "destinationPage");

    (this->*c.on)();
    ASSERT_TRUE(waitUntil([&] { return coveredBy(c.cover); }));
    EXPECT_FALSE(root->navigator()->isVisible());
    for (const QWidget* target : std::initializer_list<const QWidget*>{form.field, form.button}) {
        // Asks which widget lies at the control's old place. Anything is accepted except a widget
        // inside the navigator, since what the cover has there differs from case to case.
        EXPECT_FALSE(beneath(root->childAt(target->mapTo(root.get(), target->rect().center()))));
        clickAt(target);
    }
    // Six Tabs are more than the single button of the session cover needs, so the focus gets the
    // chance to run past the last control and would show here if it entered the routes.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(root->windowHandle(), Qt::Key_Tab);
        EXPECT_FALSE(beneath(root->focusWidget())) << "Tab " << i;
    }
    // The key goes to the window and from there to the focus widget. Had the field kept the focus,
    // the draft would now read "brouillonz".
    QTest::keyClick(root->windowHandle(), Qt::Key_Z);
    EXPECT_EQ(formClicks, 1);
    EXPECT_EQ(form.field->text(), "brouillon");
    if (c.coverControl != nullptr) {
        auto* control = cover()->findChild<QWidget*>(QString::fromLatin1(c.coverControl));
        ASSERT_NE(control, nullptr);
        clickAt(control);
        // Waits because the update button's effect comes through an asynchronous launch that may
        // not have run when the click returns.
        EXPECT_TRUE(waitUntil([&] { return coverActions() == 1; }));
    }
    // The cover fills the application at both widths, nothing of it cut off.
    for (const QSize size : {QSize(1280, 720), QSize(600, 720)}) {
        SCOPED_TRACE(size.width());
        root->resize(size);
        QCoreApplication::sendPostedEvents();
        // The cover's rectangle is mapped to root coordinates and must equal the whole root, for
        // example 0, 0, 600 x 720 in the second round.
        EXPECT_EQ(QRect(cover()->mapTo(root.get(), QPoint()), cover()->size()), QRect(QPoint(), size));
        for (const QWidget* child : cover()->findChildren<QWidget*>()) {
            // Hidden children are skipped, since their geometry need not be up to date.
            if (!child->isVisible()) {
                continue;
            }
            SCOPED_TRACE(child->objectName().toStdString());
            EXPECT_TRUE(cover()->rect().contains(QRect(child->mapTo(cover(), QPoint()), child->size())));
            // Nothing squeezed below what it needs: wrapped texts keep every line.
            EXPECT_GE(child->height(), child->hasHeightForWidth() ? child->heightForWidth(child->width())
                                                                  : child->minimumSizeHint().height());
        }
        // Screenshots are taken only when the variable is set, one per cover and width, for
        // example maintenanceScreen_600.png.
        const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            root->grab().save(
                QDir(shots).filePath(QStringLiteral("%1_%2.png").arg(c.cover).arg(size.width())));
        }
    }
    // Returns to the width at which the routes were covered, so that what comes back is checked
    // under the same conditions.
    root->resize(1280, 720);

    (this->*c.off)();
    ASSERT_TRUE(waitUntil([&] { return cover() == nullptr; }));
    EXPECT_TRUE(form.page->isVisible());
    // Same pointers in the same order: the routes were kept through the cover and not rebuilt.
    EXPECT_EQ(routePages(), pages);
    EXPECT_EQ(form.field->text(), "brouillon");
    EXPECT_EQ(root->focusWidget(), form.field);
    clickAt(form.button);
    // One click from before the cover plus this one makes 2. A click that had leaked through the
    // cover would make it 3.
    EXPECT_EQ(formClicks, 2);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Covers, RootGateCoverTest, ::testing::ValuesIn(kCovers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RootGateLayerTest, MaintenanceComesFirstThenTheUpdateThenTheSessionCover) {
    makeRoot();
    openRoutes();
    struct Step {
        const char* name;
        // Each change flips one switch and leaves the others alone, so the steps build on each
        // other and cannot be reordered freely. With all three set, maintenance shows; dropping
        // the update beneath it changes nothing visible; ending maintenance then uncovers the
        // session page, because the update is no longer required.
        std::function<void()> change;
        const char* cover; // null: uncovered
    } steps[] = {
        {"session cover set", [&] { sessionOn(); }, "sessionTestCover"},
        {"update required", [&] { updateOn(); }, "forceUpdateScreen"},
        {"maintenance on", [&] { maintenanceOn(); }, "maintenanceScreen"},
        {"update no longer required", [&] { updateOff(); }, "maintenanceScreen"},
        {"maintenance off", [&] { maintenanceOff(); }, "sessionTestCover"},
        {"another session cover", [&] { setSessionCover("otherSessionCover"); }, "otherSessionCover"},
        {"session cover cleared", [&] { sessionOff(); }, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        if (step.cover != nullptr) {
            ASSERT_TRUE(waitUntil([&] { return coveredBy(step.cover); }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return cover() == nullptr; }));
        }
        EXPECT_EQ(root->navigator()->isVisible(), step.cover == nullptr);
        // Exactly one page covers: those it replaced are gone from sight.
        const QList<QWidget*> pages = root->findChild<QWidget*>("rootGateCover")
                                          ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // isHidden() reads the page's own flag, whereas isVisible() would also be false under a
        // hidden parent. A replaced page that was left showing is therefore counted even after the
        // whole cover has gone.
        EXPECT_EQ(
            std::count_if(pages.begin(), pages.end(), [](const QWidget* page) { return !page->isHidden(); }),
            step.cover != nullptr ? 1 : 0);
    }
}

TEST_F(RootGateLayerTest, MaintenanceOnAtStartCoversTheFirstFrame) {
    maintenanceOn();
    // The value must be fetched before the root is made. The checks below do not wait, so a cover
    // that arrived only after the first frame would fail them.
    runTask(gates.refreshRemoteConfig());
    makeRoot();
    EXPECT_TRUE(coveredBy("maintenanceScreen"));
    EXPECT_FALSE(root->navigator()->isVisible());
}

TEST_F(RootGateLayerTest, ALanguageSwitchWhileCoveredRebuildsTheCoverAndKeepsTheNewHomeBeneathIt) {
    makeRoot();
    maintenanceOn();
    ASSERT_TRUE(waitUntil([&] { return coveredBy("maintenanceScreen"); }));
    // Kept only to be compared with the navigator after the switch; it must not be dereferenced
    // from then on.
    fw::Navigator* before = root->navigator();
    root->setLanguage(QStringLiteral("en"));
    EXPECT_NE(root->navigator(), before);
    EXPECT_FALSE(root->navigator()->isVisible());
    // Checked without waiting: the cover has to be back by the time setLanguage() returns, with no
    // moment in which the new home shows.
    ASSERT_TRUE(coveredBy("maintenanceScreen"));
    EXPECT_EQ(cover()->findChild<QLabel*>("maintenanceTitle")->text(), localisation.tr("maintenance.title"));
    // Guards the comparison above, which would also hold if the language had stayed French. The
    // title must no longer be the French one.
    EXPECT_NE(localisation.tr("maintenance.title"), "Maintenance en cours");

    maintenanceOff();
    ASSERT_TRUE(waitUntil([&] { return cover() == nullptr; }));
    EXPECT_TRUE(root->navigator()->isVisible());
    EXPECT_EQ(root->navigator()->top()->objectName(), "homePage");
}

// How a dialog meets the cover.
enum class Timing { openBefore, openedWhileCovered, closedWhileCovered };

struct DialogCase {
    // Also the test's name suffix, so it must be unique and free of spaces.
    const char* name;
    // Opens a dialog with a field over the form, with a draft in the field.
    QWidget* (*open)(const FormRoute& form, std::optional<QCoro::Task<>>& running, bool& finished);
    Timing timing;
    // Whether the dialog is expected to be the application's active modal widget while it is
    // visible.
    bool modal;
};

// The field is found again by its object name once the cover has gone, and its text shows that the
// same dialog came back with its content.
QLineEdit* addDraftField(QWidget& dialog) {
    auto* field = new QLineEdit(&dialog);
    field->setObjectName(QStringLiteral("dialogField"));
    field->setText(QStringLiteral("note"));
    return field;
}

QWidget* openModalDialog(const FormRoute& form, std::optional<QCoro::Task<>>& running, bool& finished) {
    auto* dialog = new QDialog(form.page);
    dialog->setObjectName(QStringLiteral("heldDialog"));
    addDraftField(*dialog);
    // The dialog and the flag are parameters, not captures. The lambda object dies at the end of
    // this statement while the coroutine is still suspended; its parameters live on in the
    // coroutine's frame, captures would not. The flag is a reference to the test's variable and
    // turns true only when the dialog has ended.
    running.emplace([](QDialog* shown, bool& done) -> QCoro::Task<> {
        co_await fw::showModalDialog(shown);
        done = true;
    }(dialog, finished));
    return dialog;
}

QWidget* openPlainDialog(const FormRoute& form, std::optional<QCoro::Task<>>&, bool&) {
    // Parented to the window, not to the page, and shown without modality. Nothing awaits it, so
    // the finished flag stays false in this case.
    auto* dialog = new QDialog(form.page->window());
    dialog->setObjectName(QStringLiteral("heldDialog"));
    addDraftField(*dialog);
    dialog->show();
    return dialog;
}

QWidget* openSheetOverTheFrame(const FormRoute& form, std::optional<QCoro::Task<>>&, bool&) {
    auto* content = new QWidget;
    addDraftField(*content);
    // The sheet is hosted by the application frame, found by name from the form's window, so it
    // does not depend on the route's page.
    return new fw::BottomSheet(*form.page->window()->findChild<QWidget*>("appFrame"), content, {});
}

QWidget* openSheetOverThePage(const FormRoute& form, std::optional<QCoro::Task<>>&, bool&) {
    auto* content = new QWidget;
    addDraftField(*content);
    // Hosted by the route's page itself, in contrast to the sheet over the frame.
    return new fw::BottomSheet(*form.page, content, {});
}

const DialogCase kDialogs[] = {
    {"ModalDialogOpenBefore", openModalDialog, Timing::openBefore, true},
    {"ModalDialogOpenedWhileCovered", openModalDialog, Timing::openedWhileCovered, true},
    {"ModalDialogClosedWhileCovered", openModalDialog, Timing::closedWhileCovered, true},
    {"PlainDialogOpenBefore", openPlainDialog, Timing::openBefore, false},
    {"PlainDialogOpenedWhileCovered", openPlainDialog, Timing::openedWhileCovered, false},
    {"SheetOverTheFrameOpenBefore", openSheetOverTheFrame, Timing::openBefore, false},
    {"SheetOverTheFrameOpenedWhileCovered", openSheetOverTheFrame, Timing::openedWhileCovered, false},
    {"SheetOverThePageOpenBefore", openSheetOverThePage, Timing::openBefore, false},
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

class RootGateDialogTest : public RootGateLayerTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(RootGateDialogTest, DialogsAreHiddenWhileCoveredAndComeBackAfter) {
    const DialogCase& c = GetParam();
    makeRoot();
    const FormRoute form = openRoutes();
    std::optional<QCoro::Task<>> running;
    bool finished = false;
    // Turns null by itself if the dialog is deleted, which the case closed under the cover allows
    // for.
    QPointer<QWidget> dialog;
    // Dialogs that are closed under the cover must be open before it too, so only one timing skips
    // this block.
    if (c.timing != Timing::openedWhileCovered) {
        dialog = c.open(form, running, finished);
        ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
        EXPECT_EQ(QApplication::activeModalWidget() != nullptr, c.modal);
    }

    // The forced update serves as the cover because it has a button, and pressing it proves that
    // input reaches the cover.
    updateOn();
    ASSERT_TRUE(waitUntil([&] { return coveredBy("forceUpdateScreen"); }));
    if (c.timing == Timing::openedWhileCovered) {
        dialog = c.open(form, running, finished);
    }
    // Waits instead of checking once, because a dialog opened under the cover may be hidden only
    // after its opening call has returned.
    ASSERT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
    // Expected for the modal cases as well: a dialog that stayed modal would block input to the
    // cover's window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The cover takes clicks: no dialog holds the window.
    clickAt(cover()->findChild<QWidget*>("forceUpdateButton"));
    EXPECT_TRUE(waitUntil([&] { return coverActions() == 1; }));
    if (c.timing == Timing::closedWhileCovered) {
        // The cast holds because the one row with this timing opens a QDialog. Rejecting it must
        // still end the awaited call, even though the dialog is out of sight.
        static_cast<QDialog*>(dialog.data())->reject();
        EXPECT_TRUE(waitUntil([&] { return finished; }));
    }

    updateOff();
    ASSERT_TRUE(waitUntil([&] { return cover() == nullptr; }));
    if (c.timing == Timing::closedWhileCovered) {
        // The dialog may have been deleted or merely hidden, but it must not return with the
        // routes. The checks after this block apply only to dialogs that are still open.
        EXPECT_TRUE(dialog.isNull() || dialog->isHidden());
        return;
    }
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLineEdit*>("dialogField")->text(), "note");
    // Being hidden by the cover must not count as being closed: the code awaiting the modal dialog
    // is still waiting.
    EXPECT_FALSE(finished);
    // A modal dialog must be modal again, not just visible. For the other cases both sides are
    // false.
    EXPECT_EQ(QApplication::activeModalWidget() == dialog, c.modal);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, RootGateDialogTest, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace QV_UNIT_ID
} // namespace
